/*
 * Renders the objects inside a projector's frustum again, using the projector's material. While
 * switched on, the projector is a queue hook of the RenderManager, which calls RenderBefore as a
 * camera's queues are drawn. That call works out matrices, passes and culling volumes up front,
 * then walks the scene and hands what lies in both the beam and the camera's view to ProjectOnto.
 * Drawing can run scripts, so the walk relies on these local copies, and renderer and material are
 * checked again before use.
 */
#include "Runtime/Camera/Projector.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MaterialPasses.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/StoredViewport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/Compatibility.h"
#include "Runtime/Settings/BuildSettings.h"

namespace Vorna {

namespace {

constexpr uint32_t kAllLayers = ~0u;

/// From world space.
struct ProjectorMatrices {
    Matrix4x4f slide;
    Matrix4x4f distance;
    Matrix4x4f clip;
};

/// Gives an x that runs from 0 to 1 as z runs from `start` to `end`.
Matrix4x4f MeasureDepth(float start, float end)
{
    Matrix4x4f zAsX;
    zAsX(0, 0) = 0;
    zAsX(0, 2) = 1;
    // Scale and Translate reach a point in reverse order: start is taken off first, then the range
    // is scaled to 1, then z moves to x. From 10 to 60 the scale is 0.02, so z = 35 gives 25 *
    // 0.02 = 0.5.
    const float scale = 1 / (end - start);
    return zAsX.Scale({scale, scale, scale}).Translate({-start, -start, -start});
}

bool ProjectsOntoIntermediateRenderers()
{
    static const int32_t kFirstVersionThatDoes = ParseVersion("2.1a1");
    // Content built with an earlier version keeps its look, without projections on intermediate
    // renderers.
    return GetBuildSettings().GetVersionNumber() >= kFirstVersionThatDoes;
}

bool IgnoresProjectors(const Material* material)
{
    // A missing material or shader can't opt out, so that part of the renderer is still drawn.
    Shader* shader = material ? material->GetShaderReference().Get() : nullptr;
    return shader && shader->GetParsedShader().IgnoresProjectors();
}

void SetMatrices(Material& material, const ProjectorMatrices& matrices, const Matrix4x4f& objectToWorld)
{
    static const FastPropertyName kSlide("_Projector"), kDistance("_ProjectorDistance"), kClip("_ProjectorClip");

    // One material serves all objects the projector hits, so the matrices are set anew for each,
    // before its passes are applied.
    material.SetMatrix(kSlide, matrices.slide * objectToWorld);
    material.SetMatrix(kDistance, matrices.distance * objectToWorld);
    material.SetMatrix(kClip, matrices.clip * objectToWorld);
}

void ProjectOnto(const SceneSlot& slot, const MaterialPasses& passes, const ProjectorMatrices& matrices)
{
    // Scripts run by an earlier object's draw may have destroyed either one.
    if (!slot.renderer || !passes.material.GetIfResolved())
        return;

    GfxDevice& device = GetGfxDevice();
    SetMatrices(*passes.material, matrices, slot.matrix);
    device.PushWorldMatrix();
    SetupObjectMatrix(slot.matrix, slot.transformType);
    // The renderer is tested at each turn, because its own Render may make it go away. Opting out
    // goes by material, so one part of a renderer can be left out while the others are drawn.
    passes.ForEachPass([&slot] {
        for (int32_t i = 0; slot.renderer && i < slot.renderer->GetMaterialCount(); ++i) {
            if (!IgnoresProjectors(slot.renderer->GetMaterial(i)))
                slot.renderer->Render(i);
        }
    });
    device.PopWorldMatrix();
}

} // namespace

template <class Visitor> void Projector::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if (transfer.IsCurrentVersion())
        TransferLens(transfer);
    else
        TransferOldLens(transfer);
    transfer.Transfer(m_Material, "m_Material", MetaFlags::Simple);
    transfer.Transfer(m_Settings.ignoreLayers, "m_IgnoreLayers");
}

template <class Visitor> void Projector::TransferLens(Visitor& transfer)
{
    transfer.Transfer(m_Settings.nearClip, "m_NearClipPlane", MetaFlags::Simple);
    transfer.Transfer(m_Settings.farClip, "m_FarClipPlane", MetaFlags::Simple);
    transfer.Transfer(m_Settings.fieldOfView, "m_FieldOfView", MetaFlags::Simple);
    transfer.Transfer(m_Settings.aspect, "m_AspectRatio");
    transfer.Transfer(m_Settings.orthographic, "m_Orthographic");
    // Pads after the bool, so that the float behind it starts aligned.
    transfer.Align();
    transfer.Transfer(m_Settings.orthographicSize, "m_OrthographicSize");
}

