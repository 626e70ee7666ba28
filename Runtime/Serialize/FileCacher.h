#pragma once

#include "Platform/System/File.h"
#include "Runtime/Serialize/BlockCacher.h"

#include <memory>
#include <vector>

namespace Vorna {

/// A file on disk, of which a few blocks are kept in memory. However many cachers exist, only the five that read last
/// keep their files open. That table has no lock: all cachers together serve one thread at a time.
class FileCacher final : public BlockCacher {
public:
    /// A relative path counts from the data folder. A missing file is an empty stream.
    FileCacher(std::string_view path, int32_t blockSize, size_t maxCachedBlocks);
    ~FileCacher() override;

    std::span<const uint8_t> LockBlock(int32_t block) override;
    void UnlockBlock(int32_t block) override;
    /// Bytes that cannot be read are zero.
    void DirectRead(int32_t position, std::span<uint8_t> destination) override;

    int32_t GetStreamLength() const override { return m_FileSize; }
    int32_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }

private:
    struct CachedBlock {
        std::unique_ptr<uint8_t[]> data;
        int32_t index;
        int32_t lockCount = 0;
        uint64_t lastUse = 0;
    };

    CachedBlock& LoadBlock(int32_t block);
    void FreeLeastUsedBlock();

    std::vector<CachedBlock> m_Blocks; ///< More than the budget only while they are locked.
    int32_t m_BlockSize;
    size_t m_MaxCachedBlocks;
    uint64_t m_UseCounter = 0;
    std::string m_Path;
    int32_t m_FileSize;
    File m_File;
};

} // namespace Vorna
