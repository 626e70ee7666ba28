/*
 * Builds and caches the materials that draw a terrain's ground. Both getters start in
 * `LoadShaders`, which finds the mode's cache slot and, once, its shaders. `GetSplatMaterials`
 * then walks the splats in groups of four: `PreparePass` makes or refreshes the group's material,
 * and the loop sets its control map, textures and tiling again on every call. The base-map
 * material is kept instead for as long as its texture resolves. `Cleanup` destroys the materials
 * but keeps the shaders found, so a later call can rebuild.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr HideFlags kOwnedMaterialFlags = HideFlags::HideAndDontSave;

// One row per lighting mode. `LoadShaders` indexes the table with the mode's stored value, so the
// rows must stay in the order vertex-lit, lightmap, real-time.
struct ModeShaderNames {
    const char* baseMap;
    const char* firstPass;
    const char* addPass;
};

// The capital of "VertexLit-BaseMap" differs from its siblings in every game that names these shaders.
constexpr ModeShaderNames kShaderNames[SplatMaterials::kModeCount] = {
    {"Hidden/TerrainEngine/Splatmap/VertexLit-BaseMap", "Hidden/TerrainEngine/Splatmap/Vertexlit-FirstPass",
     "Hidden/TerrainEngine/Splatmap/Vertexlit-AddPass"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-BaseMap", "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
     "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"},
    {"Hidden/TerrainEngine/Splatmap/Realtime-BaseMap", "Hidden/TerrainEngine/Splatmap/Realtime-FirstPass",
     "Hidden/TerrainEngine/Splatmap/Realtime-AddPass"},
};

/// The real-time passes fade to the base map from this share of the base-map distance on.
constexpr float kFadeStart = 0.8f;

// The name is built on the first call and reused after, as in the functions below, so drawing does
// not look the string up again.
const FastPropertyName& BaseMapProperty()
{
    static const FastPropertyName kName("_BaseMap");
    return kName;
}

const FastPropertyName& LightMapProperty()
{
    static const FastPropertyName kName("_LightMap");
    return kName;
}

const FastPropertyName& FadeProperty()
{
    static const FastPropertyName kName("_RealtimeFade");
    return kName;
}

const FastPropertyName& ControlProperty()
{
    static const FastPropertyName kName("_Control");
    return kName;
}

// `layer` must be 0 to 3 and is not checked; the caller passes the splat's place within its pass.
const FastPropertyName& SplatProperty(int32_t layer)
{
    static const FastPropertyName kNames[] = {FastPropertyName("_Splat0"), FastPropertyName("_Splat1"),
                                              FastPropertyName("_Splat2"), FastPropertyName("_Splat3")};
    return kNames[layer];
}

/// (1, 1 / d, 1 / (d - 0.8 d), -0.8 d / (d - 0.8 d)): with the eye depth z, z * .z + .w runs from 0 at 80 % of the
/// distance to 1 at the distance.
ColorRGBA RealtimeFade(float distance)
{
    // For a distance of 1000, start is 800 and span 200, which gives .z = 0.005 and .w = -4; at
    // eye depth 900 the fade is 4.5 - 4 = 0.5.
    const float start = kFadeStart * distance;
    const float span = distance - start;
    return {1, 1 / distance, 1 / span, -start / span};
}

// The lighting modes by their stored values.
constexpr int32_t kVertexLitMode = 0;
constexpr int32_t kRealtimeMode = 2;

// Any value but vertex-lit counts as lightmapped, even one outside the three modes, so call it
// only after `LoadShaders` has accepted the mode.
bool HasLightmap(TerrainLightingMode mode)
{
    return static_cast<int32_t>(mode) != kVertexLitMode;
}

// Null when the shader reference resolves to nothing. The callers leave their slot null then, so
// the next request tries again with the same reference.
Material* CreateOwnedMaterial(PPtr<Shader> shader)
{
    Shader* found = shader.Get();
    return found ? Material::CreateMaterial(*found, kOwnedMaterialFlags) : nullptr;
}

} // namespace

// The range check comes before the table and the cache are indexed. The loaded flag is set whether
// or not the names were found, so a missing shader is searched for once and not on each call.
SplatMaterials::ModeMaterials* SplatMaterials::LoadShaders(TerrainLightingMode mode)
{
    const int32_t index = static_cast<int32_t>(mode);
    if (index < 0 || index >= kModeCount)
        return nullptr;
    ModeMaterials& materials = m_Modes[index];
    if (!materials.shadersLoaded) {
        const ScriptMapper& shaders = GetScriptMapper();
        materials.baseMapShader = shaders.FindShader(kShaderNames[index].baseMap);
        materials.firstPassShader = shaders.FindShader(kShaderNames[index].firstPass);
        materials.addPassShader = shaders.FindShader(kShaderNames[index].addPass);
        materials.shadersLoaded = true;
    }
    return &materials;
}

Material* SplatMaterials::GetBaseMapMaterial(TerrainLightingMode mode)
{
    ModeMaterials* materials = LoadShaders(mode);
    TerrainData* data = m_TerrainData;
    if (!materials || !data)
        return nullptr;
    if (Material* cached = materials->baseMapMaterial) {
        // A cached material counts only while its base map still resolves. One built before the
        // base map was computed, or whose base map has since been destroyed, is thrown away and
        // built again with the current texture.
        if (cached->GetTexture(BaseMapProperty()))
            return cached;
        DestroyObject(cached);
    }
    Material* material = CreateOwnedMaterial(materials->baseMapShader);
    // Stored before the null check, so that a failed rebuild leaves null in the slot and not a
    // reference to the material just destroyed.
    materials->baseMapMaterial = material;
    if (!material)
        return nullptr;
    material->SetTexture(BaseMapProperty(), data->GetSplatDatabase().GetBaseMap());
    if (HasLightmap(mode))
        material->SetTexture(LightMapProperty(), data->GetLightmap());
    return material;
}

// Pass 0 lays down the first four splats with the first-pass shader, and each later pass uses the
// add-pass shader. Null when the material cannot be made.
Material* SplatMaterials::PreparePass(ModeMaterials& materials, TerrainLightingMode mode, int32_t pass,
                                      const TerrainData& data)
{
    Material* material = materials.passes[pass];
    if (!material) {
        material = CreateOwnedMaterial(pass == 0 ? materials.firstPassShader : materials.addPassShader);
        if (!material)
            return nullptr;
        // Each pass gets its own place in the queue, so the add passes follow the first: from a
        // shader queue of 2000, pass 3 draws at 2003. This happens at creation only, so the offset
        // is not added again on later calls.
        material->SetCustomRenderQueue(material->GetRenderQueue() + pass);
        materials.passes[pass] = material;
    }
    // Set on every call, since the lightmap and the base map can be replaced while the pass
    // material lives on.
    if (HasLightmap(mode))
        material->SetTexture(LightMapProperty(), data.GetLightmap());
    if (material->HasProperty(BaseMapProperty()))
        material->SetTexture(BaseMapProperty(), data.GetSplatDatabase().GetBaseMap());
    return material;
}

// The span looks into the mode's own `resolved` array: the next call for the same mode rewrites
// it, and `Cleanup` clears it. It is empty for an unknown mode, without data, or when the first
// pass has no material.
std::span<Material* const> SplatMaterials::GetSplatMaterials(TerrainLightingMode mode, float baseMapDistance)
{
    ModeMaterials* materials = LoadShaders(mode);
    const TerrainData* data = m_TerrainData;
    if (!materials || !data)
        return {};
    const SplatDatabase& splats = data->GetSplatDatabase();
    const std::vector<SplatPrototype>& prototypes = splats.GetSplatPrototypes();
    const int32_t splatCount = splats.GetDepth();
    const Vector3f size = data->GetHeightmap().GetSize();
    const bool fades = static_cast<int32_t>(mode) == kRealtimeMode;
    const ColorRGBA fade = RealtimeFade(baseMapDistance);

    // Beyond the last slot no splat is drawn, rather than one written past the slots.
    const int32_t layers = std::min(std::max(splatCount, 1), kMaxPasses * SplatDatabase::kLayersPerAlphamap);
    int32_t passCount = 0;
    Material* material = nullptr;
    // With six splats, i = 0 to 3 go to pass 0 and i = 4 and 5 to layers 0 and 1 of pass 1, so two
    // passes come back. With 200 splats the loop ends after i = 127, the last layer of pass 31.
    for (int32_t i = 0; i < layers; ++i) {
        const int32_t pass = i / SplatDatabase::kLayersPerAlphamap;
        const int32_t layer = i - pass * SplatDatabase::kLayersPerAlphamap;
        if (layer == 0) {
            material = PreparePass(*materials, mode, pass, *data);
            // Passes prepared before the failure are still returned, as `passCount` has counted
            // them already.
            if (!material)
                break;
            materials->resolved[pass] = material;
            passCount = pass + 1;
            if (fades)
                material->SetColor(FadeProperty(), fade);
            // A fallback shader draws one pass from the base map, and takes no splats.
            if (material->GetTag("SplatCount", false, "") != "4")
                break;
            // Alphamaps hold four layers each, like the passes, so the pass number is also the
            // alphamap's index.
            material->SetTexture(ControlProperty(), splatCount > 0 ? splats.GetAlphamapTexture(pass) : nullptr);
        }
        if (i < splatCount) {
            const SplatPrototype& splat = prototypes[i];
            material->SetTexture(SplatProperty(layer), splat.texture);
            // The scale is the number of repeats across the terrain: 600 units at a tile size of
            // 15 repeat 40 times. The tile size's y runs along the world's z.
            material->SetTextureScale(SplatProperty(layer),
                                      Vector2f(size.x / splat.tileSize.x, size.z / splat.tileSize.y));
        } else {
            // Reached only without splats, when `layers` is raised to 1 so that the ground still
            // gets its first pass.
            material->SetTexture(SplatProperty(layer), nullptr);
        }
    }
    // Cut to this call's count, because the slots behind it may still hold pointers from a call
    // that had more passes.
    return std::span(materials->resolved).first(passCount);
}

// May run more than once, and the destructor runs it last. The references are nulled so that the
// getters build new materials, and `resolved` is emptied so that no pointer to a destroyed
// material stays behind.
void SplatMaterials::Cleanup()
{
    for (ModeMaterials& materials : m_Modes) {
        DestroyObject(materials.baseMapMaterial.Get());
        materials.baseMapMaterial = nullptr;
        for (PPtr<Material>& pass : materials.passes) {
            DestroyObject(pass.Get());
            pass = nullptr;
        }
        materials.resolved = {};
    }
}

} // namespace Vorna
