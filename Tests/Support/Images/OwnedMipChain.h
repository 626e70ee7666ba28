#pragma once

#include "Runtime/Image/MipChain.h"

#include <vector>

namespace Vorna {

/// A chain with a buffer of exactly its size, so that the address sanitizer sees any access beyond it.
struct OwnedMipChain : MipChain {
    OwnedMipChain() = default;
    explicit OwnedMipChain(const MipChain& shape, uint8_t fill = 0) : MipChain(shape), bytes(CalculateSize(), fill)
    {
        data = bytes.data();
    }
    OwnedMipChain(OwnedMipChain&&) = default;
    OwnedMipChain& operator=(OwnedMipChain&&) = default;

    std::vector<uint8_t> bytes;
};

} // namespace Vorna
