#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"

// The textures that no game ships: the defaults that shader properties fall back to, and the look-up tables of
// lighting. One of a kind that the device lacks is not made, and its getter gives null. Main thread only.

namespace Vorna {

class Texture;
class Texture2D;

enum class BuiltinTexture {
    LinearFalloff,
    RadialFalloff,
    AttenuationVolume,
    AttenuationRamp,
    AttenuationStep,
};

/// Makes them all, unless they exist, and enters the named ones into the global property sheet. Needs the device and
/// the shader language.
void InitializeBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture* GetBuiltinTexture(BuiltinTexture which);
/// The grey texture that stands in where nothing is bound.
TextureID GetDefaultTextureForDimension(TextureDimension dimension);

} // namespace Vorna
