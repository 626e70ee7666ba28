#include "Runtime/Image/Image.h"

#include "Runtime/Image/ImageSize.h"

#include <algorithm>
#include <utility>

namespace Vorna {

PixelBuffer AllocatePixels(size_t bytes, TextureFormat format)
{
    // Large blocks come as untouched pages, so a file that only claims to be huge costs next to nothing.
    return PixelBuffer(static_cast<uint8_t*>(std::calloc(std::max<size_t>(bytes + GetImageSlackBytes(format), 1), 1)));
}

Image::Image(int32_t width, int32_t height, TextureFormat format)
{
    if (CanHaveData(width, height, format))
        m_Pixels = AllocatePixels(CalculateImageSize(width, height, format), format);
    View() = {width, height, format, m_Pixels.get()};
}

Image& Image::operator=(Image&& other) noexcept
{
    View() = std::exchange(other.View(), {});
    m_Pixels = std::move(other.m_Pixels);
    return *this;
}

void Image::ReformatImage(int32_t width, int32_t height, TextureFormat format, BlitMode mode)
{
    if (width == GetWidth() && height == GetHeight() && format == GetFormat())
        return;
    Image reformatted(width, height, format);
    reformatted.BlitImage(*this, mode);
    *this = std::move(reformatted);
}

} // namespace Vorna
