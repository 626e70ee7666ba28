#pragma once

#include "Runtime/Camera/ScreenElements/NineSlice.h"

namespace Vorna {

class Material;
class Texture;

namespace ShadeLang {
class PropertySheet;
}

/// Draws at once, with the current matrices, which are to count pixels from the top down. A null material is the one
/// below; a null texture is an error.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, const TextureBorders& borders,
                    ColorRGBA32 color, Material* material);

inline void DrawGUITexture(const Rectf& screenRect, Texture* texture, const TextureBorders& borders, ColorRGBA32 color,
                           Material* material)
{
    DrawGUITexture(screenRect, texture, kWholeTextureRect, borders, color, material);
}

inline void DrawGUITextureNoBorders(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, TextureBorders{}, color, material);
}

/// Blends the texture, times twice the vertex colour, over whatever is there.
Material& GetGUITextureMaterial();

/// As "_MainTex", texel for texel: a texture whose sides are no powers of two shows its padded copy.
void BindUnscaledTexture(ShadeLang::PropertySheet& sheet, Texture& texture);
/// How many of its largest levels the device lacks.
int32_t GetMipLimit(const Texture& texture);

} // namespace Vorna
