/*
 * Supplies the fallback copy through locked blocks and the block length arithmetic for derived
 * cachers.
 */
#include "Runtime/Serialize/BlockCacher.h"

#include <algorithm>

namespace Vorna {

void BlockCacher::DirectRead(int32_t position, std::span<uint8_t> destination)
{
    const int32_t blockSize = GetBlockSize();
    size_t offset = position % blockSize;
    // Only the first block is entered part-way; the offset is 0 from then on.
    for (int32_t block = position / blockSize; !destination.empty(); ++block, offset = 0) {
        const std::span<const uint8_t> bytes = LockBlock(block).subspan(offset);
        const size_t count = std::min(bytes.size(), destination.size());
        std::copy_n(bytes.data(), count, destination.data());
        UnlockBlock(block);
        destination = destination.subspan(count);
    }
}

size_t BlockCacher::GetBlockLength(int32_t block) const
{
    const int64_t blockSize = GetBlockSize();
    // A 600-byte stream in 256-byte blocks gives 88 for block 2 and 0 for block 3.
    return std::clamp<int64_t>(GetStreamLength() - block * blockSize, 0, blockSize);
}

} // namespace Vorna
