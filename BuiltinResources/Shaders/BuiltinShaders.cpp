/*
 * Builds the list of built-in shaders by expanding small tables. Each entry pairs a resource name
 * and a shader name with a function, and the body is written when `WriteText` calls that function.
 * What a function needs is therefore stored in it by value, since the loop variables are gone by
 * then. Surface shaders come from `kModels` crossed with `kFamilies`, and from `kLoners`; the
 * terrain's splats and details have tables of their own, and its trees are added one by one.
 */
#include "BuiltinResources/Shaders/BuiltinShaders.h"

#include "BuiltinResources/Shaders/DepthShaders.h"
#include "BuiltinResources/Shaders/DetailShaders.h"
#include "BuiltinResources/Shaders/EffectShaders.h"
#include "BuiltinResources/Shaders/Shadows.h"
#include "BuiltinResources/Shaders/SurfaceShader.h"
#include "BuiltinResources/Shaders/TerrainShaders.h"
#include "BuiltinResources/Shaders/TreeShaders.h"

namespace Vorna {
namespace {

using namespace ShaderSources;

// One surface shader. In `kModels` the names are endings that a family puts its prefixes before;
// in `kLoners` they are whole but for ".shader". Both names are stored because neither follows
// from the other: "Glossy" is found as "Specular".
struct Model {
    std::string_view resourceName;
    std::string_view name;
    // In `kModels` the family overwrites opacity and glow, so setting them there has no effect.
    Surface surface;
};

/// Every family has these.
constexpr Model kModels[] = {
    {"VertexLit", "VertexLit", {.lighting = Lighting::PerVertex, .isShiny = true}},
    {"Diffuse", "Diffuse", {}},
    {"Glossy", "Specular", {.isShiny = true}},
    {"Bumped", "Bumped Diffuse", {.relief = Relief::Bumps}},
    {"BumpSpec", "Bumped Specular", {.isShiny = true, .relief = Relief::Bumps}},
    {"Parallax", "Parallax Diffuse", {.relief = Relief::Parallax}},
    {"ParallaxSpec", "Parallax Specular", {.isShiny = true, .relief = Relief::Parallax}},
};

// What a group of models has in common. A default family has no prefixes, which is how
// `AddSurface` treats `kLoners`.
struct Family {
    std::string_view resourcePrefix;
    std::string_view prefix;
    Opacity opacity = Opacity::Opaque;
    Glow glow = Glow::None;
    // If false, the two models with `Relief::Parallax` are left out, which leaves five shaders of
    // seven.
    bool hasParallax = true;
};

// Crossed with `kModels`, these give 4 * 7 + 2 * 5 = 38 shaders. "Alpha-" and "BumpSpec" make
// "Alpha-BumpSpec.shader", found as "Transparent/Bumped Specular".
constexpr Family kFamilies[] = {
    {"Normal-", ""},
    {"Alpha-", "Transparent/", Opacity::Transparent},
    {"AlphaTest-", "Transparent/Cutout/", Opacity::Cutout, Glow::None, false},
    {"Illumin-", "Self-Illumin/", Opacity::Opaque, Glow::SelfIllumination},
    {"Reflect-", "Reflective/", Opacity::Opaque, Glow::Reflection},
    {"Lightmap-", "Lightmapped/", Opacity::Opaque, Glow::Lightmap, false},
};

// No family is applied to these, so a row must state its own glow and its full name.
constexpr Model kLoners[] = {
    {"Normal-DiffuseFast", "Diffuse Fast", {.lighting = Lighting::ShadedPerVertex}},
    {"Normal-DiffuseDetail", "Diffuse Detail", {.layer = Layer::Detail}},
    {"Decal", "Decal", {.layer = Layer::Decal}},
    {"Reflect-BumpNolight",
     "Reflective/Bumped Unlit",
     {.lighting = Lighting::None, .relief = Relief::Bumps, .glow = Glow::Reflection}},
    {"Reflect-BumpVertexLit",
     "Reflective/Bumped VertexLit",
     {.lighting = Lighting::PerVertex, .isShiny = true, .relief = Relief::Bumps, .glow = Glow::Reflection}},
};

// The names lack their folders, which `ListBuiltinShaders` puts in front. It unpacks the fields by
// position, so swapping the two names here would compile and swap them in the list.
struct SplatShader {
    std::string_view resourceName;
    std::string_view name;
    TerrainLighting lighting;
    SplatShaderKind kind;
};

// "VertexLit-BaseMap" is spelt unlike its two siblings wherever these are named.
constexpr SplatShader kSplatShaders[] = {
    {"BaseMapVertexLit", "VertexLit-BaseMap", TerrainLighting::VertexLit, SplatShaderKind::BaseMap},
    {"FirstPassVertexLit", "Vertexlit-FirstPass", TerrainLighting::VertexLit, SplatShaderKind::FirstPass},
    {"AddPassVertexLit", "Vertexlit-AddPass", TerrainLighting::VertexLit, SplatShaderKind::AddPass},
    {"BaseMapLightmap", "Lightmap-BaseMap", TerrainLighting::Lightmap, SplatShaderKind::BaseMap},
    {"FirstPassLightmap", "Lightmap-FirstPass", TerrainLighting::Lightmap, SplatShaderKind::FirstPass},
    {"AddPassLightmap", "Lightmap-AddPass", TerrainLighting::Lightmap, SplatShaderKind::AddPass},
    {"BaseMapRealtime", "Realtime-BaseMap", TerrainLighting::Realtime, SplatShaderKind::BaseMap},
    {"FirstPassRealtime", "Realtime-FirstPass", TerrainLighting::Realtime, SplatShaderKind::FirstPass},
    {"AddPassRealtime", "Realtime-AddPass", TerrainLighting::Realtime, SplatShaderKind::AddPass},
};

// Takes just the prefixes from the family. Its opacity and glow must already be in
// `model.surface`.
void AddSurface(std::vector<BuiltinShader>& shaders, const Model& model, const Family& family = {})
{
    // The views become strings first, as `+` does not join two views. `std::bind_front` keeps a
    // copy of the surface, so the model may be a temporary one.
    shaders.push_back({std::string(family.resourcePrefix) + std::string(model.resourceName) + ".shader",
                       std::string(family.prefix) + std::string(model.name),
                       std::bind_front(WriteSurfaceShader, model.surface)});
}

void AddTreeShaders(std::vector<BuiltinShader>& shaders)
{
    // Both lambdas return a function without parameters, as `writeBody` needs. The part is
    // captured by value, because the parameter no longer exists when the body is written.
    const auto tree = [](TreePart part) { return [part] { return WriteTreeShader(part); }; };
    const auto imposter = [](TreePart part) { return [part] { return WriteTreeImposterShader(part); }; };
    shaders.push_back(
        {"TerrainShaders/Trees/BillboardTree.shader", "Hidden/TerrainEngine/BillboardTree", WriteBillboardTreeShader});
    shaders.push_back({"TerrainShaders/Trees/SH-Tree Bark.shader", kBarkShaderName, tree(TreePart::Bark)});
    shaders.push_back(
        {"TerrainShaders/Trees/SH-Tree Bark rendertex.shader", kBarkImposterShaderName, imposter(TreePart::Bark)});
    shaders.push_back({"TerrainShaders/Trees/SH-Tree Leaves.shader", kLeavesShaderName, tree(TreePart::Leaves)});
    shaders.push_back({"TerrainShaders/Trees/SH-Tree Leaves rendertex.shader", kLeavesImposterShaderName,
                       imposter(TreePart::Leaves)});
    shaders.push_back(
        {"TerrainShaders/Vegetation-TwoPassUnlit.shader", "Nature/Vegetation Two Pass unlit", WriteTwoPassUnlitShader});
}

// Unpacked by position as well, with the folders added by `ListBuiltinShaders`.
struct DetailShader {
    std::string_view resourceName;
    std::string_view name;
    DetailKind kind;
};

constexpr DetailShader kDetailShaders[] = {
    {"VertexLit", "Vertexlit", DetailKind::VertexLit},
    {"WavingGrass", "WavingDoublePass", DetailKind::Waving},
    {"WavingGrassBillboard", "BillboardWavingDoublePass", DetailKind::WavingBillboard},
};

} // namespace

// Makes a new list on each call, so the caller owns what it gets.
std::vector<BuiltinShader> ListBuiltinShaders()
{
    std::vector<BuiltinShader> shaders = {
        {"Shadow-ScreenBlur.shader", "Hidden/Shadow-ScreenBlur", WriteShadowBlurShader},
        {"Camera-DepthTexture.shader", "Hidden/Camera-DepthTexture", WriteDepthShader},
        {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture", WriteDepthNormalShader},
        {"Flare.shader", "Flare", WriteFlareShader},
        {"skybox.shader", "Skybox", WriteSixSidedSkyboxShader},
        {"skybox cubed.shader", "Skybox Cubed", WriteCubeSkyboxShader},
        {"Font.shader", "GUI/Text Shader", WriteFontShader},
    };
    // The style is copied into the function. Its pointers lead to string literals, which last as
    // long as the program.
    for (const ParticleStyle& style : GetParticleStyles())
        shaders.push_back({style.resourceName, style.name, std::bind_front(WriteParticleShader, style)});
    for (const Model& model : kLoners)
        AddSurface(shaders, model);
    // The first row becomes "TerrainShaders/Splats/BaseMapVertexLit.shader", found as
    // "Hidden/TerrainEngine/Splatmap/VertexLit-BaseMap".
    for (const auto& [resourceName, name, lighting, kind] : kSplatShaders)
        shaders.push_back({"TerrainShaders/Splats/" + std::string(resourceName) + ".shader",
                           "Hidden/TerrainEngine/Splatmap/" + std::string(name),
                           std::bind_front(WriteSplatShader, lighting, kind)});
    for (const auto& [resourceName, name, kind] : kDetailShaders)
        shaders.push_back({"TerrainShaders/Details/" + std::string(resourceName) + ".shader",
                           "Hidden/TerrainEngine/Details/" + std::string(name),
                           std::bind_front(WriteDetailShader, kind)});
    AddTreeShaders(shaders);
    for (const Family& family : kFamilies) {
        // A copy, because the table is constant and the next family needs the model unchanged.
        for (Model model : kModels) {
            model.surface.opacity = family.opacity;
            model.surface.glow = family.glow;
            if (family.hasParallax || model.surface.relief != Relief::Parallax)
                AddSurface(shaders, model, family);
        }
    }
    return shaders;
}

} // namespace Vorna