template <class Visitor> void Projector::TransferOldLens(Visitor& transfer)
{
    StoredViewport stored;
    transfer.Transfer(stored, "m_Viewport");
    // The whole struct is replaced, so ignoreLayers is carried over; left out, it would fall back
    // to its default.
    m_Settings = {.nearClip = stored.nearClip,
                  .farClip = stored.farClip,
                  .fieldOfView = stored.fieldOfView,
                  .aspect = stored.aspect,
                  .orthographic = stored.orthographic,
                  .orthographicSize = stored.orthographicSize,
                  .ignoreLayers = m_Settings.ignoreLayers};
}

VORNA_REGISTER_CLASS(Projector);

void Projector::InitializeClass()
{
    RegisterRenamedField("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterRenamedField("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

Projector::~Projector()
{
    // The manager's list holds a bare pointer to this hook, which must be gone before the object
    // is.
    if (IsAddedToManager())
        RemoveFromManager();
}

Material* Projector::GetMaterial() const
{
    return m_Material;
}

Matrix4x4f Projector::GetProjectionMatrix() const
{
    const Settings& lens = m_Settings;
    if (!lens.orthographic)
        return Matrix4x4f().SetPerspective(lens.fieldOfView, lens.aspect, lens.nearClip, lens.farClip);

    // With a size of 10 and an aspect of 2, the box is 40 wide and 20 high.
    const float size = lens.orthographicSize;
    return Matrix4x4f().SetOrtho(-lens.aspect * size, lens.aspect * size, -size, size, lens.nearClip, lens.farClip);
}

void Projector::AddToManager()
{
    Material* material = m_Material;
    const int32_t queue = material ? material->GetRenderQueue() : ShadeLang::kGeometryQueue;
    // Hooks run ahead of their queue's objects. At the geometry queue that would be before the
    // surfaces to project on are drawn, so such a material, or none, puts the projector at 2501.
    if (RenderManager* manager = FindManager<RenderManager>())
        manager->AddRenderHook(*this, queue == ShadeLang::kGeometryQueue ? kAfterOpaqueQueue : queue);
}

void Projector::RemoveFromManager()
{
    if (RenderManager* manager = FindManager<RenderManager>())
        manager->RemoveRenderHook(*this);
}

void Projector::RenderBefore(int32_t, const ShaderReplacement& replacement)
{
    Material* material = m_Material;
    Camera* camera = GetRenderManager().GetCurrentCamera();
    const Transform* transform = QueryComponent<Transform>();
    if (!material || !camera || !transform || (GetGameObject().GetLayerMask() & camera->GetCullingMask()) == 0)
        return;
    const auto [shader, subShaderIndex] =
        ChooseReplacementShader(*material->GetShader(), replacement.shader, replacement.tag);
    if (!shader)
        return;

    const Matrix4x4f view = transform->GetWorldToLocalMatrixNoScale();
    // The projection looks down negative z while the beam opens along positive z, so z is flipped
    // after the view transform: a point 5 ahead goes in as -5.
    const Matrix4x4f worldToClip = GetProjectionMatrix().Scale({1, 1, -1}) * view;
    // For the slide, clip x and y from -w to w become 0 to w, which is 0 to 1 once divided by w.
    // With a far plane of 100, a point at z = 25 has a distance of 0.25.
    const ProjectorMatrices matrices{.slide = Matrix4x4f().SetTranslate({0.5f, 0.5f, 0}).Scale({0.5f, 0.5f, 1}) *
                                              worldToClip,
                                     .distance = MeasureDepth(0, m_Settings.farClip) * view,
                                     .clip = MeasureDepth(m_Settings.nearClip, m_Settings.farClip) * view};
    const MaterialPasses passes{material, shader, subShaderIndex};
    const CullingVolume beam(worldToClip, ~GetIgnoreLayers());
    const CullingVolume inView(camera->GetWorldToClipMatrix(), kAllLayers, camera->CalculateLayerCullDistances());
    const bool takesIntermediates = ProjectsOntoIntermediateRenderers();

    // From here on scripts run, so nothing of the projector or the camera is read.
    DisableVertexLights();
    Scene& scene = GetScene();
    scene.Cull(beam, &camera->GetIntermediateRenderers(), [&](const SceneNode& node, bool isIntermediate) {
        if ((isIntermediate && !takesIntermediates) || !inView.Intersects(node.worldAABB, node.layer))
            return;
        // An early return in ProjectOnto still comes back here, so each slot acquired is released.
        SceneSlot& slot = scene.AcquireSceneSlot(node);
        ProjectOnto(slot, passes, matrices);
        ReleaseSceneSlot(slot);
    });
}

} // namespace Vorna
