#pragma once

#include "Runtime/Image/ImageReference.h"

#include <functional>
#include <span>

// Decoders of image files. The bytes are untrusted; what the libraries have to say about them goes to the standard
// error stream. After a failure the destination may be partly written. Any thread.

namespace Vorna {

/// Asked once a file's size is known: a view of exactly that size and format to decode into, or one without data to
/// refuse the image.
using DecodeDestination = std::function<ImageReference(int32_t width, int32_t height, TextureFormat format)>;

/// `format` is `ARGB32` or `RGBA32`. A file that states its gamma is corrected for a screen gamma of 2.
bool DecodePNG(std::span<const uint8_t> file, TextureFormat format, const DecodeDestination& getDestination);

/// `format` is `RGB24` or `RGBA32`. Takes grey and three-colour files; one that ends early is completed.
bool DecodeJPEG(std::span<const uint8_t> file, TextureFormat format, const DecodeDestination& getDestination);

} // namespace Vorna
