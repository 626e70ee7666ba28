/*
 * Writes the bodies of the particle, flare, skybox and text shaders as fixed-function ShaderLab.
 * Particles and skies share a template each, whose gaps `FormatString` fills: particles from a row
 * of `kParticleStyles`, skies with their textures and passes. The flare and text shaders are
 * complete literals. The results lack the enclosing `Shader "name" { }`, which
 * `BuiltinShader::WriteText` puts around them.
 */
#include "BuiltinResources/Shaders/EffectShaders.h"

#include "Runtime/Utilities/Strings.h"

namespace Vorna::ShaderSources {
namespace {

// For the styles whose pass reads `_TintColor`. With a white vertex colour and a texel of 0.8, the
// default gives 0.5 * 0.8 * 2 = 0.8.
constexpr const char* kTint = R"-(_TintColor ("Tint Color", Color) = (0.5, 0.5, 0.5, 0.5))-";

// In fog each fades to the colour that its blending turns into no change.
constexpr ParticleStyle kParticleStyles[] = {
    {"Particle Add.shader", "Particles/Additive", kTint, R"(
        Blend SrcAlpha One Fog { Color (0, 0, 0, 0) }
        SetTexture [_MainTex] { constantColor [_TintColor] combine constant * primary }
        SetTexture [_MainTex] { combine texture * previous double })"},
    {"Particle AddMultiply.shader", "Particles/Additive Multiply", kTint, R"(
        Blend One OneMinusSrcAlpha Fog { Color (0, 0, 0, 0) }
        SetTexture [_MainTex] { constantColor [_TintColor] combine constant * primary }
        SetTexture [_MainTex] { combine texture * previous double }
        SetTexture [_MainTex] { combine previous * previous alpha, one - texture * previous })"},
    {"Particle AddSmooth.shader", "Particles/Additive Smooth", "", R"(
        Blend One OneMinusSrcColor Fog { Color (0, 0, 0, 0) }
        SetTexture [_MainTex] { combine texture * primary }
        SetTexture [_MainTex] { combine previous * previous alpha, previous })"},
    {"Particle Alpha Blend.shader", "Particles/Alpha Blended", kTint, R"(
        Blend SrcAlpha OneMinusSrcAlpha
        SetTexture [_MainTex] { constantColor [_TintColor] combine constant * primary }
        SetTexture [_MainTex] { combine texture * previous double })"},
    {"Particle Multiply.shader", "Particles/Multiply", "", R"(
        Blend Zero SrcColor Fog { Color (1, 1, 1, 1) }
        SetTexture [_MainTex] { combine texture * primary }
        SetTexture [_MainTex] { constantColor (1, 1, 1, 1) combine previous lerp (previous) constant })"},
    {"Particle MultiplyDouble.shader", "Particles/Multiply Double", "", R"(
        Blend DstColor SrcColor Fog { Color (0.5, 0.5, 0.5, 0.5) }
        SetTexture [_MainTex] { combine texture * primary }
        SetTexture [_MainTex] { constantColor (0.5, 0.5, 0.5, 0.5) combine previous lerp (previous) constant })"},
    {"Particle Premultiply Blend.shader", "Particles/Premultiplied", "", R"(
        Blend One OneMinusSrcAlpha Fog { Color (0, 0, 0, 0) }
        SetTexture [_MainTex] { combine texture * primary }
        SetTexture [_MainTex] { combine previous * primary alpha, previous })"},
    {"Particle VertexLit Blended.shader", "Particles/VertexLit Blended",
     R"-(_Emission ("Emissive Color", Color) = (0, 0, 0, 0))-", R"(
        Blend SrcAlpha OneMinusSrcAlpha
        BindChannels { Bind "normal", normal }
        Lighting On ColorMaterial AmbientAndDiffuse Material { Emission [_Emission] }
        SetTexture [_MainTex] { combine texture * primary double, texture * primary })"},
};

// The first gap takes the style's properties and the second its pass, which must bring its own
// blending. Depth is not written, so particles do not hide each other, and the colour mask leaves
// the target's alpha as it was.
constexpr const char* kParticleShader = R"-(
    Properties { %s _MainTex ("Particle Texture", 2D) = "white" {} }
    SubShader {
        Tags { "RenderType" = "Transparent" "Queue" = "Transparent" "IgnoreProjector" = "True" }
        Cull Off ZWrite Off ColorMask RGB
        BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
        Pass { %s }
    }
)-";

// The first gap takes the texture properties, the second the passes. State outside the passes
// holds for all of them: `Color [_Tint]` is what they read as `primary` and double.
constexpr const char* kSkyboxShader = R"-(
    Properties { _Tint ("Tint Color", Color) = (0.5, 0.5, 0.5, 0.5) %s }
    SubShader {
        Tags { "RenderType" = "Background" "Queue" = "Background" "IgnoreProjector" = "True" }
        Cull Off Fog { Mode Off } Color [_Tint]
        %s
    }
)-";

} // namespace

