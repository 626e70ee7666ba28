#pragma once

#include "Runtime/Utilities/Endian.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace Vorna {

class WritableBlockCacher;

/// A cursor that writes a stream forwards. `End` it exactly once.
class BlockCacheWriter {
public:
    explicit BlockCacheWriter(WritableBlockCacher& cacher, int32_t position = 0);
    BlockCacheWriter(const BlockCacheWriter&) = delete;
    BlockCacheWriter& operator=(const BlockCacheWriter&) = delete;

    /// `source` must not be null.
    void Write(const void* source, size_t size)
    {
        if (size <= GetBlockRoom()) [[likely]] {
            std::memcpy(m_Current, source, size);
            m_Current += size;
        } else {
            WriteAcrossBlocks(static_cast<const uint8_t*>(source), size);
        }
    }
    template <class T> void WriteValue(T value) { Write(&value, sizeof value); }
    template <class T> void WriteValue(T value, bool swapBytes)
    {
        if (swapBytes)
            SwapEndianBytes(value);
        WriteValue(value);
    }
    void WriteTerminatedString(const std::string& text) { Write(text.c_str(), text.size() + 1); }
    void WriteZeros(size_t count);
    void Align();

    int32_t GetPosition() const { return (m_Block + 1) * m_BlockSize - static_cast<int32_t>(GetBlockRoom()); }

    /// Makes the stream at least as long as the position, which it returns; at position 0 it empties the stream.
    int32_t End();

private:
    size_t GetBlockRoom() const { return m_BlockEnd - m_Current; }
    void WriteAcrossBlocks(const uint8_t* source, size_t size);
    void LockBlock(int32_t block);

    uint8_t* m_Current = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    WritableBlockCacher& m_Cacher;
    int32_t m_BlockSize;
    int32_t m_Block = 0;
};

} // namespace Vorna
