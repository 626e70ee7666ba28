#pragma once

#include "Runtime/Serialize/BlockCacher.h"

#include <vector>

// Streams in memory. None of them owns its bytes.

namespace Vorna {

/// One run of bytes, as a single block.
class SpanCacher final : public BlockCacher {
public:
    explicit SpanCacher(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    std::span<const uint8_t> LockBlock(int32_t) override { return m_Bytes; }
    int32_t GetStreamLength() const override { return static_cast<int32_t>(m_Bytes.size()); }
    int32_t GetBlockSize() const override;
    std::string GetPathName() const override;

private:
    std::span<const uint8_t> m_Bytes;
};

/// A file that arrived in memory, as a table of blocks that together hold at least `length` bytes.
class MemoryBlockCacher final : public BlockCacher {
public:
    static constexpr int32_t kBlockSize = 102400;

    MemoryBlockCacher(std::span<const uint8_t* const> blocks, int32_t length) : m_Blocks(blocks), m_Length(length) {}

    /// The table of blocks that lays out `bytes`, which lie in one piece, as such a file.
    static std::vector<const uint8_t*> BlocksOf(std::span<const uint8_t> bytes)
    {
        std::vector<const uint8_t*> blocks;
        for (size_t offset = 0; offset < bytes.size(); offset += kBlockSize)
            blocks.push_back(bytes.data() + offset);
        return blocks;
    }

    std::span<const uint8_t> LockBlock(int32_t block) override { return {m_Blocks[block], GetBlockLength(block)}; }
    int32_t GetStreamLength() const override { return m_Length; }
    int32_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "none"; }

private:
    std::span<const uint8_t* const> m_Blocks;
    int32_t m_Length;
};

/// A vector that grows as it is written, and has the stream's exact length once the writer has ended.
/// Writing may move the bytes, so no reader may be open meanwhile.
class VectorCacher final : public WritableBlockCacher {
public:
    static constexpr int32_t kBlockSize = 256;

    explicit VectorCacher(std::vector<uint8_t>& bytes) : m_Bytes(bytes), m_Length(static_cast<int32_t>(bytes.size())) {}

    std::span<const uint8_t> LockBlock(int32_t block) override;
    std::span<uint8_t> LockBlockForWriting(int32_t block) override;
    void DirectRead(int32_t position, std::span<uint8_t> destination) override;
    void SetStreamLength(int32_t length) override;
    int32_t GetStreamLength() const override { return m_Length; }
    int32_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPathName() const override;

private:
    std::vector<uint8_t>& m_Bytes;
    int32_t m_Length;
};

} // namespace Vorna
