#pragma once

#include "Runtime/Image/DXTCompression.h"

#include <optional>
#include <span>

namespace Vorna {

class Texture2D;

/// Gives the texture the size and the picture of a JPEG or PNG file, and uploads it. It has mip maps if it had them.
/// With a `compression` it becomes DXT, where the device has that. When the bytes cannot be loaded, the texture
/// becomes the error image and the result is false.
bool LoadImageIntoTexture(Texture2D& texture, std::span<const uint8_t> file, std::optional<DXTQuality> compression);

} // namespace Vorna
