#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <array>
#include <cstdint>
#include <span>

namespace Vorna {

class Material;
class Shader;
class TerrainData;

/// Vertex-lit 0, lightmap 1, real-time 2; the renderer defines it.
enum class TerrainLightingMode : int32_t;

/// The materials that draw a terrain's splats, cached per lighting mode: one base-map material, and one splat pass for
/// every four splats. Each terrain renderer owns one. The materials are its own (hidden, never saved) and last until
/// `Cleanup` or its destruction; shaders are found by name the first time a mode is asked for. A mode outside the
/// three, or a missing shader, gives no material. Main thread only.
class SplatMaterials {
public:
    static constexpr int32_t kModeCount = 3;
    /// Splat passes per mode; splats beyond 4 x this many are not drawn.
    static constexpr int32_t kMaxPasses = 32;

    explicit SplatMaterials(PPtr<TerrainData> terrainData) : m_TerrainData(terrainData) {}
    ~SplatMaterials() { Cleanup(); }
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    /// Draws the pre-blended base map, for distant ground.
    Material* GetBaseMapMaterial(TerrainLightingMode mode);
    /// The passes that draw every splat, in order. The real-time passes fade to the base map between 80 % of
    /// `baseMapDistance` and all of it. A shader that cannot draw four splats a pass gives one pass, from the base map.
    std::span<Material* const> GetSplatMaterials(TerrainLightingMode mode, float baseMapDistance);
    void Cleanup();

private:
    struct ModeMaterials {
        bool shadersLoaded = false;
        PPtr<Shader> baseMapShader;
        PPtr<Shader> firstPassShader;
        PPtr<Shader> addPassShader;
        PPtr<Material> baseMapMaterial;
        std::array<PPtr<Material>, kMaxPasses> passes{};
        /// Resolved by `GetSplatMaterials`, for the caller to read.
        std::array<Material*, kMaxPasses> resolved{};
    };

    /// Null for a mode outside the three.
    ModeMaterials* LoadShaders(TerrainLightingMode mode);
    Material* PreparePass(ModeMaterials& materials, TerrainLightingMode mode, int32_t pass, const TerrainData& data);

    PPtr<TerrainData> m_TerrainData;
    std::array<ModeMaterials, kModeCount> m_Modes;
};

} // namespace Vorna
