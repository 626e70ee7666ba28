#pragma once

#include "Runtime/Image/BitmapFormat.h"
#include "Runtime/Utilities/Flags.h"

#include <cstddef>

namespace Vorna {

enum class BlitMode : int32_t {
    NoScale = 0,  ///< Only the region that both images have, from row 0 and column 0.
    Nearest = 1,  ///< Stretches the source over the destination.
    Bilinear = 2, ///< Stretches and filters; between different layouts it acts as `Nearest`.
};

enum class FillChannels : uint32_t { Color = 1, Alpha = 2, All = Color | Alpha };
template <> inline constexpr bool kIsFlagEnum<FillChannels> = true;

/// The blitter's view of pixels that someone else owns. What it cannot do (see `BitmapFormat::IsPackedInteger`), or is
/// asked to do with an empty bitmap, it silently leaves undone. Any thread.
class Bitmap {
public:
    /// `pitch` is the distance between rows in bytes.
    Bitmap(int32_t width, int32_t height, int32_t pitch, const BitmapFormat& format, void* data)
        : m_Width(width), m_Height(height), m_Pitch(pitch), m_Format(format), m_Data(static_cast<uint8_t*>(data))
    {
    }

    /// A view of constant pixels, to be used only as the source of a blit.
    static Bitmap ForReading(int32_t width, int32_t height, int32_t pitch, const BitmapFormat& format, const void* data)
    {
        return {width, height, pitch, format, const_cast<void*>(data)};
    }

    /// Copies `source` into this bitmap, converting its layout. A channel that grows gets zeros for its low bits, and a
    /// source without alpha is opaque.
    void Blit(const Bitmap& source, BlitMode mode) const;

    /// `color` is 0xAARRGGBB. The other channels keep their values.
    void Fill(uint32_t color, FillChannels channels) const;

    /// Reverses the order of the rows.
    void FlipY() const;

private:
    bool IsEmpty() const { return m_Width <= 0 || m_Height <= 0 || !m_Data; }
    uint8_t* GetRow(ptrdiff_t y) const { return m_Data + y * m_Pitch; }
    size_t GetPixelBytes(size_t count) const { return count * m_Format.GetBytesPerPixel(); }

    void CopyRows(const Bitmap& source) const;
    void ConvertRows(const Bitmap& source) const;
    void ResampleRows(const Bitmap& source, BlitMode mode) const;

    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Pitch;
    BitmapFormat m_Format;
    uint8_t* m_Data;
};

} // namespace Vorna
