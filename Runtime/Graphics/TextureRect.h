#pragma once

#include "Runtime/Graphics/Texture2D.h"

namespace Vorna {

/// A texture that the device addresses in texels. Its sides are powers of two all the same. It always clamps.
class TextureRect : public Texture2D {
    VORNA_CLASS(TextureRect, Texture2D)

public:
    TextureDimension GetDimension() const override { return TextureDimension::Rect; }
    bool InitTexture(int32_t width, int32_t height, TextureFormat format,
                     TextureInitFlags flags = TextureInitFlags::None, int32_t imageCount = 1) override;
    void UploadTexture(UploadMode mode) override;
};

} // namespace Vorna
