/*
 * Creates the engine's generated textures and keeps them in one global table, from which the
 * getters read. Those that shaders find by name are also entered into the global property sheet,
 * and the defaults are reached through a callback given to the shader language. The white texture
 * doubles as the sign that the set exists: while it is alive, initialization does nothing, and
 * once it is gone the whole set is made anew.
 */
#include "Runtime/Graphics/BuiltinTextures.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/LookupTextures.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureRect.h"
#include "Runtime/ShadeLang/GlobalProperties.h"

namespace Vorna {
namespace {

struct BuiltinTextureTable {
    // Indexes without a range check, so the array must reach the last enumerator. One added after
    // AttenuationStep needs the array size changed with it.
    PPtr<Texture>& operator[](BuiltinTexture which) { return lookups[ToUnderlying(which)]; }
    PPtr<Texture>& operator[](TextureDimension dimension) { return defaults[ToUnderlying(dimension)]; }

    PPtr<Texture2D> white;
    std::array<PPtr<Texture>, ToUnderlying(BuiltinTexture::AttenuationStep) + 1> lookups;
    std::array<PPtr<Texture>, ToUnderlying(TextureDimension::Any) + 1> defaults;
};

BuiltinTextureTable gBuiltins;

// Returns the sheet's entry, not the texture, so a caller can set options that belong to this name
// alone.
ShadeLang::TexEnv& Publish(std::string_view name, Texture* texture)
{
    return ShadeLang::GetGlobalProperties()->SetTexture(FastPropertyName(name), texture);
}

/// For `RGBA32`. `getColor(x)` gives the colour of a column.
template <class Function> TexelGenerator PaintColumns(Function getColor)
{
    // The generator runs after this function has returned, so it holds its own copy of getColor.
    // It writes four bytes per texel and ignores the row, so all rows come out alike.
    return [getColor](const GeneratedTexel& texel) {
        const ColorRGBA32 color = getColor(texel.x);
        std::memcpy(texel.bytes, &color, sizeof color);
    };
}

TexelGenerator Paint(ColorRGBA32 color)
{
    return PaintColumns([color](int32_t) { return color; });
}

Texture2D* CreatePlainColor(ColorRGBA32 color)
{
    constexpr int32_t kSide = 4;
    return CreateBuiltinTexture(kSide, kSide, TextureFormat::RGBA32, Paint(color));
}

void CreatePlainColors()
{
    Publish("bump", CreatePlainColor({127, 127, 255, 0}));

    gBuiltins.white = CreatePlainColor({255, 255, 255, 255});
    Publish("white", gBuiltins.white);

    Texture* black = CreatePlainColor({0, 0, 0, 0});
    Publish("black", black);
    // Shares the black texture, but the lightmap flag goes on this name's entry, so "black" is not
    // affected.
    Publish("lightmap", black).SetUsesLightmap(true);

    Publish("red", CreatePlainColor({255, 0, 0, 0}));

    Texture* grey = CreatePlainColor({127, 127, 127, 127});
    Publish("gray", grey);
    Publish("grey", grey);
}

void CreateGreyRamp()
{
    const auto getGrey = [](int32_t x) { return ColorRGBA32(x, x, x, x); };
    // With 256 columns, each byte value has a column of its own: column 200 holds 200 in all four
    // channels, alpha included.
    Texture* ramp = CreateBuiltinTexture(256, 2, TextureFormat::RGBA32, PaintColumns(getGrey));
    // Without clamping, a coordinate at the bright end could wrap or blend into the black of
    // column 0.
    ramp->SetWrapMode(TextureWrapMode::Clamp);
    Publish("greyscaleRamp", ramp);
    Publish("grayscaleRamp", ramp);
}

/// Each spreads a ten-bit coordinate over two channels of five bits.
void CreateRainbows()
{
    constexpr int32_t kSteps = 32;
    const auto create = [](std::string_view name, auto getColor) {
        Texture* rainbow = CreateBuiltinTexture(kSteps * kSteps, 1, TextureFormat::RGBA32, PaintColumns(getColor));
        // Blending would break the code: between columns 31 and 32, which hold (31, 0) and (0, 1),
        // a mixture stands for neither.
        rainbow->SetFilterMode(TextureFilterMode::Point);
        Publish(name, rainbow);
    };
    // The first channel holds the low five bits and the second the high five: column 100 gives 100
    // % 32 = 4 and 100 / 32 = 3, and 3 * 32 + 4 is 100 again.
    create("RainbowRG", [](int32_t x) { return ColorRGBA32(x % kSteps, x / kSteps, 0, 0); });
    create("RainbowBA", [](int32_t x) { return ColorRGBA32(0, 0, x % kSteps, x / kSteps); });
}

void CreateLightFalloffs(const GraphicsCaps& caps)
{
    gBuiltins[BuiltinTexture::LinearFalloff] = CreateLinearFalloff();
    gBuiltins[BuiltinTexture::RadialFalloff] = CreateRadialFalloff();
    if (caps.has3DTextures)
        gBuiltins[BuiltinTexture::AttenuationVolume] = CreateAttenuationVolume(caps.hasFragmentPrograms);
    gBuiltins[BuiltinTexture::AttenuationRamp] = CreateAttenuationRamp();
    gBuiltins[BuiltinTexture::AttenuationStep] = CreateAttenuationStep();
    // Reads the table, so it must follow the assignment above. The other falloffs get no name here
    // and are reached through GetBuiltinTexture.
    Publish("_2DFalloff", gBuiltins[BuiltinTexture::RadialFalloff]);
}

void CreateDefaults(const GraphicsCaps& caps)
{
    const TexelGenerator grey = Paint({128, 128, 128, 128});
    gBuiltins[TextureDimension::Tex2D] = CreateBuiltinTexture(16, 16, TextureFormat::RGBA32, grey);
    // Shares the two-dimensional texture. The entry for None is never filled.
    gBuiltins[TextureDimension::Any] = gBuiltins[TextureDimension::Tex2D];
    if (caps.has3DTextures)
        gBuiltins[TextureDimension::Tex3D] = CreateBuiltinVolume(1, 1, 1, TextureFormat::RGBA32, grey);
    if (caps.hasCubeMaps)
        gBuiltins[TextureDimension::Cube] = CreateBuiltinCubemap(1, TextureFormat::RGBA32, grey);
    if (caps.hasNonPowerOfTwoTextures)
        gBuiltins[TextureDimension::Rect] = CreateBuiltinRect(2, 2, TextureFormat::RGBA32, grey);
    // Hands over the function, not its results, so each look-up reads the table as it is at that
    // time, also after the textures were made anew.
    ShadeLang::SetDefaultTextureLookup(GetDefaultTextureForDimension);
}

} // namespace

void InitializeBuiltinTextures()
{
    if (GetWhiteTexture())
        return;
    // Emptying the table first leaves null, not a stale reference, for the kinds that the device
    // turns out to lack.
    gBuiltins = {};

    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasCubeMaps)
        Publish("_CubeNormalize", CreateNormalizationCubemap()).SetTexGen(TexGenMode::CubeNormal);
    Publish("_SpecFalloff", CreateSpecularFalloff());
    CreatePlainColors();
    CreateGreyRamp();
    CreateRainbows();
    CreateLightFalloffs(caps);
    CreateDefaults(caps);
}

Texture2D* GetWhiteTexture()
{
    return gBuiltins.white;
}

Texture* GetBuiltinTexture(BuiltinTexture which)
{
    return gBuiltins[which];
}

TextureID GetDefaultTextureForDimension(TextureDimension dimension)
{
    // The table does not check its index, so values outside the enumeration must be stopped here.
    const bool isKnown = dimension >= TextureDimension::None && dimension <= TextureDimension::Any;
    return isKnown ? TextureID{gBuiltins[dimension].GetInstanceID()} : TextureID::None;
}

} // namespace Vorna
