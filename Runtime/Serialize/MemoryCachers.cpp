/*
 * Serves blocks straight from memory; a vector being written is padded to whole blocks until
 * SetStreamLength cuts it to length.
 */
#include "Runtime/Serialize/MemoryCachers.h"

#include <algorithm>
#include <limits>

namespace Vorna {

constexpr const char* kMemoryStreamName = "MemoryStream";

int32_t SpanCacher::GetBlockSize() const
{
    // Every position below this value falls into block 0.
    return std::numeric_limits<int32_t>::max();
}

std::string SpanCacher::GetPathName() const
{
    return kMemoryStreamName;
}

std::span<const uint8_t> VectorCacher::LockBlock(int32_t block)
{
    return std::span(m_Bytes).subspan(block * size_t{kBlockSize}, GetBlockLength(block));
}

std::span<uint8_t> VectorCacher::LockBlockForWriting(int32_t block)
{
    const size_t start = block * size_t{kBlockSize};
    // Locking block 1 grows a shorter vector to 512 bytes but leaves m_Length as it was.
    m_Bytes.resize(std::max(m_Bytes.size(), start + kBlockSize));
    return std::span(m_Bytes).subspan(start, kBlockSize);
}

void VectorCacher::DirectRead(int32_t position, std::span<uint8_t> destination)
{
    // The bytes lie in one piece, so one copy may cross block borders.
    std::copy_n(m_Bytes.begin() + position, destination.size(), destination.begin());
}

void VectorCacher::SetStreamLength(int32_t length)
{
    m_Length = length;
    m_Bytes.resize(length);
}

std::string VectorCacher::GetPathName() const
{
    return kMemoryStreamName;
}

} // namespace Vorna
