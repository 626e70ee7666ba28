#pragma once

#include "Runtime/Serialize/StoredNumber.h"
#include "Runtime/Utilities/Endian.h"

#include <cstring>
#include <source_location>
#include <string>

namespace Vorna {

class BlockCacher;

/// Where something lies in a cacher's stream. The values may come straight from a file.
struct StreamRange {
    int64_t position = 0;
    int64_t size = 0;
    int64_t fileStart = 0; ///< Alignment counts from here: a file may lie at any offset inside an archive.
};

/// A cursor that reads one range of a stream and nothing else. The first request that leaves the range logs that the
/// file is corrupted; from then on every read gives zeros, silently.
class BlockCacheReader {
public:
    BlockCacheReader(BlockCacher& cacher, const StreamRange& range);
    /// Over the whole stream.
    explicit BlockCacheReader(BlockCacher& cacher);
    BlockCacheReader(const BlockCacheReader&) = delete;
    BlockCacheReader& operator=(const BlockCacheReader&) = delete;
    ~BlockCacheReader();

    /// `destination` must not be null.
    void Read(void* destination, size_t size)
    {
        // Strictly less, so that a closed window, which is null, is never copied from.
        if (size < GetWindowRoom()) [[likely]] {
            std::memcpy(destination, m_Current, size);
            m_Current += size;
        } else {
            ReadAcrossBlocks(static_cast<uint8_t*>(destination), size);
        }
    }

    template <class T> T ReadValue(bool swapBytes)
    {
        StoredBits<T> bits;
        Read(&bits, sizeof bits);
        if (swapBytes)
            SwapEndianBytes(bits);
        return FromStoredBits<T>(bits);
    }

    /// The text up to the next zero byte, which is consumed too.
    std::string ReadTerminatedString();
    /// Reads elsewhere and comes back.
    void ReadAt(int64_t position, void* destination, size_t size);

    int64_t GetPosition() const { return m_WindowEndPosition - (m_WindowEnd - m_Current); }
    int64_t GetBytesLeft() const { return m_RangeEnd - GetPosition(); }
    /// Any position will do; it is checked when something is read there.
    void SetPosition(int64_t position);

    int64_t AlignPosition(int64_t position) const
    {
        return position + ((m_FileStart - position) & (kStreamAlignment - 1));
    }
    void Align() { SetPosition(AlignPosition(GetPosition())); }

    /// Whether the bytes lie in the range; when they do not, the stream counts as corrupted.
    bool CheckRange(int64_t position, int64_t size);
    /// The same for a stored element count, at the current position. Elements that take no bytes share an allowance.
    bool CheckCount(int32_t count, int64_t minimumElementSize);
    bool IsCorrupted() const { return m_IsCorrupted; }

    /// Checks that the cursor stopped inside the range, and says where.
    int64_t End();

private:
    static constexpr int32_t kNoBlock = -1;
    static constexpr int32_t kMaxEmptyElements = 65536;

    size_t GetWindowRoom() const { return m_WindowEnd - m_Current; }
    void ReadAcrossBlocks(uint8_t* destination, size_t size);
    void OpenWindow(int64_t position);
    void CloseWindow(int64_t position);
    void ReportCorruption(const char* reason, std::source_location where = std::source_location::current());

    // The window is the part of the locked block that lies in the range, or empty.
    const uint8_t* m_Current = nullptr;
    const uint8_t* m_WindowEnd = nullptr;
    int64_t m_WindowStartPosition;
    int64_t m_WindowEndPosition;

    BlockCacher& m_Cacher;
    int64_t m_RangeStart;
    int64_t m_RangeEnd; ///< Never beyond the end of the stream.
    int64_t m_FileStart;
    int32_t m_BlockSize;
    int32_t m_LockedBlock = kNoBlock;
    int32_t m_EmptyElementsLeft = kMaxEmptyElements;
    bool m_IsCorrupted = false;
};

} // namespace Vorna
