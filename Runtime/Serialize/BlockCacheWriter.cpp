/*
 * Writes forwards through one locked block at a time and moves to the next when a write does not
 * fit. The constructor locks the first block; End unlocks the last and then settles the stream's
 * length.
 */
#include "Runtime/Serialize/BlockCacheWriter.h"

#include "Runtime/Serialize/BlockCacher.h"
#include "Runtime/Serialize/StoredNumber.h"

#include <algorithm>

namespace Vorna {

BlockCacheWriter::BlockCacheWriter(WritableBlockCacher& cacher, int32_t position)
    : m_Cacher(cacher), m_BlockSize(cacher.GetBlockSize())
{
    LockBlock(position / m_BlockSize);
    m_Current += position % m_BlockSize;
}

void BlockCacheWriter::WriteZeros(size_t count)
{
    for (; count > 0; --count)
        WriteValue<uint8_t>(0);
}

void BlockCacheWriter::Align()
{
    // Negating and masking gives the distance to the next multiple: with an alignment of 4,
    // position 6 needs 2 zeros and position 8 none.
    WriteZeros(-GetPosition() & (kStreamAlignment - 1));
}

int32_t BlockCacheWriter::End()
{
    const int32_t position = GetPosition();
    m_Cacher.UnlockBlock(m_Block);
    // Locking a block may have grown the storage, so the length is set even when it stays the same.
    m_Cacher.SetStreamLength(position == 0 ? 0 : std::max(position, m_Cacher.GetStreamLength()));
    return position;
}

void BlockCacheWriter::WriteAcrossBlocks(const uint8_t* source, size_t size)
{
    // A write that exactly fills the block stops here without locking the next, which might never
    // be needed.
    while (size > GetBlockRoom()) {
        const size_t count = GetBlockRoom();
        std::memcpy(m_Current, source, count);
        source += count;
        size -= count;
        m_Cacher.UnlockBlock(m_Block);
        LockBlock(m_Block + 1);
    }
    Write(source, size);
}

void BlockCacheWriter::LockBlock(int32_t block)
{
    const std::span<uint8_t> storage = m_Cacher.LockBlockForWriting(block);
    m_Block = block;
    m_Current = storage.data();
    m_BlockEnd = storage.data() + storage.size();
}

} // namespace Vorna
