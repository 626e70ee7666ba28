#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <type_traits>

namespace Vorna {

template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
void SwapEndianBytes(T& value)
{
    std::ranges::reverse(std::as_writable_bytes(std::span(&value, 1)));
}

/// Reverses the bytes of each element of 2 or 4 bytes. Elements of any other size stay as they are.
inline void SwapEndianArray(void* data, size_t elementSize, size_t count)
{
    if (elementSize != 2 && elementSize != 4)
        return;
    auto* element = static_cast<std::byte*>(data);
    for (size_t i = 0; i < count; ++i, element += elementSize)
        std::reverse(element, element + elementSize);
}

} // namespace Vorna
