#pragma once

#include "Runtime/Image/Bitmap.h"
#include "Runtime/Image/TextureFormat.h"

namespace Vorna {

struct ColorRGBA32;

/// A view of one uncompressed image. Like every image of the engine it is stored bottom-up: row 0 is the lowest.
/// A view has data only if it has an area and its format lies between `Alpha8` and `BGR24`; without data its
/// operations do nothing. As with a span, a constant view can still write its pixels. Any thread.
class ImageReference {
public:
    ImageReference() = default;
    ImageReference(int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, void* data);

    /// A view of rows with no gaps between them.
    ImageReference(int32_t width, int32_t height, TextureFormat format, void* data);

    /// A view of constant pixels without gaps, to be used only as a source.
    static ImageReference ForReading(int32_t width, int32_t height, TextureFormat format, const void* data);

    TextureFormat GetFormat() const { return m_Format; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetRowBytes() const { return m_RowBytes; }
    bool HasData() const { return m_Data != nullptr; }
    uint8_t* GetImageData() const { return m_Data; }
    uint8_t* GetRow(int32_t y) const { return m_Data + static_cast<ptrdiff_t>(y) * m_RowBytes; }
    uint8_t* GetPixelAddress(int32_t x, int32_t y) const;

    /// A view of the part of the rectangle that lies inside the image.
    ImageReference ClipImage(int32_t x, int32_t y, int32_t width, int32_t height) const;

    /// Converts `source` into this image.
    void BlitImage(const ImageReference& source, BlitMode mode) const;
    void ClearImage(const ColorRGBA32& color, FillChannels channels = FillChannels::All) const;
    void FlipImageY() const;

protected:
    static bool CanHaveData(int32_t width, int32_t height, TextureFormat format);

private:
    Bitmap AsBitmap() const;

    TextureFormat m_Format = TextureFormat::None;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

/// Repeats the last column and row of the picture, which starts at pixel (0, 0), over the rest of the image.
void PadImageBorder(const ImageReference& image, int32_t usedWidth, int32_t usedHeight);

} // namespace Vorna
