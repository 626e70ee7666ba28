/*
 * Reads a checked range through a window, a pair of pointers into the one block kept locked. Reads
 * smaller than the window's rest take the inline path in the header; the others go to
 * ReadAcrossBlocks, which checks the range, then opens windows or reads whole blocks directly. The
 * position is derived from the window's end, so a closed window still remembers where the cursor
 * is. Corruption closes the window, which sends later reads down the checked path, where they get
 * zeros.
 */
#include "Runtime/Serialize/BlockCacheReader.h"

#include "Runtime/Serialize/BlockCacher.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {

constexpr const char* kOutOfBounds = "Position out of bounds!";

BlockCacheReader::BlockCacheReader(BlockCacher& cacher, const StreamRange& range)
    : m_WindowStartPosition(range.position),
      m_WindowEndPosition(range.position),
      m_Cacher(cacher),
      m_RangeStart(range.position),
      m_RangeEnd(std::min<int64_t>(range.position + range.size, cacher.GetStreamLength())),
      m_FileStart(range.fileStart),
      m_BlockSize(cacher.GetBlockSize())
{
    if (CheckRange(range.position, 0) && GetBytesLeft() > 0)
        OpenWindow(range.position);
}

BlockCacheReader::BlockCacheReader(BlockCacher& cacher) : BlockCacheReader(cacher, {.size = cacher.GetStreamLength()})
{
}

BlockCacheReader::~BlockCacheReader()
{
    CloseWindow(GetPosition());
}

std::string BlockCacheReader::ReadTerminatedString()
{
    std::string text;
    // Ends on a corrupted stream too, since a failed read yields zero.
    while (const auto character = ReadValue<char>(false))
        text += character;
    return text;
}

void BlockCacheReader::ReadAt(int64_t position, void* destination, size_t size)
{
    const int64_t previous = GetPosition();
    SetPosition(position);
    Read(destination, size);
    SetPosition(previous);
}

void BlockCacheReader::SetPosition(int64_t position)
{
    // The end position counts as inside, so a cursor that has just used up its window keeps the
    // block locked.
    if (position >= m_WindowStartPosition && position <= m_WindowEndPosition)
        m_Current = m_WindowEnd - (m_WindowEndPosition - position);
    else
        CloseWindow(position);
}

bool BlockCacheReader::CheckRange(int64_t position, int64_t size)
{
    if (m_IsCorrupted)
        return false;
    if (position < 0)
        ReportCorruption("Position smaller than 0");
    if (size < 0)
        ReportCorruption("Size smaller than 0");
    // Subtracting, instead of adding size to position, keeps a huge size from overflowing.
    if (position < m_RangeStart || size > m_RangeEnd - position)
        ReportCorruption(kOutOfBounds);
    return !m_IsCorrupted;
}

bool BlockCacheReader::CheckCount(int32_t count, int64_t minimumElementSize)
{
    // Ten elements of at least 4 bytes need 40 bytes left in the range. A negative count gives a
    // negative size, which CheckRange reports.
    if (minimumElementSize > 0 || count < 0)
        return CheckRange(GetPosition(), count * std::max<int64_t>(minimumElementSize, 1));
    // No byte count limits elements of size zero, so their counts draw on one allowance of 65536
    // for the reader's whole life.
    if (count <= m_EmptyElementsLeft)
        m_EmptyElementsLeft -= count;
    else if (!m_IsCorrupted)
        ReportCorruption(kOutOfBounds);
    return !m_IsCorrupted;
}

int64_t BlockCacheReader::End()
{
    const int64_t position = GetPosition();
    CheckRange(position, 0);
    CloseWindow(position);
    return position;
}

void BlockCacheReader::ReadAcrossBlocks(uint8_t* destination, size_t size)
{
    if (!CheckRange(GetPosition(), static_cast<int64_t>(size))) {
        std::fill_n(destination, size, 0);
        return;
    }
    // With 256-byte blocks, 600 bytes at position 200 come as 56 from the open window, 512 by
    // DirectRead from position 256, and 32 from a window opened at 768.
    while (size > 0) {
        const int64_t position = GetPosition();
        size_t count = position % m_BlockSize == 0 ? size - size % m_BlockSize : 0;
        if (count > 0) {
            // Whole blocks would only push others out of the cache.
            m_Cacher.DirectRead(static_cast<int32_t>(position), {destination, count});
        } else {
            if (GetWindowRoom() == 0)
                OpenWindow(position);
            count = std::min(size, GetWindowRoom());
            std::memcpy(destination, m_Current, count);
        }
        SetPosition(position + static_cast<int64_t>(count));
        destination += count;
        size -= count;
    }
}

void BlockCacheReader::OpenWindow(int64_t position)
{
    CloseWindow(position);
    m_LockedBlock = static_cast<int32_t>(position / m_BlockSize);
    const std::span<const uint8_t> block = m_Cacher.LockBlock(m_LockedBlock);
    const int64_t blockStart = int64_t{m_LockedBlock} * m_BlockSize;
    // Clipping to the range lets Read skip the check inside the window: a range from 300 to 400 in
    // 256-byte blocks gives a window from 300 to 400, not 256 to 512.
    m_WindowStartPosition = std::max(blockStart, m_RangeStart);
    m_WindowEndPosition = std::min<int64_t>(blockStart + std::ssize(block), m_RangeEnd);
    m_Current = block.data() + (position - blockStart);
    m_WindowEnd = block.data() + (m_WindowEndPosition - blockStart);
}

void BlockCacheReader::CloseWindow(int64_t position)
{
    if (m_LockedBlock != kNoBlock)
        m_Cacher.UnlockBlock(m_LockedBlock);
    m_LockedBlock = kNoBlock;
    m_Current = m_WindowEnd = nullptr;
    // With both pointers null, GetPosition returns exactly this value.
    m_WindowStartPosition = m_WindowEndPosition = position;
}

void BlockCacheReader::ReportCorruption(const char* reason, std::source_location where)
{
    m_IsCorrupted = true;
    CloseWindow(GetPosition());
    LogMessage("The file '" + m_Cacher.GetPathName() + "' is corrupted! Remove it and launch vorna again!\n[" + reason +
                   "]",
               LogMode::FatalError, nullptr, 0, where);
}

} // namespace Vorna
