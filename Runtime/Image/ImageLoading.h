#pragma once

#include "Runtime/Image/DXTCompression.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/MipChain.h"

#include <functional>
#include <optional>

namespace Vorna {

/// Asked once a file's size is known: a chain of exactly that size and format, with or without mip maps, or one
/// without data to refuse the image.
using ImageStorage = std::function<MipChain(int32_t width, int32_t height, TextureFormat format)>;

/// Decodes a JPEG into `RGB24` or a PNG into `ARGB32` and writes level 0. With a `compression` they become DXT1 and
/// DXT5 instead, and every level is written. After a failure the storage may be partly written. Any thread.
bool LoadImageFile(std::span<const uint8_t> file, std::optional<DXTQuality> compression,
                   const ImageStorage& getStorage);

/// What stands in for a file that could not be loaded: a red question mark on white, 8 x 8 `RGB24`.
Image CreateErrorImage();

} // namespace Vorna
