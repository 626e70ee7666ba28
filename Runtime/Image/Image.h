#pragma once

#include "Runtime/Image/ImageReference.h"

#include <cstdlib>
#include <memory>

namespace Vorna {

struct FreePixels {
    void operator()(uint8_t* pixels) const { std::free(pixels); }
};
using PixelBuffer = std::unique_ptr<uint8_t[], FreePixels>;

/// Zeroed memory for `bytes` of pixels and the format's slack. Null when there is not that much.
PixelBuffer AllocatePixels(size_t bytes, TextureFormat format);

/// An image that owns its pixels. They start as zeros; if they cannot be allocated, the image has no data.
class Image : public ImageReference {
public:
    Image() = default;
    Image(int32_t width, int32_t height, TextureFormat format);
    Image(Image&& other) noexcept { *this = std::move(other); }
    Image& operator=(Image&& other) noexcept;

    /// Changes the size and format, and carries the picture over.
    void ReformatImage(int32_t width, int32_t height, TextureFormat format, BlitMode mode);

private:
    ImageReference& View() { return *this; }

    PixelBuffer m_Pixels;
};

} // namespace Vorna
