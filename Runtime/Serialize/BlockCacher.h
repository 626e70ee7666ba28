#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Vorna {

/// A stream of bytes, handed out in blocks of one size. Not thread-safe.
/// Callers stay inside the stream; `BlockCacheReader` is the one that checks.
class BlockCacher {
public:
    BlockCacher() = default;
    BlockCacher(const BlockCacher&) = delete;
    BlockCacher& operator=(const BlockCacher&) = delete;
    virtual ~BlockCacher() = default;

    /// The block's bytes, valid until it is unlocked. The last block may be short.
    virtual std::span<const uint8_t> LockBlock(int32_t block) = 0;
    virtual void UnlockBlock(int32_t /*block*/) {}
    /// Copies a run of bytes, past the cache where there is one.
    virtual void DirectRead(int32_t position, std::span<uint8_t> destination);

    virtual int32_t GetStreamLength() const = 0;
    virtual int32_t GetBlockSize() const = 0;
    /// For messages.
    virtual std::string GetPathName() const = 0;

protected:
    /// The number of the stream's bytes that lie in the block.
    size_t GetBlockLength(int32_t block) const;
};

class WritableBlockCacher : public BlockCacher {
public:
    /// The whole of the block's storage, which is made if need be.
    virtual std::span<uint8_t> LockBlockForWriting(int32_t block) = 0;
    virtual void SetStreamLength(int32_t length) = 0;
};

} // namespace Vorna
