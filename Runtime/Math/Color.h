/*
 * Holds a colour as four floats for arithmetic or as four bytes for storage. Sums, products and
 * blends work on the floats, channel by channel with alpha treated like the rest, and none of them
 * clamps, so a result may leave 0..1. Going from one form to the other has to be written out as a
 * cast, and the byte form also packs into one integer and back.
 */
#pragma once

#include "Runtime/Math/Vector4.h"

namespace Vorna {

/// Channels are nominally 0..1.
struct ColorRGBA {
    float r = 0, g = 0, b = 0, a = 0;

    // Alpha is 0 here but 1 when only three channels are given, so a default colour does not equal
    // `kBlack`.
    constexpr ColorRGBA() = default;
    constexpr ColorRGBA(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
    constexpr explicit ColorRGBA(const Vector4f& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    constexpr Vector4f ToVector4() const { return {r, g, b, a}; }
    /// The four channels as an array, for a graphics API.
    const float* GetPtr() const { return &r; }

    constexpr bool operator==(const ColorRGBA&) const = default;

    // Only declared here, since the type is still incomplete inside its own class; the constexpr
    // definitions follow it.
    static const ColorRGBA kWhite, kBlack;
};

inline constexpr ColorRGBA ColorRGBA::kWhite{1, 1, 1, 1};
inline constexpr ColorRGBA ColorRGBA::kBlack{0, 0, 0, 1};

constexpr ColorRGBA operator+(const ColorRGBA& p, const ColorRGBA& q)
{
    return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a};
}
constexpr ColorRGBA operator-(const ColorRGBA& p, const ColorRGBA& q)
{
    return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a};
}
constexpr ColorRGBA operator*(const ColorRGBA& p, const ColorRGBA& q)
{
    return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a};
}
constexpr ColorRGBA operator*(const ColorRGBA& c, float s)
{
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}
constexpr ColorRGBA operator*(float s, const ColorRGBA& c)
{
    return c * s;
}
constexpr ColorRGBA operator/(const ColorRGBA& c, float s)
{
    return {c.r / s, c.g / s, c.b / s, c.a / s};
}
constexpr ColorRGBA& operator+=(ColorRGBA& p, const ColorRGBA& q)
{
    return p = p + q;
}
constexpr ColorRGBA& operator*=(ColorRGBA& c, float s)
{
    return c = c * s;
}
constexpr ColorRGBA Lerp(const ColorRGBA& from, const ColorRGBA& to, float t)
{
    // At 1.5 this runs on past `to`: from 0 to 1 it gives 0 * -0.5 + 1 * 1.5 = 1.5.
    return from * (1 - t) + to * t;
}

/// One byte for each channel, in this order in memory.
struct ColorRGBA32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    explicit ColorRGBA32(const ColorRGBA& c)
        : r(NormalizedToByte(c.r)), g(NormalizedToByte(c.g)), b(NormalizedToByte(c.b)), a(NormalizedToByte(c.a))
    {
    }

    constexpr explicit operator ColorRGBA() const
    {
        return {ByteToNormalized(r), ByteToNormalized(g), ByteToNormalized(b), ByteToNormalized(a)};
    }

    /// Red is the lowest byte of the packed form.
    constexpr uint32_t ToPacked() const { return r | g << 8 | b << 16 | uint32_t{a} << 24; }
    static constexpr ColorRGBA32 FromPacked(uint32_t rgba)
    {
        // The conversion to a byte keeps the low 8 bits, so no masks are needed: 0x80402010 gives
        // r 0x10, g 0x20, b 0x40 and a 0x80.
        return ColorRGBA32(rgba, rgba >> 8, rgba >> 16, rgba >> 24);
    }

    constexpr bool operator==(const ColorRGBA32&) const = default;
};

} // namespace Vorna
