#pragma once

#include <concepts>
#include <type_traits>

namespace Vorna {

/// The first multiple of the alignment, a power of two, that is not below the value.
template <std::integral T> constexpr T AlignUp(T value, std::type_identity_t<T> alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

} // namespace Vorna
