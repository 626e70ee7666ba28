/*
 * Writes the ShaderLab text of terrain shaders, whose ground is blended from four splat textures
 * or drawn from one base map. The lighting and the shader kind travel together as a Ground, which
 * decides the properties, passes and blending. The lightmap, ambient and pixel-light passes start
 * from the same albedo and differ in the light they multiply it by. Further splats are summed onto
 * the first pass by add passes, so a change to how one kind fades or blends has to be matched in
 * the other. A subshader without programs follows as the fallback.
 */
#include "BuiltinResources/Shaders/TerrainShaders.h"

#include "BuiltinResources/Shaders/Inputs.h"
#include "BuiltinResources/Shaders/Lights.h"
#include "BuiltinResources/Shaders/Shadows.h"
#include "Tools/ShaderEmitter/Programs.h"

namespace Vorna::ShaderSources {
namespace {

// The red default of the control texture puts the weight on _Splat0.
constexpr const char* kSplatProperties = R"-(
    _Control ("Control (RGBA)", 2D) = "red" {}
    _Splat3 ("Layer 3 (A)", 2D) = "white" {}
    _Splat2 ("Layer 2 (B)", 2D) = "white" {}
    _Splat1 ("Layer 1 (G)", 2D) = "white" {}
    _Splat0 ("Layer 0 (R)", 2D) = "white" {}
)-";
constexpr const char* kBaseMapProperty = R"-(_BaseMap ("Base Map (RGB)", 2D) = "white" {})-";
// White: a terrain drawn lightmapped before it has a lightmap shows its ground unshaded, not black.
constexpr const char* kLightMapProperty = R"-(_LightMap ("Lightmap (RGB)", 2D) = "white" {})-";
// With z and w at 0 the base map's share comes out as 0, so by default the splats show at any
// distance.
constexpr const char* kFadeProperty = R"-(_RealtimeFade ("Base Map Fade", Vector) = (1, 0, 0, 0))-";

// The queue places the terrain ahead of ordinary geometry. The splat count matches the four layers
// that one pass blends.
constexpr const char* kSplatTags = R"(Tags { "SplatCount" = "4" "Queue" = "Geometry-100" "RenderType" = "Opaque" })";
constexpr const char* kBaseMapTags = R"(Tags { "Queue" = "Geometry-100" "RenderType" = "Opaque" })";

/// Add passes sum onto what the first one drew, so in fog they must add nothing.
constexpr const char* kAddState = "Blend One One ZWrite Off Fog { Color (0, 0, 0, 0) }";
constexpr const char* kFirstLightState = "Blend AppSrcAdd AppDstAdd ZWrite App Fog { Color [_AddFog] }";

struct Ground {
    TerrainLighting lighting;
    SplatShaderKind kind;
};

Value TerrainCoordinates()
{
    return Interpolate(Input(Attribute::TexCoord0));
}

Value Tiled(const Value& coordinates, std::string_view texture)
{
    // The scale is in xy and the offset in zw: a tiling of (10, 10, 0, 0.5) takes (0.2, 0.3) to
    // (2, 3.5). It is applied at the fragment, so the textures can share one interpolated pair of
    // coordinates.
    const Value tiling = Vector(std::string(texture) + "_ST");
    return coordinates * tiling["xy"] + tiling["zw"];
}

Value SampleOver(std::string_view texture, const Value& coordinates)
{
    return Sample({std::string(texture)}, Tiled(coordinates, texture))["xyz"];
}

/// The four splats weighed by the control texture's red, green, blue and alpha.
Value BlendSplats(const Value& coordinates)
{
    const Value control = Sample({"_Control"}, Tiled(coordinates, "_Control"));
    constexpr std::string_view kChannels[] = {"x", "y", "z", "w"};
    // The weights are not normalised. The ground has its proper brightness if they sum to 1 over
    // the control textures of the first and the add passes together.
    Value sum = control[kChannels[0]] * SampleOver("_Splat0", coordinates);
    for (int layer = 1; layer < 4; ++layer)
        sum = sum + control[kChannels[layer]] * SampleOver("_Splat" + std::to_string(layer), coordinates);
    return sum;
}

/// 0 up to 80 % of the base-map distance, 1 from the distance on.
Value BaseMapShare()
{
    const Value fade = Vector("_RealtimeFade");
    // For a distance of 100, z is 0.05 and w is -4: a depth of 80 gives 0, 90 gives 0.5 and 100
    // gives 1. Clamping waits for the fragment, since clamped values at the corners of a large
    // triangle would shift the fade.
    return Saturate(Interpolate(EyeDepth() * fade["z"] + fade["w"]));
}

/// The colour of the ground before light falls on it. Far away, real-time splats give way to the base map: the first
/// pass fades to it and the add passes fade out.
Value Albedo(const Ground& ground)
{
    const Value coordinates = TerrainCoordinates();
    if (ground.kind == SplatShaderKind::BaseMap)
        return SampleOver("_BaseMap", coordinates);
    const Value splats = BlendSplats(coordinates);
    // Lightmapped and vertex-lit splats do not fade, and so their properties leave out
    // _RealtimeFade.
    if (ground.lighting != TerrainLighting::Realtime)
        return splats;
    const Value share = BaseMapShare();
    // At a share of 0.25 the first pass gives 3/4 of its splats and 1/4 of the base map, and an
    // add pass 3/4 of its splats. The sum is 3/4 of all the splats and 1/4 of the base map, so the
    // brightness holds.
    if (ground.kind == SplatShaderKind::FirstPass)
        return Lerp(splats, SampleOver("_BaseMap", coordinates), share);
    return splats * (1 - share);
}

Value Opaque(const Value& color)
{
    return Join({color, 1});
}

std::string WritePass(std::string_view lightMode, std::string_view state, const std::string& programs)
{
    return "Pass { Tags { \"LightMode\" = \"" + std::string(lightMode) + "\" }\n" + std::string(state) + "\n" +
           programs + "}\n";
}

std::string WriteAmbientPass(const Ground& ground)
{
    // Add passes multiply their own splats by the ambient light as well, for the first pass lights
    // no more than its own four.
    const Value ambient = Albedo(ground) * Vector("_PPLAmbient")["xyz"] * 2;
    return WritePass("PixelOrNone", ground.kind == SplatShaderKind::AddPass ? kAddState : "",
                     WritePrograms(Shading{Opaque(ambient)}));
}

std::string WritePixelLightPass(const Ground& ground)
{
    const Value normal = Input(Attribute::Normal);
    // Vertex-lit ground takes just the angle to the light at the vertices; falloff and cookie
    // still come per fragment. Otherwise the directions are normalised again, because
    // interpolation shortens them: halfway between two unit vectors at right angles the length is
    // about 0.71.
    const Value facing =
        ground.lighting == TerrainLighting::VertexLit
            ? Interpolate(Max(Dot(normal, Normalize(ObjectSpaceToLight())), 0))
            : Saturate(Dot(Normalize(Interpolate(normal)), Normalize(Interpolate(ObjectSpaceToLight()))));
    const Value diffuse = Albedo(ground) * Vector("_ModelLightColor0")["xyz"] * facing;
    std::vector<Variant> variants;
    // Shadows are received by real-time ground alone. The condition for writing shadow passes
    // depends on the same lighting.
    for (const auto& [keywords, strength] : ListLightVariants(ground.lighting == TerrainLighting::Realtime))
        variants.push_back({keywords, {Opaque(diffuse * (strength * 2))}});
    const std::string state = std::string(ground.kind == SplatShaderKind::AddPass ? kAddState : kFirstLightState);
    return WritePass("Pixel", state + " ColorMask RGB", WritePrograms(variants));
}

std::string WriteLightmapPass(const Ground& ground)
{
    // The lightmap already holds the light, so this is the one lit pass, and its product is not
    // doubled. The lightmap shares the ground's coordinates but has its own tiling.
    const Value lit = Albedo(ground) * SampleOver("_LightMap", TerrainCoordinates());
    return WritePass("Always", ground.kind == SplatShaderKind::AddPass ? kAddState : "",
                     WritePrograms(Shading{Opaque(lit)}));
}

std::string WriteProperties(const Ground& ground)
{
    std::string text = "Properties {\n";
    if (ground.kind != SplatShaderKind::BaseMap)
        text += kSplatProperties;
    // Add passes read no base map, neither in their albedo nor in the fallback. The first pass
    // needs it for both.
    if (ground.kind != SplatShaderKind::AddPass)
        text += std::string(kBaseMapProperty) + "\n";
    if (ground.lighting == TerrainLighting::Lightmap)
        text += std::string(kLightMapProperty) + "\n";
    // Follows the case in which the albedo reads the fade: real-time splats, but not the base map
    // itself.
    if (ground.lighting == TerrainLighting::Realtime && ground.kind != SplatShaderKind::BaseMap)
        text += std::string(kFadeProperty) + "\n";
    return text + "}\n";
}

std::string WriteBestSubShader(const Ground& ground)
{
    std::string passes;
    if (ground.lighting == TerrainLighting::Lightmap) {
        passes = WriteLightmapPass(ground);
    } else {
        passes = WriteAmbientPass(ground) + WritePixelLightPass(ground);
        // An add pass covers the same ground as the first, so shadow passes there would only draw
        // the same shapes again.
        if (ground.lighting == TerrainLighting::Realtime && ground.kind != SplatShaderKind::AddPass)
            passes += WriteShadowPasses({});
    }
    return "SubShader {\n" + std::string(ground.kind == SplatShaderKind::BaseMap ? kBaseMapTags : kSplatTags) + "\n" +
           passes + "}\n";
}

/// Without programs the base map is drawn in one pass, and, lacking the splat count, stands in for every splat pass;
/// the add passes then leave the ground as it is.
std::string WriteFallbackSubShader(const Ground& ground)
{
    // Zero times the source plus one times the target keeps the target as it is. The lightmapped
    // pass is not doubled, in keeping with the one that uses programs; the vertex-lit one is.
    const char* pass =
        ground.kind == SplatShaderKind::AddPass ? "Pass { Blend Zero One ZWrite Off }"
        : ground.lighting == TerrainLighting::Lightmap
            ? R"(Pass { SetTexture [_LightMap] { combine texture } SetTexture [_BaseMap] { combine texture * previous } })"
            : R"(Pass { Tags { "LightMode" = "Always" } Lighting On Material { Ambient (1, 1, 1, 1) Diffuse (1, 1, 1, 1) }
                                  SetTexture [_BaseMap] { combine texture * primary double } })";
    return "SubShader {\n" + std::string(kBaseMapTags) + "\n" + pass + "\n}\n";
}

} // namespace

std::string WriteSplatShader(TerrainLighting lighting, SplatShaderKind kind)
{
    const Ground ground{lighting, kind};
    // The subshader with programs goes first, as the engine uses the first one that the device
    // supports.
    return WriteProperties(ground) + WriteBestSubShader(ground) + WriteFallbackSubShader(ground);
}

} // namespace Vorna::ShaderSources
