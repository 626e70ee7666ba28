#pragma once

#include "Runtime/Graphics/Texture2D.h"

namespace Vorna {

/// A volume whose sides are powers of two. Its slices are the images, so the image count is its depth.
class Texture3D : public Texture2D {
    VORNA_CLASS(Texture3D, Texture2D)

public:
    TextureDimension GetDimension() const override { return TextureDimension::Tex3D; }
    bool InitTexture(int32_t width, int32_t height, TextureFormat format,
                     TextureInitFlags flags = TextureInitFlags::None, int32_t imageCount = 1) override;
    void UploadTexture(UploadMode mode) override;
};

} // namespace Vorna
