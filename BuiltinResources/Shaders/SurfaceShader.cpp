/*
 * Writes the ShaderLab text of a surface shader from the surface's traits: its properties, a
 * subshader that uses programs, and a simpler one of fixed-function passes. Surfaces with pixel
 * lights get an ambient pass, a vertex-light pass and a pass for pixel lights; others make do with
 * a sole pass. Glow comes after the lighting, and shadow passes come last, unless the surface is
 * transparent. The opacity rules supply the tags and the blending, so that a first pass lays the
 * surface down and light passes add to it. Names in the properties have to match those the passes
 * and programs read.
 */
#include "BuiltinResources/Shaders/SurfaceShader.h"

#include "BuiltinResources/Shaders/Inputs.h"
#include "BuiltinResources/Shaders/Shadows.h"

namespace Vorna::ShaderSources {
namespace {

// Asked both for the property and for the material block that reads it, so that the two are
// written together or not at all.
bool HasEmission(const Surface& surface)
{
    return surface.lighting == Lighting::PerVertex;
}

// Decides between the set of separate light passes and the sole pass, and also which default the
// specular colour gets.
bool HasPixelLights(const Surface& surface)
{
    return surface.lighting == Lighting::PerPixel || surface.lighting == Lighting::ShadedPerVertex;
}

std::string WriteProperties(const Surface& surface)
{
    // Each declaration stands beside the condition for it. The two rows for _SpecColor exclude
    // each other, so it is not declared twice. The raw strings need their "-" delimiter, because
    // text such as (A)" would end a plain one.
    const std::pair<bool, std::string_view> declarations[] = {
        {true, R"-(_Color ("Main Color", Color) = (1, 1, 1, 1))-"},
        {true, R"-(_MainTex ("Base (RGB) Opacity or Gloss (A)", 2D) = "white" {})-"},
        // A highlight that is lit per vertex is coarse, so it has to be asked for.
        {surface.isShiny && !HasPixelLights(surface), R"-(_SpecColor ("Specular Color", Color) = (0, 0, 0, 1))-"},
        {surface.isShiny && HasPixelLights(surface), R"-(_SpecColor ("Specular Color", Color) = (0.5, 0.5, 0.5, 1))-"},
        {surface.isShiny, R"-(_Shininess ("Shininess", Range (0.01, 1)) = 0.25)-"},
        {HasEmission(surface), R"-(_Emission ("Emissive Color", Color) = (0, 0, 0, 0))-"},
        {surface.relief != Relief::None, R"-(_BumpMap ("Normals (RGB)", 2D) = "bump" {})-"},
        {surface.relief == Relief::Parallax, R"-(_ParallaxMap ("Height (A)", 2D) = "gray" {})-"},
        {surface.relief == Relief::Parallax, R"-(_Parallax ("Height", Range (0, 0.1)) = 0.03)-"},
        {surface.layer == Layer::Detail, R"-(_Detail ("Detail (RGB)", 2D) = "gray" {})-"},
        {surface.layer == Layer::Decal, R"-(_DecalTex ("Decal (RGBA)", 2D) = "black" {})-"},
        {surface.opacity == Opacity::Cutout, R"-(_Cutoff ("Alpha Cutoff", Range (0, 1)) = 0.5)-"},
        {surface.glow == Glow::SelfIllumination, R"-(_Illum ("Illumination (A)", 2D) = "white" {})-"},
        {surface.glow == Glow::Reflection, R"-(_ReflectColor ("Reflection Color", Color) = (1, 1, 1, 1))-"},
        {surface.glow == Glow::Reflection, R"-(_Cube ("Reflection (RGB)", Cube) = "" { TexGen CubeReflect })-"},
        {surface.glow == Glow::Lightmap, R"-(_LightMap ("Lightmap (RGB)", 2D) = "lightmap" { LightmapMode })-"},
    };
    std::string text = "Properties {\n";
    for (const auto& [isNeeded, declaration] : declarations) {
        if (isNeeded)
            text += std::string(declaration) + "\n";
    }
    return text + "}\n";
}

// Tags go on the subshader; the other two are render state for the pass that lays the surface down
// and for the pass that adds pixel lights.
struct OpacityRules {
    std::string tags;
    std::string firstPass;
    std::string lightPass;
};

OpacityRules GetRules(Opacity opacity)
{
    switch (opacity) {
    case Opacity::Opaque: break;
    // The alpha test is repeated in the light pass, or light would be added in the holes that the
    // first pass left.
    case Opacity::Cutout:
        return {R"(Tags { "RenderType" = "TransparentCutout" "IgnoreProjector" = "True" })",
                "AlphaTest Greater [_Cutoff]", "AlphaTest Greater [_Cutoff] Blend AppSrcAdd AppDstAdd ZWrite App"};
    // The source is scaled by its alpha in the light pass too, so a surface that is a quarter
    // opaque takes on a quarter of the light. Depth is left unwritten, so that what lies behind
    // can still be drawn.
    case Opacity::Transparent:
        return {R"(Tags { "RenderType" = "Transparent" "Queue" = "Transparent" "IgnoreProjector" = "True" })",
                "Blend SrcAlpha OneMinusSrcAlpha ZWrite Off", "Blend SrcAlpha AppDstAdd ZWrite Off"};
    }
    // Opaque surfaces break out of the switch to get here. Their first pass needs no state beyond
    // the defaults.
    return {R"(Tags { "RenderType" = "Opaque" })", "", "Blend AppSrcAdd AppDstAdd ZWrite App"};
}

std::string WritePass(const std::string& name, const std::string& lightMode, const std::string& content)
{
    return "Pass { Name \"" + name + "\" Tags { \"LightMode\" = \"" + lightMode + "\" }\n" + content + "\n}\n";
}

/// The textures, times the doubled colour of the vertices.
std::string WriteLitStages(Layer layer)
{
    // The decal is mixed in before the vertex colour is applied, so that it is lit like the rest.
    // The third stage names _MainTex because a stage needs a texture, but combines just the
    // previous result and the vertex colour.
    if (layer == Layer::Decal)
        return R"(
            SetTexture [_MainTex] { combine texture }
            SetTexture [_DecalTex] { combine texture lerp (texture) previous, previous }
            SetTexture [_MainTex] { combine previous * primary double, previous * primary })";
    const std::string main = " SetTexture [_MainTex] { combine texture * primary double, texture * primary }";
    // The detail is doubled on top of the doubled light, so a mid-grey one changes nothing. Alpha
    // passes through untouched.
    return layer == Layer::Detail ? main + " SetTexture [_Detail] { combine previous * texture double, previous }"
                                  : main;
}

std::string WriteAmbientPass(const Surface& surface)
{
    return WritePass("Base", "PixelOrNone",
                     GetRules(surface.opacity).firstPass + " Color [_PPLAmbient]" + WriteLitStages(surface.layer));
}

std::string WriteVertexLights(const Surface& surface)
{
    std::string text =
        GetRules(surface.opacity).firstPass + " Lighting On Material { Ambient [_Color] Diffuse [_Color] }";
    // Separate specular is added after texturing, so the highlight is not darkened or tinted by
    // the textures.
    if (surface.isShiny)
        text += " SeparateSpecular On Material { Specular [_SpecColor] Shininess [_Shininess] }";
    if (HasEmission(surface))
        text += " Material { Emission [_Emission] }";
    return text + WriteLitStages(surface.layer);
}

/// All that the lights do, where none of them is drawn per pixel.
std::string WriteSolePass(const Surface& surface)
{
    // Without light nothing is doubled: a white _Color shows the texture as it is.
    if (surface.lighting == Lighting::None)
        return WritePass("Base", "Always", "Color [_Color] SetTexture [_MainTex] { combine texture * primary }");
    // As the sole pass it has to serve objects that no light reaches as well. Beside an ambient
    // pass the same content goes under "Vertex" instead, since "PixelOrNone" already covers that
    // case.
    return WritePass("Base", "VertexOrNone", WriteVertexLights(surface));
}

std::string WritePixelLightPass(const Surface& surface)
{
    // The colour mask keeps the light from changing the alpha already in the target.
    return WritePass("PixelLight", "Pixel",
                     GetRules(surface.opacity).lightPass + " ColorMask RGB Fog { Color [_AddFog] }\n" +
                         WritePrograms(ShadeWithPixelLight(surface)));
}

std::string WriteGlowPass(const std::string& content)
{
    // The glow is summed onto the lit surface. Fog of black fades it to nothing in the distance,
    // where the first pass has already brought in the fog's own colour.
    return WritePass("Glow", "Always", "Blend One One ZWrite Off ColorMask RGB Fog { Color (0, 0, 0, 0) }\n" + content);
}

std::string WriteFixedFunctionGlow(Glow glow)
{
    switch (glow) {
    case Glow::None: break;
    // The mask's alpha scales _Color, and the result tints the main texture. Where the mask is 0
    // nothing is added.
    case Glow::SelfIllumination:
        return WriteGlowPass(R"(
            Color [_Color]
            SetTexture [_Illum] { combine texture alpha * primary }
            SetTexture [_MainTex] { combine texture * previous })");
    // The main texture's alpha weighs the reflection, as it does in the version with programs, but
    // a relief has no effect here.
    case Glow::Reflection:
        return WriteGlowPass(R"(
            Color [_ReflectColor]
            SetTexture [_MainTex] { combine texture alpha * primary }
            SetTexture [_Cube] { combine texture * previous Matrix [_Reflection] })");
    // The lightmap is the first stage, so the second set of coordinates is bound to texcoord0 and
    // the ordinary set to texcoord1. Swapping the stages means swapping the bindings.
    case Glow::Lightmap:
        return WriteGlowPass(R"(
            BindChannels { Bind "vertex", vertex Bind "texcoord1", texcoord0 Bind "texcoord", texcoord1 }
            Color [_Color]
            SetTexture [_LightMap] { combine texture * primary }
            SetTexture [_MainTex] { combine texture * previous })");
    }
    // No glow gives empty text, which callers can append without asking.
    return {};
}

std::string WriteBestPasses(const Surface& surface)
{
    // The ambient colour is there only for an object's first pass, and exactly one of these two is drawn.
    std::string text = HasPixelLights(surface)
                           ? WriteAmbientPass(surface) + WritePass("VertexLights", "Vertex", WriteVertexLights(surface))
                           : WriteSolePass(surface);
    if (HasPixelLights(surface))
        text += WritePixelLightPass(surface);
    // Reflection is the one glow with a program, which lets it follow the relief.
    text += surface.glow == Glow::Reflection ? WriteGlowPass(WritePrograms(ShadeReflection(surface)))
                                             : WriteFixedFunctionGlow(surface.glow);
    // A cutout hands its cutoff to the shadow passes, so that its shadow has holes like the
    // surface. Opaque surfaces pass no coverage.
    switch (surface.opacity) {
    case Opacity::Opaque: return text + WriteShadowPasses({});
    case Opacity::Cutout: return text + WriteShadowPasses(AlphaAbove(Float("_Cutoff")));
    case Opacity::Transparent: break;
    }
    return text;
}

} // namespace

std::string WriteSurfaceShader(const Surface& surface)
{
    const std::string tags = GetRules(surface.opacity).tags + "\n";
    const std::string simplePasses = WriteSolePass(surface) + WriteFixedFunctionGlow(surface.glow);
    // The engine takes the first subshader that the device can run, so the one with programs has
    // to come first.
    return WriteProperties(surface) + "SubShader { " + tags + WriteBestPasses(surface) + "}\n" + //
           "SubShader { " + tags + simplePasses + "}\n";
}

} // namespace Vorna::ShaderSources
