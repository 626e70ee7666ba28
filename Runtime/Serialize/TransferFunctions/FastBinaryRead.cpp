/*
 * Holds the parts of the exact reader that do not depend on a field's type: its set-up, counts and
 * raw byte blocks, instantiated here for both byte orders.
 */
#include "Runtime/Serialize/TransferFunctions/FastBinaryRead.h"

namespace Vorna {

// Forces the option to agree with `Swap`, whatever the caller passed.
template <bool Swap>
FastBinaryRead<Swap>::FastBinaryRead(BlockCacher& cacher, const StreamRange& range, TransferOptions options,
                                     ReferenceMapper* mapper)
    : Base(cacher, range, Swap ? options | TransferOptions::SwapBytes : options & ~TransferOptions::SwapBytes, mapper)
{
}

template <bool Swap> bool FastBinaryRead<Swap>::BeginArrayTransfer(const char*, const char*, int32_t& count, MetaFlags)
{
    TransferValue(count);
    // More elements than bytes are believable only if the elements are empty, as a script's class may be.
    if (!m_Reader.CheckCount(count, count <= m_Reader.GetBytesLeft() ? 1 : 0))
        count = 0;
    return true;
}

template <bool Swap> void FastBinaryRead<Swap>::TransferTypeless(TypelessBlock& block, const char*, MetaFlags)
{
    // Only size and place are noted, and the reader moves on behind the padding;
    // `TransferTypelessData` fetches the bytes later. Five bytes that start on a multiple of 4 are
    // followed by three of padding.
    block.size = ReadCount(1);
    block.position = m_Reader.GetPosition();
    m_Reader.SetPosition(m_Reader.AlignPosition(block.position + block.size));
}

template <bool Swap> int32_t FastBinaryRead<Swap>::ReadCount(size_t minimumElementSize)
{
    const auto count = m_Reader.template ReadValue<int32_t>(Swap);
    return m_Reader.CheckCount(count, static_cast<int64_t>(minimumElementSize)) ? count : 0;
}

template class FastBinaryRead<false>;
template class FastBinaryRead<true>;

} // namespace Vorna
