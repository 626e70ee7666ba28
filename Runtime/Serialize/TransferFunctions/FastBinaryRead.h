/*
 * Reads fields strictly in the order in which `Transfer` lists them; names are ignored, so a
 * difference in layout shifts what follows. A record's fields come back to this visitor through
 * `Traits::Transfer` until `TransferValue` reads a single number, while plain data in native byte
 * order is copied whole. Array counts are checked before a container is sized by them.
 */
#pragma once

#include "Runtime/Serialize/TransferFunctions/BinaryReadBase.h"

namespace Vorna {

/// Reads an object that was stored in exactly the layout of its `Transfer`; with `Swap`, from big-endian data.
template <bool Swap> class FastBinaryRead : public BinaryReadBase<FastBinaryRead<Swap>> {
    using Base = BinaryReadBase<FastBinaryRead>;
    using Base::m_Reader;

public:
    /// `TransferOptions::FileReferences` needs a mapper.
    FastBinaryRead(BlockCacher& cacher, const StreamRange& range, TransferOptions options = TransferOptions::None,
                   ReferenceMapper* mapper = nullptr);

    template <class Traits, class T> void TransferField(T& field, const char*, const char*, MetaFlags)
    {
        if constexpr (PlainData<Traits> && !Swap)
            m_Reader.Read(&field, sizeof field);
        else
            Traits::Transfer(field, *this);
    }

    template <class T> void TransferValue(T& value) { value = m_Reader.template ReadValue<T>(Swap); }

    template <class Traits, class Container> bool TransferArray(Container& container, MetaFlags = MetaFlags::None)
    {
        using Element = typename Container::value_type;
        // The check comes before the resize, so a damaged count cannot ask for huge memory: with
        // elements of at least 12 bytes and 100 bytes left, a count of 9 would need 108 and is
        // taken as 0.
        const int32_t count = ReadCount(GetMinimumStoredSize<Traits, Element>());
        Base::Resize(container, count);
        // Single bytes have no order to swap, so they are copied whole from big-endian data too.
        if constexpr (PlainData<Traits> && (!Swap || sizeof(Element) == 1)) {
            if (count > 0)
                m_Reader.Read(container.data(), count * sizeof(Element));
        } else {
            for (int32_t i = 0; i < count && !m_Reader.IsCorrupted(); ++i)
                Traits::Transfer(container[i], *this);
            // A half-read array is emptied rather than handed on.
            if (m_Reader.IsCorrupted())
                Base::Resize(container, 0);
        }
        return true;
    }

    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& count, MetaFlags = MetaFlags::None);
    void TransferTypeless(TypelessBlock& block, const char* name, MetaFlags = MetaFlags::None);
    void Align() { m_Reader.Align(); }

private:
    /// 0 when that many elements cannot be there.
    int32_t ReadCount(size_t minimumElementSize);
};

extern template class FastBinaryRead<false>;
extern template class FastBinaryRead<true>;

} // namespace Vorna
