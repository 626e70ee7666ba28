/*
 * Writes counts, references and raw byte blocks in the form that the fast reader expects. A block
 * takes two calls: `TransferTypeless` writes its size, and `TransferTypelessData` must follow
 * before another field is written, because the bytes go wherever the writer then stands.
 */
#include "Runtime/Serialize/TransferFunctions/FastBinaryWrite.h"

#include "Runtime/Serialize/ReferenceMapper.h"

#include <algorithm>

namespace Vorna {

FastBinaryWrite::FastBinaryWrite(WritableBlockCacher& cacher, int32_t position, TransferOptions options,
                                 ReferenceMapper* mapper)
    : TransferVisitor(options), m_Writer(cacher, position), m_Mapper(mapper)
{
}

bool FastBinaryWrite::BeginArrayTransfer(const char*, const char*, int32_t& count, MetaFlags)
{
    m_Writer.WriteValue(count);
    return true;
}

// Both forms take two numbers; an instance id goes in the first, with 0 in the second. Returns
// false because the caller's id is left unchanged.
bool FastBinaryWrite::TransferReference(int32_t& instanceID)
{
    const FileReference stored = HasOption(TransferOptions::FileReferences)
                                     ? m_Mapper->InstanceIDToFileAndPathID(instanceID)
                                     : FileReference{.fileID = instanceID};
    m_Writer.WriteValue(stored.fileID);
    m_Writer.WriteValue(stored.pathID);
    return false;
}

void FastBinaryWrite::TransferTypeless(TypelessBlock& block, const char*, MetaFlags)
{
    m_Writer.WriteValue(block.size);
    block.position = m_Writer.GetPosition();
}

void FastBinaryWrite::TransferTypelessData(const TypelessBlock& block, std::span<const uint8_t> source)
{
    // With 10 bytes announced and 7 in the source, 7 are copied and 3 zeros follow; a longer
    // source is cut.
    const size_t size = std::min<size_t>(block.size, source.size());
    if (size > 0)
        m_Writer.Write(source.data(), size);
    m_Writer.WriteZeros(block.size - size);
    m_Writer.Align();
}

} // namespace Vorna
