/*
 * Gathers the renderers that cast shadows for one light and draws them into each of that light's
 * views. Collection filters by layer, cast flag, reach of the light and shader pass, then holds a
 * scene slot for each caster together with its range in one flat list of passes. Rendering may
 * follow any number of times until the slots are released. Collecting adds to what is already
 * held, so a release belongs between two lights. Scripts may run in between, hence the renderers
 * and materials are checked again before use.
 */
#include "Runtime/Camera/Shadows/ShadowCasters.h"

#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Camera/Shadows/ShadowLight.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {

namespace {

// In world units, and for the reach test alone. The map itself is drawn with a near plane at a
// share of the range, which lies farther out for any range above 0.0025.
constexpr float kConeNearClip = 0.0001f;
constexpr float kLargestBias = 10;

/// Works on a copy of the slot: to acquire the real one would make the renderer visible.
bool IsInCone(const SceneNode& node, const Matrix4x4f& worldToCone)
{
    // A node without a slot starts with all parts marked dirty, so that its pose is computed here
    // from nothing.
    SceneSlot pose = node.slot ? *node.slot : SceneSlot{.dirty = TransformInfo::All};
    if (const TransformInfo stale = Scene::GetStaleParts(pose); stale != TransformInfo::None)
        node.renderer->UpdateTransformInfo(pose, stale);
    // With the object's matrix multiplied in, the planes come out in object space. They can then
    // be tested against the local box, which fits a rotated object more tightly than its world
    // box.
    return IntersectAABBFrustum(ExtractProjectionPlanes(worldToCone * pose.matrix), pose.localAABB);
}

/// A caster may stand anywhere outside the frustum, except beyond the distance at which its layer is culled.
bool IsWithinLayerDistance(const SceneNode& node, const ShadowCameraData& camera)
{
    const float offset = camera.layerCullDistances[node.layer];
    const Plane& farPlane = camera.cameraPlanes[kFrustumFar];
    // Only the far plane is moved and tested, so casters beside or behind the camera pass.
    return offset == 0 || !IsAABBBehindPlane(node.worldAABB, {farPlane.normal, farPlane.distance + offset});
}

bool IsInView(const SceneNode& node, const ShadowCameraData& camera)
{
    return IntersectAABBFrustum(camera.cameraPlanes, node.worldAABB);
}

bool HasCasterPass(Shader& shader)
{
    shader.GetParsedShader();
    return shader.GetShadowCasterPass();
}

void SetCasterProperties(const SceneSlot& slot, const ShadowLight& light, const Vector3f& cameraPosition)
{
    static const FastPropertyName kLightDirectionBias("_LightDirectionBias");

    const Matrix4x4f worldToObject = SetupObjectSpaceCamera(cameraPosition, *slot.renderer);
    // The extent is half the box's diagonal, so larger objects get more bias. Extents of (2, 1, 2)
    // have length 3; with a size bias of 0.01 and a constant of 0.05 that gives 0.08.
    const float bias = Magnitude(slot.worldAABB.m_Extent) * light.objectSizeBias + light.constantBias;

    ShadeLang::GetGlobalProperties()->SetVector(
        kLightDirectionBias, {worldToObject.MultiplyVector3(light.GetForward()), Clamp(bias, 0.0f, kLargestBias)});
}

} // namespace

void ShadowCasters::Collect(const ShadowLight& light, const ShadowCameraData& camera)
{
    const uint32_t layers = camera.cullingMask & light.cullingMask;
    const Matrix4x4f worldToCone =
        light.type == LightType::Spot
            ? Matrix4x4f().SetPerspectiveCotan(light.spotCotangent, kConeNearClip, light.range) * light.GetView()
            : Matrix4x4f();

    const auto isInReach = [&](const SceneNode& node) {
        switch (light.type) {
        case LightType::Spot: return IsInCone(node, worldToCone);
        case LightType::Directional: return IsWithinLayerDistance(node, camera);
        case LightType::Point: return IntersectAABBSphere(node.worldAABB, {light.GetPosition(), light.range});
        }
        return false;
    };

    GetScene().ForEachRenderer(camera.intermediateRenderers, [&](const SceneNode& node, bool) {
        // The cone test may have to update a transform, so the cheap tests on layer and flag go
        // first.
        if ((layers >> node.layer & 1) != 0 && node.renderer->GetCastShadows() && isInReach(node))
            AddIfCasting(node, light.type != LightType::Directional || IsInView(node, camera));
    });
}

void ShadowCasters::AddIfCasting(const SceneNode& node, bool countsForBounds)
{
    // Passes of one caster lie side by side. With 5 passes in the list and a renderer of which two
    // materials have a caster pass, the caster gets the range from 5 up to, but not including, 7.
    const size_t firstPass = m_Passes.size();
    for (int32_t i = 0; i < node.renderer->GetMaterialCount(); ++i) {
        if (Material* material = node.renderer->GetMaterial(i); material && HasCasterPass(*material->GetShader()))
            m_Passes.push_back({i, LazyPtr<Material>(material)});
    }
    if (m_Passes.size() == firstPass)
        return;

    if (countsForBounds)
        m_Bounds = CombineMinMaxAABB(m_Bounds, MinMaxAABB::FromAABB(node.worldAABB));
    // The slot is acquired last, so a renderer without a caster pass is not made visible.
    m_Casters.push_back({&GetScene().AcquireSceneSlot(node), firstPass, m_Passes.size()});
}

void ShadowCasters::Release()
{
    for (const Caster& caster : m_Casters)
        ReleaseSceneSlot(*caster.slot);
    m_Casters.clear();
    m_Passes.clear();
    m_Bounds.Init();
}

void ShadowCasters::Render(const ShadowView& view, const ShadowLight& light, const Vector3f& cameraPosition) const
{
    static const FastPropertyName kShadowProjectionParams("_ShadowProjectionParams");

    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(view.projection);
    ShadeLang::GetGlobalProperties()->SetVector(kShadowProjectionParams, {0, view.nearClip, view.farClip, 0});
    SetupOpaqueOverrides();

    // Only the sides count: what lies before the near plane still casts.
    const FrustumPlanes planes = ExtractProjectionPlanes(view.GetWorldToClip());
    for (const Caster& caster : m_Casters) {
        if (!caster.slot->renderer || !IntersectAABBFrustum(std::span(planes).first<4>(), caster.slot->worldAABB))
            continue;
        // Set again for each caster, so that none starts from the object matrix of the one before.
        device.SetWorldMatrix(view.view);
        RenderCaster(caster, light, cameraPosition);
    }
}

void ShadowCasters::RenderCaster(const Caster& caster, const ShadowLight& light, const Vector3f& cameraPosition) const
{
    const SceneSlot& slot = *caster.slot;
    SetCasterProperties(slot, light, cameraPosition);
    SetupObjectMatrix(slot.matrix, slot.transformType);

    // Applying properties, setting the pass and drawing may each end with the renderer destroyed,
    // so the slot is asked again at every step. The material may be gone too, or the renderer may
    // have fewer materials than when it was collected.
    for (size_t i = caster.firstPass; i < caster.endPass && slot.renderer; ++i) {
        const auto& [materialIndex, material] = m_Passes[i];
        if (!material.GetIfResolved() || materialIndex >= slot.renderer->GetMaterialCount())
            continue;
        slot.renderer->ApplyCustomProperties(materialIndex);
        if (material->GetShader()->SetShadowCasterPass(&material->GetProperties()) && slot.renderer)
            slot.renderer->Render(materialIndex);
    }
}

} // namespace Vorna
