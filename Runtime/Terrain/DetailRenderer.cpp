/*
 * Each Render call makes one pass over the detail patches around a camera. It refreshes the wave
 * phase, materials and lights, then UpdateCaches generates missing meshes and decides what is
 * visible, SubmitVisible queues the records flagged visible, and AgeCaches erases the records this
 * call did not touch. The three steps share the per-mode caches and the frame stamp, so their
 * order matters. The reload methods only erase records; the next Render builds them again.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/ShadeLang/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

// Indexed by render mode, the number UpdateCaches casts to DetailPrototype::RenderMode, so the
// order here has to follow that enum.
constexpr std::array<const char*, DetailRenderer::kRenderModeCount> kShaderNames = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

/// Without soft vegetation, details are cut out at this alpha rather than blended.
constexpr float kHardCutoff = 0.375f;
// One bit for each plane: a count of 6 would give 63.
constexpr uint32_t kAllFrustumPlanes = (1u << kFrustumPlaneCount) - 1;

struct DetailProperties {
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName cutoff{"_Cutoff"};
    FastPropertyName maxDistanceSqr{"_maxDistanceSqr"};
    FastPropertyName cameraPosition{"_CameraPosition"};
    FastPropertyName waveAndDistance{"_WaveAndDistance"};
    FastPropertyName wavingTint{"_WavingTint"};
    FastPropertyName cameraRight{"_CameraRight"};
    FastPropertyName cameraUp{"_CameraUp"};
};

const DetailProperties& GetProperties()
{
    // Built on the first call rather than at program start, then shared by every renderer.
    static const DetailProperties kProperties;
    return kProperties;
}

// Works on a copy, so the mesh keeps its own bounds. Moving the centre is enough because the
// terrain is only translated.
AABB MoveBy(AABB bounds, const Vector3f& offset)
{
    bounds.m_Center += offset;
    return bounds;
}

/// The patches from `center - reach` to `center + reach` that lie on the map. A far camera, an endless distance or a
/// terrain of no size may put either end anywhere: the ends are found in a wider type, and what is no number counts
/// as 0.
struct PatchSpan {
    // Both ends are inclusive.
    int32_t low = 0, high = 0;
};
// With 16 patches over 160 units, a camera at 68 and a distance of 25, the centre is round(6.8) =
// 7 and the reach is ceil(2.5) + 1 = 4, which gives patches 3 to 11.
PatchSpan GetPatchSpan(float cameraOffset, float terrainSize, float detailDistance, int32_t patchCount)
{
    const float pc = static_cast<float>(patchCount);
    // Rounds half away from zero; both conversions saturate.
    const int64_t center = TruncateToInt(std::round(cameraOffset * pc / terrainSize));
    // The extra patch makes up for rounding the centre: a camera at 6.8 stands in patch 6 but
    // counts from 7.
    const int64_t reach = int64_t{TruncateToInt(std::ceil(pc * detailDistance / terrainSize))} + 1;
    const int64_t last = patchCount - 1;
    return {static_cast<int32_t>(std::clamp<int64_t>(center - reach, 0, last)),
            static_cast<int32_t>(std::clamp<int64_t>(center + reach, 0, last))};
}

} // namespace

DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position)
    : m_TerrainData(terrainData), m_Position(position)
{
    const ScriptMapper& shaders = GetScriptMapper();
    // Slots 0 to 2 and 3 to 5 run through the same three shaders; only the second set gets the
    // hard cutoff.
    for (int32_t i = 0; i < kMaterialCount; ++i) {
        Shader* shader = shaders.FindShader(kShaderNames[static_cast<size_t>(i % kRenderModeCount)]);
        // The slot stays null. Render passes over it when setting the texture, and a null slot 0
        // stops UpdateCaches from handling mode 0.
        if (!shader)
            continue;
        Material* material = Material::CreateMaterial(*shader, HideFlags::HideAndDontSave);
        if (i >= kRenderModeCount)
            material->SetFloat(GetProperties().cutoff, kHardCutoff);
        m_Materials[static_cast<size_t>(i)] = material;
    }
}

DetailRenderer::~DetailRenderer()
{
    // A renderer that a finalizer deletes was never disposed.
    Dispose();
}

Material* DetailRenderer::GetMaterial(int32_t index) const
{
    return m_Materials[static_cast<size_t>(index)];
}

void DetailRenderer::Dispose()
{
    // Clearing each slot keeps a second call, such as the destructor's after an explicit Dispose,
    // from reaching a destroyed material.
    for (PPtr<Material>& material : m_Materials) {
        DestroyObject(material.Get());
        material = nullptr;
    }
}

void DetailRenderer::ReloadAllDetails()
{
    for (PatchCache& cache : m_Caches)
        cache.clear();
}

void DetailRenderer::ReloadDirtyDetails()
{
    const TerrainData* data = m_TerrainData;
    if (!data)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    // Records that came out without a mesh are erased too, so a patch that has gained details gets
    // a new attempt.
    for (PatchCache& cache : m_Caches)
        std::erase_if(cache, [&](const auto& entry) { return details.IsPatchDirty(entry.second.x, entry.second.y); });
}

void DetailRenderer::Render(Camera& camera, std::span<Light* const> lights, float detailDistance, bool useLightmap,
                            int32_t layer)
{
    // A renderer whose data is gone draws nothing, and keeps its caches as they are.
    TerrainData* data = m_TerrainData;
    if (!data)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    // The phase stands still while the world is not playing. A delta of 0.02 at strength 0.5 adds
    // 0.0005.
    m_WavePhase += IsWorldPlaying() ? GetTimeManager().GetDeltaTime() * details.GetWavingGrassStrength() * 0.05f : 0;
    // Counts the calls that get this far, not engine frames: a record is current when this very
    // call has stamped it.
    ++m_Frame;
    m_TerrainSize = data->GetHeightmap().GetSize();
    // Without patches, GetPatchSpan would clamp between 0 and -1, which std::clamp does not allow.
    if (details.GetPatchCount() == 0)
        return;

    // Done before the atlas is read and meshes are generated, so that both follow the current
    // prototypes.
    details.UpdateDetailPrototypesIfDirty();
    // Soft and hard materials alike, so a change of the vegetation setting needs no further work.
    for (const PPtr<Material>& material : m_Materials) {
        if (Material* found = material)
            found->SetTexture(GetProperties().mainTex, details.GetAtlasTexture());
    }

    // Relative to the terrain's position, the space in which the mesh bounds are measured.
    const Vector3f cameraOffset = camera.GetPosition() - m_Position;
    // The flag goes into mesh generation, so meshes made with the other setting cannot be kept.
    if (useLightmap != m_UseLightmap) {
        ReloadAllDetails();
        m_UseLightmap = useLightmap;
    }
    // A new detail resolution tells no user: the keys of the old patches would name others now.
    if (details.GetPatchCount() != m_PatchCount) {
        // Key 35 is patch (3, 2) at 16 patches a side, but (3, 1) at 32.
        ReloadAllDetails();
        m_PatchCount = details.GetPatchCount();
    }
    UpdateCaches(*data, cameraOffset, detailDistance, camera);

    DisableVertexLights();
    GetGfxDevice().SetAmbient(GetRenderSettings().GetAmbientLight() * 0.5f);
    // Taking more than the span holds would be undefined, hence the minimum.
    const size_t lightCount = std::min(lights.size(), static_cast<size_t>(GetGraphicsCaps().maxLights));
    // Null lights use up no index, so the device's lights stay consecutive.
    int32_t lightIndex = 0;
    for (Light* light : lights.first(lightCount)) {
        if (light)
            light->SetupVertexLight(lightIndex++, 1);
    }

    SubmitVisible(camera, *data, cameraOffset, detailDistance * detailDistance, layer);
    AgeCaches();
}

void DetailRenderer::UpdateCaches(TerrainData& data, const Vector3f& cameraOffset, float detailDistance,
                                  const Camera& camera)
{
    DetailDatabase& details = data.GetDetailDatabase();
    const int32_t patchCount = details.GetPatchCount();
    const PatchSpan xs = GetPatchSpan(cameraOffset.x, m_TerrainSize.x, detailDistance, patchCount);
    const PatchSpan zs = GetPatchSpan(cameraOffset.z, m_TerrainSize.z, detailDistance, patchCount);
    const float maxDistanceSqr = detailDistance * detailDistance;
    const FrustumPlanes planes = ExtractProjectionPlanes(camera.GetWorldToClipMatrix());

    // Stands for the hard variant as well, which is made from the same shader.
    const Material* billboardMaterial = m_Materials[0];
    Shader* billboardShader = billboardMaterial ? billboardMaterial->GetShader() : nullptr;
    const bool billboards = billboardShader && billboardShader->IsSupported();

    for (int32_t z = zs.low; z <= zs.high; ++z) {
        for (int32_t x = xs.low; x <= xs.high; ++x) {
            // An empty patch is not stamped, so a record left from when it had details is erased
            // at the end of this call.
            if (details.IsPatchEmpty(x, z))
                continue;
            for (int32_t mode = billboards ? 0 : 1; mode < kRenderModeCount; ++mode) {
                // A patch seen for the first time gets a default record here, with `generated`
                // still false.
                PatchRecord& record = m_Caches[static_cast<size_t>(mode)][x + z * patchCount];
                if (!record.generated) {
                    record.x = x;
                    record.y = z;
                    record.mesh.Reset(details.GenerateDetailMesh(x, z, m_TerrainSize, m_UseLightmap,
                                                                 static_cast<DetailPrototype::RenderMode>(mode)));
                    record.hasNoMesh = !record.mesh;
                    // Set even when no mesh came out; otherwise a patch with nothing for this mode
                    // would be generated again on every call.
                    record.generated = true;
                }
                // Stamped before the visibility test, so patches in range but out of view keep
                // their meshes and turning the camera regenerates nothing.
                record.lastUsedFrame = m_Frame;
                const Mesh* mesh = record.mesh.Get();
                if (!mesh) {
                    record.visible = false;
                    continue;
                }
                const AABB& bounds = mesh->GetBounds();
                // The distance is tested in terrain space, but the planes are in world space, so
                // only the second test moves the bounds.
                record.visible = CalculateSqrDistance(cameraOffset, bounds) <= maxDistanceSqr &&
                                 IntersectAABBPlaneBounds(MoveBy(bounds, m_Position), planes, kAllFrustumPlanes);
            }
        }
    }
}

void DetailRenderer::SubmitVisible(Camera& camera, const TerrainData& data, const Vector3f& cameraOffset,
                                   float maxDistanceSqr, int32_t layer)
{
    const DetailDatabase& details = data.GetDetailDatabase();
    const DetailProperties& names = GetProperties();

    // The billboards' axes: up is the world's up as seen by the camera, without its tilt towards the view.
    Vector3f up(0, 1, 0), right(1, 0, 0);
    if (const Transform* transform = camera.QueryComponent<Transform>()) {
        // Dropping z in camera space leaves the part of the world's up that lies in the view
        // plane. For a camera pitched by 30 degrees about (0, 0.87, 0) remains, which normalises
        // to the camera's own up. Looking straight up or down leaves almost nothing, hence the
        // safe normalisation.
        Vector3f viewUp = transform->InverseTransformDirection(Vector3f(0, 1, 0));
        viewUp.z = 0;
        up = NormalizeSafe(transform->TransformDirection(viewUp));
        // For an unrotated camera this is (0, 0, -1) x (0, 1, 0) = (1, 0, 0), the same as the
        // default.
        right = NormalizeSafe(Cross(transform->TransformDirection(Vector3f(0, 0, -1)), up));
    }

    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    const bool soft = GetQualitySettings().GetCurrent().softVegetation;
    const ColorRGBA& tint = details.GetWavingGrassTint();

    MaterialPropertyBlock& block = m_Properties;
    for (int32_t mode = 0; mode < kRenderModeCount; ++mode) {
        const PPtr<Material> material = m_Materials[static_cast<size_t>(soft ? mode : mode + kRenderModeCount)];
        // The block is reused, so the previous mode's values have to go before new ones are added.
        block.Clear();
        block.AddFloat(names.maxDistanceSqr, maxDistanceSqr);
        // In terrain space, like the mesh vertices before the matrix is applied.
        block.AddVector(names.cameraPosition, Vector4f(cameraOffset, 1));
        block.AddVector(names.waveAndDistance, Vector4f(m_WavePhase, details.GetWavingGrassSpeed() * 0.4f,
                                                        details.GetWavingGrassAmount() * 6, maxDistanceSqr));
        block.AddVector(names.wavingTint, Vector4f(tint.r, tint.g, tint.b, tint.a));
        block.AddVector(names.cameraRight, Vector4f(right, 0));
        block.AddVector(names.cameraUp, Vector4f(up, 0));
        for (const auto& [key, record] : m_Caches[static_cast<size_t>(mode)]) {
            if (!record.visible)
                continue;
            auto renderer =
                std::make_unique<IntermediateRenderer>(matrix, record.mesh.Get(), material, layer, true, true, 0);
            renderer->SetPropertyBlock(block);
            AddIntermediateRenderer(std::move(renderer), &camera);
        }
    }
}

// At frame 10 a record stamped 10 stays and one stamped 9 goes. It has to run after UpdateCaches
// has stamped the patches in range, or it would empty the caches on each call.
void DetailRenderer::AgeCaches()
{
    for (PatchCache& cache : m_Caches)
        std::erase_if(cache, [&](const auto& entry) { return entry.second.lastUsedFrame < m_Frame; });
}

} // namespace Vorna
