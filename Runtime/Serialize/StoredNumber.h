#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace Vorna {

static_assert(std::endian::native == std::endian::little, "Native data is copied to and from streams as it stands");

/// Streams are padded to multiples of this where a transfer calls `Align`.
inline constexpr int32_t kStreamAlignment = 4;

/// The unsigned integer as wide as `T`.
template <class T>
using StoredBits = std::conditional_t<
    sizeof(T) == 1, uint8_t,
    std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

/// Gives a valid `T` whatever the bits are.
template <class T> T FromStoredBits(StoredBits<T> bits)
{
    if constexpr (std::is_same_v<T, bool>)
        return bits != 0;
    else
        return std::bit_cast<T>(bits);
}

} // namespace Vorna
