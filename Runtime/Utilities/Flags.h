/*
 * Gives enum classes that opt in bitwise operators, by casting to the underlying integer and back,
 * and two tests built on them. An enum without the kIsFlagEnum specialisation fails the FlagEnum
 * constraint and gets none of the operators.
 */
#pragma once

#include <type_traits>

namespace Vorna {

/// Specialise as true for an `enum class` whose values are bits, to give it the operators below.
template <class Enum> inline constexpr bool kIsFlagEnum = false;

template <class Enum>
concept FlagEnum = kIsFlagEnum<Enum>;

template <class Enum> constexpr std::underlying_type_t<Enum> ToUnderlying(Enum value)
{
    return static_cast<std::underlying_type_t<Enum>>(value);
}

template <FlagEnum Enum> constexpr Enum operator|(Enum a, Enum b)
{
    return static_cast<Enum>(ToUnderlying(a) | ToUnderlying(b));
}

template <FlagEnum Enum> constexpr Enum operator&(Enum a, Enum b)
{
    return static_cast<Enum>(ToUnderlying(a) & ToUnderlying(b));
}

// The result can hold bits that no enumerator names, so it serves as a mask: `flags &= ~bit`
// clears one bit.
template <FlagEnum Enum> constexpr Enum operator~(Enum a)
{
    return static_cast<Enum>(~ToUnderlying(a));
}

template <FlagEnum Enum> constexpr Enum& operator|=(Enum& a, Enum b)
{
    return a = a | b;
}

template <FlagEnum Enum> constexpr Enum& operator&=(Enum& a, Enum b)
{
    return a = a & b;
}

template <FlagEnum Enum> constexpr bool HasAny(Enum flags, Enum wanted)
{
    return ToUnderlying(flags & wanted) != 0;
}

// With flags 0x5 and wanted 0x6, HasAny holds through 0x4 but HasAll does not. When wanted is 0,
// HasAny is false and HasAll true.
template <FlagEnum Enum> constexpr bool HasAll(Enum flags, Enum wanted)
{
    return (flags & wanted) == wanted;
}

} // namespace Vorna
