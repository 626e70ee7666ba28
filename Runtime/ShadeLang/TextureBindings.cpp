/*
 * Connects the textures that a pass samples with the current shader's properties, checking them
 * against the hardware, finding their environments and choosing the mesh channel for their
 * coordinates.
 */
#include "Runtime/ShadeLang/TextureBindings.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShadeLang/IntShader.h"

namespace Vorna::ShadeLang {

namespace {

bool IsDimensionSupported(TextureDimension dimension)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    switch (dimension) {
    case TextureDimension::Tex3D: return caps.has3DTextures;
    case TextureDimension::Cube: return caps.hasCubeMaps;
    case TextureDimension::Rect: return caps.hasNonPowerOfTwoTextures;
    // Other dimensions, None and Any among them, count as supported.
    default: return true;
    }
}

bool IsProjectedByLights(FastPropertyName name)
{
    static const auto kLightTextures = MakePropertyNames("_LightTexture0", "_LightTextureB0");
    return name == kLightTextures[0] || name == kLightTextures[1];
}

} // namespace

bool IsTextureBindingUsable(const TextureBinding& binding, TextureDimension dimension)
{
    return IsDimensionSupported(dimension) &&
           (GetGraphicsCaps().hasProjectedTextures || !IsProjectedByLights(binding.textureName));
}

TexEnv& ResolveTexEnvBinding(const TextureBinding& binding)
{
    TexEnv& env = GetCurrentShader()->LookupTexEnv(binding.textureName);
    // This changes the property's own environment and raises its version, so the next bind sends
    // it again even if the name is the same.
    if (binding.matrixName.IsValid())
        env.SetMatrixName(binding.matrixName);
    return env;
}

void BindTextureCoordinateSource(ChannelAssigns& channels, int32_t unit, FastPropertyName textureName)
{
    const IntShader* shader = GetCurrentShader();
    // Without a current shader the texture is treated as having no generated coordinates and takes
    // those of the mesh.
    switch (shader ? shader->LookupTexEnvInfo(textureName).texGen : TexGenMode::None) {
    // Object-linear coordinates are derived from the vertex position, so no further channel is
    // bound here.
    case TexGenMode::ObjectLinear: break;
    case TexGenMode::SphereMap:
    case TexGenMode::CubeReflect:
    case TexGenMode::CubeNormal: channels.Bind(VertexChannel::Normal, VertexTarget::Normal); break;
    default:
        // The first coordinate set of the mesh feeds each unit in range, whatever its number.
        // Units beyond have no vertex target and are left unbound.
        if (unit < kTexCoordUnitCount)
            channels.Bind(VertexChannel::TexCoord0, TexCoordTarget(unit));
    }
}

} // namespace Vorna::ShadeLang
