/*
 * Serves a file's blocks from a small cache and loads missing ones from disk. LockBlock finds or
 * loads a block and counts the lock; UnlockBlock drops the count and trims a cache that has
 * outgrown its budget. Disk reads go through DirectRead, which first has the table shared by all
 * cachers open the file.
 */
#include "Runtime/Serialize/FileCacher.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <array>
#include <limits>

namespace Vorna {
namespace {

/// The files that are open; to open one more closes the one that was used longest ago.
class OpenFileTable {
public:
    void MakeOpen(File& file, std::string_view path)
    {
        auto slot = std::ranges::find(m_Slots, &file, &Slot::file);
        if (slot == m_Slots.end()) {
            // Free slots have lastUse 0 while used ones start at 1, so free slots are taken before
            // any file is closed.
            slot = std::ranges::min_element(m_Slots, {}, &Slot::lastUse);
            if (slot->file)
                slot->file->Close();
        }
        *slot = {&file, ++m_UseCounter};
        // A file that lost its slot was closed, so it is reopened on its next read.
        if (!file.IsOpen())
            file.Open(path, FileMode::Read);
    }

    void Forget(const File& file)
    {
        if (const auto slot = std::ranges::find(m_Slots, &file, &Slot::file); slot != m_Slots.end())
            *slot = {};
    }

private:
    static constexpr size_t kMaxOpenFiles = 5;

    struct Slot {
        File* file = nullptr;
        uint64_t lastUse = 0;
    };

    std::array<Slot, kMaxOpenFiles> m_Slots{};
    uint64_t m_UseCounter = 0;
};

constinit OpenFileTable gOpenFiles;

/// Stored offsets are 32 bits wide, so nothing beyond them can be reached.
int32_t GetReachableLength(std::string_view path)
{
    return static_cast<int32_t>(std::min<uint64_t>(GetFileLength(path), std::numeric_limits<int32_t>::max()));
}

} // namespace

FileCacher::FileCacher(std::string_view path, int32_t blockSize, size_t maxCachedBlocks)
    : m_BlockSize(blockSize),
      m_MaxCachedBlocks(maxCachedBlocks),
      m_Path(PathToAbsolutePath(path)),
      m_FileSize(GetReachableLength(m_Path))
{
}

FileCacher::~FileCacher()
{
    // The table holds a bare pointer, which must go before m_File is destroyed.
    gOpenFiles.Forget(m_File);
}

std::span<const uint8_t> FileCacher::LockBlock(int32_t block)
{
    const auto found = std::ranges::find(m_Blocks, block, &CachedBlock::index);
    CachedBlock& cached = found != m_Blocks.end() ? *found : LoadBlock(block);
    ++cached.lockCount;
    cached.lastUse = ++m_UseCounter;
    // The bytes have their own allocation, so this span stays valid when m_Blocks grows or drops
    // another entry.
    return {cached.data.get(), GetBlockLength(block)};
}

void FileCacher::UnlockBlock(int32_t block)
{
    CachedBlock& cached = *std::ranges::find(m_Blocks, block, &CachedBlock::index);
    if (--cached.lockCount == 0 && m_Blocks.size() > m_MaxCachedBlocks)
        FreeLeastUsedBlock();
}

void FileCacher::DirectRead(int32_t position, std::span<uint8_t> destination)
{
    if (m_FileSize - position < std::ssize(destination))
        LogMessage("m_FileSize - position < size", LogMode::FatalError);
    gOpenFiles.MakeOpen(m_File, m_Path);
    if (m_File.Read(position, destination.data(), destination.size()) != destination.size()) {
        LogError("Failed to read from the file '" + m_Path + "'");
        std::ranges::fill(destination, 0);
    }
}

FileCacher::CachedBlock& FileCacher::LoadBlock(int32_t block)
{
    // Room is made first: the new block, with lock count 0 and lastUse 0, would otherwise be the
    // first to go. When all blocks are locked, the cache exceeds its budget.
    if (m_Blocks.size() >= m_MaxCachedBlocks)
        FreeLeastUsedBlock();
    const size_t length = GetBlockLength(block);
    m_Blocks.push_back({.data = std::make_unique_for_overwrite<uint8_t[]>(length), .index = block});
    // A block that has bytes starts below the 32-bit file size, so the product cannot overflow.
    if (length > 0)
        DirectRead(block * m_BlockSize, {m_Blocks.back().data.get(), length});
    return m_Blocks.back();
}

void FileCacher::FreeLeastUsedBlock()
{
    // Ordering by lock count first puts unlocked blocks ahead; if even the smallest entry is
    // locked, all are, and nothing is freed.
    const auto leastUsed = std::ranges::min_element(
        m_Blocks, {}, [](const CachedBlock& cached) { return std::pair(cached.lockCount, cached.lastUse); });
    if (leastUsed != m_Blocks.end() && leastUsed->lockCount == 0)
        m_Blocks.erase(leastUsed);
}

} // namespace Vorna
