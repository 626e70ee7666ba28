#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ShadeLang/MaterialPropertyBlock.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Utilities/NodePools.h"

#include <array>
#include <cstdint>
#include <span>

namespace Vorna {

class Camera;
class Light;
class Material;
class TerrainData;

/// Draws the detail objects (grass and small meshes) of one terrain tile for a camera. For each render mode it keeps
/// the patch meshes around the camera, generated once while their patch stays in range and aged out a frame after it
/// leaves, and hands the visible ones to the camera as one-frame renderers that share the properties driving waving
/// and billboarding.
///
/// The data is held by id: once it is gone the renderer draws nothing. Main thread.
class DetailRenderer {
public:
    static constexpr int32_t kRenderModeCount = 3;
    /// Soft vegetation draws with material m, hard with m + kRenderModeCount.
    static constexpr int32_t kMaterialCount = 2 * kRenderModeCount;

    /// One patch of one render mode.
    struct PatchRecord {
        PatchMesh mesh;
        bool visible = false;
        bool hasNoMesh = false; ///< Generation gave nothing.
        bool generated = false;
        int32_t lastUsedFrame = 0;
        int32_t x = 0, y = 0;
    };
    /// Keyed by x + y * patch count.
    using PatchCache = PooledMap<int32_t, PatchRecord>;

    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    /// Draws what lies within `detailDistance` of the camera, lit by the first lights that the device has room for.
    void Render(Camera& camera, std::span<Light* const> lights, float detailDistance, bool useLightmap, int32_t layer);
    /// Drops the meshes of patches whose counts changed; the caller then resets the dirty flags.
    void ReloadDirtyDetails();
    void ReloadAllDetails();
    /// Destroys the materials; the caches go with the renderer.
    void Dispose();

    const PatchCache& GetCache(int32_t renderMode) const { return m_Caches[static_cast<size_t>(renderMode)]; }
    Material* GetMaterial(int32_t index) const;
    float GetWavePhase() const { return m_WavePhase; }
    int32_t GetFrame() const { return m_Frame; }

private:
    void UpdateCaches(TerrainData& data, const Vector3f& cameraOffset, float detailDistance, const Camera& camera);
    void SubmitVisible(Camera& camera, const TerrainData& data, const Vector3f& cameraOffset, float maxDistanceSqr,
                       int32_t layer);
    void AgeCaches();

    std::array<PPtr<Material>, kMaterialCount> m_Materials;
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    bool m_UseLightmap = false;
    std::array<PatchCache, kRenderModeCount> m_Caches;
    /// The patches per side that the caches' keys count by; another count empties them.
    int32_t m_PatchCount = 0;
    Vector3f m_Position;
    int32_t m_Frame = 0;
    float m_WavePhase = 0;
    /// Filled again for each mode and copied into each of its draws; kept so that its memory is reused.
    MaterialPropertyBlock m_Properties;
};

} // namespace Vorna
