#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>

namespace Vorna {

/// A 128-bit identifier, as files store it.
struct GUID {
    std::array<uint32_t, 4> data{};

    auto operator<=>(const GUID&) const = default;
};

/// A new random one. It does not draw on the game's random numbers.
GUID GenerateGUID();

/// 32 lower-case hexadecimal digits; each word is written lowest digit first.
std::string GUIDToString(const GUID& guid);

} // namespace Vorna
