#pragma once

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/GfxDevice/ShaderContext.h"

// Between the textures that a pass samples and the properties of the current shader.

namespace Vorna::ShadeLang {

class TexEnv;

/// The units beyond these can sample, but no channel of a mesh can feed them.
inline constexpr int32_t kTexCoordUnitCount =
    ToUnderlying(VertexTarget::TexCoord7) - ToUnderlying(VertexTarget::TexCoord0) + 1;

/// Whether the hardware can sample the property as a texture of that dimension.
bool IsTextureBindingUsable(const TextureBinding& binding, TextureDimension dimension);

/// The environment of the binding's property, which from now on takes its matrix from where the binding says, if it
/// says so. There must be a current shader.
TexEnv& ResolveTexEnvBinding(const TextureBinding& binding);

/// Binds the channel of the mesh from which the fixed function gets the coordinates of that texture.
void BindTextureCoordinateSource(ChannelAssigns& channels, int32_t unit, FastPropertyName textureName);

} // namespace Vorna::ShadeLang
