#pragma once

#include "Runtime/Graphics/Texture2D.h"

namespace Vorna {

/// Six square faces whose side is a power of two: the images, in the order of `CubemapFace`. It always clamps.
class Cubemap : public Texture2D {
    VORNA_CLASS(Cubemap, Texture2D)

public:
    TextureDimension GetDimension() const override { return TextureDimension::Cube; }
    bool InitTexture(int32_t width, int32_t height, TextureFormat format,
                     TextureInitFlags flags = TextureInitFlags::None, int32_t imageCount = 1) override;
    void UploadTexture(UploadMode mode) override;
};

} // namespace Vorna
