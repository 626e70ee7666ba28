/*
 * The worker copies output into fixed blocks, and the main thread reads them through a table of
 * plain pointers while more arrive. The table gets its full length before the first byte is
 * counted, so it does not move under a reader who goes by the count; a block's pointer is likewise
 * set before the count that covers it is published. `RefreshDirectory` parses the directory anew
 * each time, so files appear as the count reaches their ends.
 */
#include "Runtime/Web/WebStreamMemoryBuffer.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Vorna {
namespace {

constexpr const char* kOutOfMemory = "Invalid Vorna Web File (Decompression Failure).";

} // namespace

bool WebStreamMemoryBuffer::AllocateBlockTable()
{
    // The extra entry holds a partial last block: 250000 bytes need 3. An exact 204800 also gets
    // 3, the last staying null.
    const size_t count = GetDecompressedSize() / kBlockSize + 1;
    try {
        m_Blocks.resize(count);
        m_BlockTable.assign(count, nullptr);
        return true;
    } catch (const std::bad_alloc&) {
        PrintToConsole("Could not allocate decompress buffer blocks array (size %d)\n", static_cast<int>(count));
        SetError(kOutOfMemory);
        return false;
    }
}

void WebStreamMemoryBuffer::Write(std::span<const uint8_t> output)
{
    if (m_BlockTable.empty() && !AllocateBlockTable())
        return;
    size_t position = GetDecompressedCount();
    while (!output.empty()) {
        const size_t block = position / kBlockSize;
        const size_t offset = position % kBlockSize;
        // Blocks come as the output reaches them, so a size that the header only claims costs nothing.
        if (!m_Blocks[block]) {
            m_Blocks[block].reset(new (std::nothrow) uint8_t[kBlockSize]);
            if (!m_Blocks[block]) {
                PrintToConsole("Could not allocate small decompress buffer block (size %d)\n",
                               static_cast<int>(kBlockSize));
                SetError(kOutOfMemory);
                return;
            }
            m_BlockTable[block] = m_Blocks[block].get();
        }
        const size_t length = std::min(output.size(), kBlockSize - offset);
        std::memcpy(m_Blocks[block].get() + offset, output.data(), length);
        output = output.subspan(length);
        position += length;
    }
}

bool WebStreamMemoryBuffer::RefreshDirectory()
{
    const uint32_t count = GetDecompressedCount();
    m_Files.clear();
    // Before any output there is no block to look at, and the empty span makes `ReadDirectory` set
    // its lasting error.
    if (count == 0)
        return ReadDirectory({});
    return ReadDirectory({m_BlockTable[0], std::min<size_t>(count, kBlockSize)});
}

void WebStreamMemoryBuffer::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    if (GetDecompressedCount() >= end)
        m_Files[name] = {start, end};
}

} // namespace Vorna
