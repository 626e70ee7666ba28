/*
 * Implements a view of pixels that does not own them: clipping and addressing are done here, while
 * converting, filling and flipping are passed to a temporary `Bitmap` over the same memory. The
 * constructors drop the pointer when size or format rule out data, so later code needs only one
 * test for a usable view.
 */
#include "Runtime/Image/ImageReference.h"

#include "Runtime/Math/Color.h"

#include <algorithm>
#include <cstring>

namespace Vorna {
namespace {

struct Interval {
    int32_t start;
    int32_t length;
};

// Limits an interval to 0..limit. With start -2, length 5 and limit 4, first is 0 and end is 3, so
// 3 pixels remain. The sum is 64 bits wide, so a huge length cannot overflow, and `first` as the
// lower bound keeps the length from becoming negative.
Interval ClipInterval(int32_t start, int32_t length, int32_t limit)
{
    const int32_t first = std::clamp(start, 0, limit);
    const int64_t end = std::clamp<int64_t>(int64_t{start} + length, first, limit);
    return {first, static_cast<int32_t>(end - first)};
}

} // namespace

ImageReference::ImageReference(int32_t width, int32_t height, int32_t rowBytes, TextureFormat format, void* data)
    : m_Format(format),
      m_Width(width),
      m_Height(height),
      m_RowBytes(rowBytes),
      m_Data(CanHaveData(width, height, format) ? static_cast<uint8_t*>(data) : nullptr)
{
}

ImageReference::ImageReference(int32_t width, int32_t height, TextureFormat format, void* data)
    : ImageReference(width, height, GetRowBytesFromWidthAndFormat(width, format), format, data)
{
}

ImageReference ImageReference::ForReading(int32_t width, int32_t height, TextureFormat format, const void* data)
{
    return {width, height, format, const_cast<void*>(data)};
}

bool ImageReference::CanHaveData(int32_t width, int32_t height, TextureFormat format)
{
    // The range test relies on the order of the enumerators.
    return width > 0 && height > 0 && format >= TextureFormat::Alpha8 && format <= TextureFormat::BGR24;
}

uint8_t* ImageReference::GetPixelAddress(int32_t x, int32_t y) const
{
    return GetRow(y) + GetRowBytesFromWidthAndFormat(x, m_Format);
}

ImageReference ImageReference::ClipImage(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    if (!HasData())
        return {0, 0, 0, m_Format, nullptr};
    const Interval columns = ClipInterval(x, width, m_Width);
    const Interval rows = ClipInterval(y, height, m_Height);
    // The part keeps the row distance of the whole image, because its rows still lie that far
    // apart. If nothing is left, a side is 0 and the constructor drops the address.
    return {columns.length, rows.length, m_RowBytes, m_Format, GetPixelAddress(columns.start, rows.start)};
}

Bitmap ImageReference::AsBitmap() const
{
    return {m_Width, m_Height, m_RowBytes, GetBitmapFormatForTextureFormat(m_Format), m_Data};
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode) const
{
    AsBitmap().Blit(source.AsBitmap(), mode);
}

void ImageReference::ClearImage(const ColorRGBA32& color, FillChannels channels) const
{
    // Packs alpha into the top byte, then red, green and blue: opaque red becomes 0xFFFF0000.
    AsBitmap().Fill(color.a << 24 | color.r << 16 | color.g << 8 | color.b, channels);
}

void ImageReference::FlipImageY() const
{
    AsBitmap().FlipY();
}

void PadImageBorder(const ImageReference& image, int32_t usedWidth, int32_t usedHeight)
{
    // Without a used column and row there is nothing to repeat, and the index `usedWidth - 1`
    // would lie before the row.
    if (!image.HasData() || usedWidth < 1 || usedHeight < 1)
        return;

    const size_t pixelBytes = GetBytesPerPixel(image.GetFormat());
    // Columns come first, so that the last used row is complete when it is copied upwards in
    // memory. In a 4 x 4 image with 3 x 2 used, column 3 of rows 0 and 1 is filled from column 2,
    // then rows 2 and 3 become copies of row 1.
    for (int32_t y = 0; y < std::min(usedHeight, image.GetHeight()); ++y) {
        uint8_t* row = image.GetRow(y);
        for (int32_t x = usedWidth; x < image.GetWidth(); ++x)
            std::memcpy(row + x * pixelBytes, row + (usedWidth - 1) * pixelBytes, pixelBytes);
    }
    for (int32_t y = usedHeight; y < image.GetHeight(); ++y)
        std::memcpy(image.GetRow(y), image.GetRow(usedHeight - 1), image.GetWidth() * pixelBytes);
}

} // namespace Vorna