// The span refers to a constant table, so it stays valid and its rows can be kept by address.
std::span<const ParticleStyle> GetParticleStyles()
{
    return kParticleStyles;
}

std::string WriteParticleShader(const ParticleStyle& style)
{
    // The arguments follow the order of the gaps; swapped, they would still compile.
    return FormatString(kParticleShader, style.properties, style.pass);
}

// Adds the texture to what is on the screen, whatever the depth there. The default texture is
// black, so a flare without one adds nothing.
std::string WriteFlareShader()
{
    return R"-(
        Properties { _MainTex ("Flare Texture", 2D) = "black" {} }
        SubShader {
            Tags { "RenderType" = "Overlay" "Queue" = "Overlay" "IgnoreProjector" = "True" }
            Blend One One ZTest Always ZWrite Off Cull Off ColorMask RGB Fog { Mode Off }
            BindChannels { Bind "vertex", vertex Bind "color", color Bind "texcoord", texcoord }
            Pass { SetTexture [_MainTex] { combine texture * primary } }
        }
    )-";
}

std::string WriteSixSidedSkyboxShader()
{
    // In the order in which the camera draws the faces.
    constexpr std::pair<const char*, const char*> kFaces[] = {
        {"Front", "+Z"}, {"Back", "-Z"}, {"Right", "+X"}, {"Left", "-X"}, {"Up", "+Y"}, {"Down", "-Y"},
    };
    // Both texts grow in the same loop, so that each pass finds the property it samples.
    std::string properties;
    std::string passes;
    for (const auto& [face, axis] : kFaces) {
        // The face fills two gaps and is passed twice: `_FrontTex ("Front (+Z)", 2D) = "white"
        // {}`.
        properties += FormatString("_%sTex (\"%s (%s)\", 2D) = \"white\" {}\n", face, face, axis);
        passes += FormatString("Pass { ZWrite Off SetTexture [_%sTex] { combine texture * primary double } }\n", face);
    }
    return FormatString(kSkyboxShader, properties.c_str(), passes.c_str());
}

// A cube map holds all the faces, so one texture and one pass replace six.
std::string WriteCubeSkyboxShader()
{
    return FormatString(kSkyboxShader, R"(_Tex ("Sky", Cube) = "" {})",
                        "Pass { ZWrite App SetTexture [_Tex] { combine texture * primary double } }");
}

std::string WriteFontShader()
{
    // No vertex colour is bound, so `primary` is `_Color` alone. The texture gives only alpha: 0.5
    // at a glyph's edge with a text alpha of 0.5 blends at 0.25.
    return R"-(
        Properties {
            _MainTex ("Font Texture", 2D) = "white" {}
            _Color ("Text Color", Color) = (1, 1, 1, 1)
        }
        SubShader {
            Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
            Lighting Off Cull Off ZTest Always ZWrite Off Fog { Mode Off }
            Blend SrcAlpha OneMinusSrcAlpha
            BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
            Pass { Color [_Color] SetTexture [_MainTex] { combine primary, texture alpha * primary } }
        }
    )-";
}

} // namespace Vorna::ShaderSources
