#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vorna {

class ImageReference;

/// Replaces the contents of `file` with the image as a PNG, compressed for speed: RGB for `RGB24` and `RGB565`,
/// otherwise RGBA. Any thread.
bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& file);

/// A relative path counts from the data folder. False unless every byte reached the file. Any thread.
bool WriteImageToPNGFile(const ImageReference& image, std::string_view path);

} // namespace Vorna
