#pragma once

#include "Runtime/Serialize/BlockCacheReader.h"
#include "Runtime/Serialize/ReferenceMapper.h"
#include "Runtime/Serialize/TransferFunctions/TransferVisitor.h"
#include "Runtime/Utilities/Vectors.h"

#include <algorithm>
#include <span>
#include <string>

namespace Vorna {

/// What the exact and the tolerant readers share. Stored bytes are untrusted: a count, size or position that leaves the
/// object marks it corrupted, after which values read as zero and containers as empty.
template <class Visitor> class BinaryReadBase : public TransferVisitor<Visitor> {
public:
    static constexpr bool kIsReading = true;

    bool TransferReference(int32_t& instanceID)
    {
        const bool isMapped = this->HasOption(TransferOptions::FileReferences);
        FileReference stored{.fileID = isMapped ? 0 : instanceID};
        this->Transfer(AsSInt32(stored.fileID), "m_FileID");
        this->Transfer(AsSInt32(stored.pathID), "m_PathID");
        instanceID = isMapped ? m_Mapper->FileAndPathIDToInstanceID(stored) : stored.fileID;
        return true;
    }

    /// Fills as much of the destination as the block has bytes for.
    void TransferTypelessData(const TypelessBlock& block, std::span<uint8_t> destination)
    {
        if (const size_t size = std::min<size_t>(block.size, destination.size()); size > 0)
            m_Reader.ReadAt(block.position, destination.data(), size);
    }

    bool IsCorrupted() const { return m_Reader.IsCorrupted(); }
    /// The stream position where reading stopped.
    int64_t End() { return m_Reader.End(); }

protected:
    BinaryReadBase(BlockCacher& cacher, const StreamRange& range, TransferOptions options, ReferenceMapper* mapper)
        : TransferVisitor<Visitor>(options), m_Reader(cacher, range), m_Mapper(mapper)
    {
    }

    static void Resize(std::string& text, size_t size) { text.resize(size); }
    /// Loaded arrays carry no spare capacity.
    template <class Vector> static void Resize(Vector& vector, size_t size) { ResizeExact(vector, size); }

    BlockCacheReader m_Reader;

private:
    ReferenceMapper* m_Mapper;
};

} // namespace Vorna
