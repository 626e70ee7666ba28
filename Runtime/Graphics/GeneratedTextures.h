#pragma once

#include "Runtime/Image/TextureFormat.h"

#include <functional>

// Textures that the engine computes for its own use: hidden, kept across scenes, without mip maps, and uploaded at
// once. The format is an uncompressed one, and the size one that the class accepts.

namespace Vorna {

class Cubemap;
class Texture2D;
class Texture3D;
class TextureRect;

struct GeneratedTexel {
    uint8_t* bytes; ///< To be written, in the order of the format.
    int32_t x;
    int32_t y;
    int32_t image; ///< The slice or the face.
};

/// Called for every texel: image by image, and row by row from the lowest.
using TexelGenerator = std::function<void(const GeneratedTexel&)>;

Texture2D* CreateBuiltinTexture(int32_t width, int32_t height, TextureFormat format, const TexelGenerator& generator);
Texture3D* CreateBuiltinVolume(int32_t width, int32_t height, int32_t depth, TextureFormat format,
                               const TexelGenerator& generator);
Cubemap* CreateBuiltinCubemap(int32_t size, TextureFormat format, const TexelGenerator& generator);
TextureRect* CreateBuiltinRect(int32_t width, int32_t height, TextureFormat format, const TexelGenerator& generator);

} // namespace Vorna
