#pragma once

#include "Runtime/Image/BitmapFormat.h"

#include <array>
#include <bit>
#include <cstring>

// The blitter's arithmetic on single pixels held in an integer.

namespace Vorna {

static_assert(std::endian::native == std::endian::little);

template <int32_t Bytes> uint32_t LoadPixel(const uint8_t* row, size_t x)
{
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + x * Bytes, Bytes);
    return pixel;
}

template <int32_t Bytes> void StorePixel(uint8_t* row, size_t x, uint32_t pixel)
{
    std::memcpy(row + x * Bytes, &pixel, Bytes);
}

/// Moves one channel from its place in one layout to its place in another.
struct ChannelShift {
    int32_t left = 0;
    int32_t right = 0;
    uint32_t mask = 0;

    /// Aligns the top bits of the two masks, so that low bits are dropped or come out as zeros.
    static constexpr ChannelShift Between(uint32_t from, uint32_t to)
    {
        if (from == 0 || to == 0)
            return {};
        const int32_t distance = std::bit_width(to) - std::bit_width(from);
        ChannelShift shift = {distance > 0 ? distance : 0, distance > 0 ? 0 : -distance, to};
        shift.mask = shift(from);
        return shift;
    }

    constexpr uint32_t operator()(uint32_t pixel) const { return ((pixel >> right) << left) & mask; }
};

/// Turns a pixel of one layout into a pixel of another.
class PixelMapping {
public:
    constexpr PixelMapping(const BitmapFormat& to, const BitmapFormat& from)
        : m_Red(MapColorChannel(to, from, &BitmapFormat::redMask)),
          m_Green(MapColorChannel(to, from, &BitmapFormat::greenMask)),
          m_Blue(MapColorChannel(to, from, &BitmapFormat::blueMask)),
          m_Alpha(ChannelShift::Between(from.alphaMask, to.alphaMask)),
          m_Luminance(ChannelShift::Between(0xFF, to.blueMask)),
          m_Opaque(from.alphaMask ? 0 : to.alphaMask)
    {
    }

    /// For a destination with colour channels.
    constexpr uint32_t ToColor(uint32_t pixel) const
    {
        return m_Red(pixel) | m_Green(pixel) | m_Blue(pixel) | m_Alpha(pixel) | m_Opaque;
    }

    /// For a luminance destination. Each share is truncated by itself, so white comes out as 254.
    constexpr uint32_t ToLuminance(uint32_t pixel) const
    {
        const uint32_t luminance = kRedShare[m_Red(pixel)] + kGreenShare[m_Green(pixel)] + kBlueShare[m_Blue(pixel)];
        return m_Luminance(luminance) | m_Alpha(pixel) | m_Opaque;
    }

private:
    static constexpr auto kMakeShares = [](float weight) {
        std::array<uint8_t, 256> shares{};
        for (size_t value = 0; value < shares.size(); ++value)
            shares[value] = static_cast<uint8_t>(static_cast<double>(value) * weight);
        return shares;
    };
    static constexpr auto kRedShare = kMakeShares(0.299f);
    static constexpr auto kGreenShare = kMakeShares(0.587f);
    static constexpr auto kBlueShare = kMakeShares(0.114f);

    static constexpr ChannelShift MapColorChannel(const BitmapFormat& to, const BitmapFormat& from,
                                                  uint32_t BitmapFormat::* channel)
    {
        return ChannelShift::Between(from.IsLuminance() ? from.blueMask : from.*channel,
                                     to.IsLuminance() ? 0xFF : to.*channel);
    }

    ChannelShift m_Red;
    ChannelShift m_Green;
    ChannelShift m_Blue;
    ChannelShift m_Alpha;
    ChannelShift m_Luminance;
    uint32_t m_Opaque;
};

} // namespace Vorna
