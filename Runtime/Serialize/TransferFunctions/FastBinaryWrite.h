#pragma once

#include "Runtime/Serialize/BlockCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/TransferVisitor.h"

#include <span>

namespace Vorna {

class ReferenceMapper;

/// Writes an object's fields one after the other, little-endian, in the layout that its type tree describes.
class FastBinaryWrite : public TransferVisitor<FastBinaryWrite> {
public:
    static constexpr bool kIsWriting = true;

    /// `TransferOptions::FileReferences` needs a mapper. `End` the writer when the object is through.
    explicit FastBinaryWrite(WritableBlockCacher& cacher, int32_t position = 0,
                             TransferOptions options = TransferOptions::None, ReferenceMapper* mapper = nullptr);

    template <class Traits, class T> void TransferField(T& field, const char*, const char*, MetaFlags)
    {
        if constexpr (PlainData<Traits>)
            m_Writer.Write(&field, sizeof field);
        else
            Traits::Transfer(field, *this);
    }

    template <class T> void TransferValue(T& value) { m_Writer.WriteValue(value); }

    template <class Traits, class Container> void TransferArray(Container& container, MetaFlags = MetaFlags::None)
    {
        m_Writer.WriteValue(static_cast<int32_t>(container.size()));
        if constexpr (PlainData<Traits>) {
            if (!container.empty())
                m_Writer.Write(container.data(), container.size() * sizeof container[0]);
        } else {
            for (auto& element : container)
                Traits::Transfer(element, *this);
        }
    }

    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& count, MetaFlags = MetaFlags::None);
    bool TransferReference(int32_t& instanceID);
    void TransferTypeless(TypelessBlock& block, const char* name, MetaFlags = MetaFlags::None);
    /// Writes as many bytes as the block announced, with zeros for those that the source lacks.
    void TransferTypelessData(const TypelessBlock& block, std::span<const uint8_t> source);
    void Align() { m_Writer.Align(); }

    int32_t GetPosition() const { return m_Writer.GetPosition(); }
    int32_t End() { return m_Writer.End(); }

private:
    BlockCacheWriter m_Writer;
    ReferenceMapper* m_Mapper;
};

} // namespace Vorna
