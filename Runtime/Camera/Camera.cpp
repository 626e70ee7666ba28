/*
 * Stores a camera's settings, reads them from present and first-version data, and keeps the camera
 * filed in the render manager. `SetDepth` and `SetTargetTexture` write through `EditSettings`,
 * which marks the camera dirty, and then file it anew. After a load, the view and projection are
 * invalidated and old clear flags converted before any refiling. The culler holds the intermediate
 * renderers; flushing it may run scripts that destroy the camera.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/ImageEffects/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/StoredViewport.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Serialize/Compatibility.h"

namespace Vorna {

namespace {

/// Old data holds the device's bits for the buffers to clear.
CameraClearFlags FromDeviceClearBits(uint32_t bits)
{
    constexpr uint32_t kDepthBit = 0x100;
    constexpr uint32_t kColorBit = 0x4000;
    switch (bits) {
    case 0: return CameraClearFlags::Nothing;
    case kDepthBit: return CameraClearFlags::DepthOnly;
    // Clearing the color alone has no flag of its own, so 0x4000 and 0x4100 both become
    // `SolidColor`.
    case kColorBit:
    case kColorBit | kDepthBit: return CameraClearFlags::SolidColor;
    default: return CameraClearFlags::Skybox;
    }
}

const Skybox* FindEnabledSkybox(const Camera& camera)
{
    const Skybox* skybox = camera.QueryComponent<Skybox>();
    return skybox && skybox->GetEnabled() ? skybox : nullptr;
}

Material* GetSceneSkyboxMaterial()
{
    const RenderSettings* settings = FindManager<RenderSettings>();
    return settings ? settings->GetSkyboxMaterial() : nullptr;
}

} // namespace

template <class Visitor> void Camera::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if (transfer.IsOldVersion(1))
        return TransferFirstVersion(transfer);

    Lens& lens = m_Settings.lens;
    transfer.Transfer(m_Settings.clearFlags, "m_ClearFlags", MetaFlags::Simple);
    transfer.Transfer(m_Settings.backgroundColor, "m_BackGroundColor", MetaFlags::Simple);
    transfer.Transfer(m_Settings.viewport, "m_NormalizedViewPortRect");
    transfer.Transfer(lens.nearClip, "near clip plane");
    transfer.Transfer(lens.farClip, "far clip plane");
    transfer.Transfer(lens.fieldOfView, "field of view", MetaFlags::Simple);
    transfer.Transfer(lens.orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(lens.orthographicSize, "orthographic size");
    transfer.Transfer(m_Settings.depth, "m_Depth");
    transfer.Transfer(m_Settings.cullingMask, "m_CullingMask");
    transfer.Transfer(m_Settings.targetTexture, "m_TargetTexture");
}

template <class Visitor> void Camera::TransferFirstVersion(Visitor& transfer)
{
    StoredViewport stored;
    transfer.Transfer(m_Settings.clearFlags, "m_ClearFlags");
    transfer.Transfer(m_Settings.viewport, "m_NormalizedViewPortRect");
    transfer.Transfer(m_Settings.backgroundColor, "m_BackGroundColor");
    transfer.Transfer(stored, "m_Viewport");
    transfer.Transfer(m_Settings.depth, "m_Depth");
    transfer.Transfer(m_Settings.cullingMask, "m_CullingMask");

    // The old data holds no aspect, so the present one is carried over; leaving it out here would
    // put the default in its place.
    m_Settings.lens = {.orthographicSize = stored.orthographicSize,
                       .fieldOfView = stored.fieldOfView,
                       .nearClip = stored.nearClip,
                       .farClip = stored.farClip,
                       .aspect = m_Settings.lens.aspect,
                       .orthographic = stored.orthographic};
}

VORNA_REGISTER_CLASS(Camera);

void Camera::InitializeClass()
{
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    RegisterMessageCallback<&Camera::InvalidateView>(MessageID::OnTransformChanged);
}

Camera::Camera(ObjectCreation creation)
    : Super(creation), m_Culler(std::make_shared<Culler>()), m_ImageFilters(std::make_shared<ImageFilters>())
{
}

Camera::~Camera()
{
    RemoveFromManager();
}

void Camera::OnAfterLoad(LoadMode mode)
{
    InvalidateView();
    InvalidateProjection();
    WindowSizeHasChanged();
    NormalizeClearFlags();
    // New values may have been written over a camera that the manager already holds. Depth and
    // target texture both call for filing anew, as in their setters.
    if (!HasAny(mode, LoadMode::FromDisk))
        RefileInManager();
    Super::OnAfterLoad(mode);
}

void Camera::NormalizeClearFlags()
{
    CameraClearFlags& flags = m_Settings.clearFlags;
    // Flags in this range are taken as they are, so converting a second time changes nothing.
    if (flags >= CameraClearFlags::Skybox && flags <= CameraClearFlags::Nothing)
        return;

    // A sky that can show outranks the bits. It takes an enabled `Skybox`, a scene skybox material
    // and a lens that is not orthographic.
    const bool showsSky = FindEnabledSkybox(*this) && GetSceneSkyboxMaterial() && !IsOrthographic();
    flags = showsSky ? CameraClearFlags::Skybox : FromDeviceClearBits(ToUnderlying(flags));
}

void Camera::Reset()
{
    const Settings defaults;
    m_Settings.clearFlags = defaults.clearFlags;
    m_Settings.backgroundColor = defaults.backgroundColor;
    m_Settings.depth = defaults.depth;
    EditLens() = defaults.lens;
    // Last, so that the aspect of the default lens gives way to that of the screen. Adding a camera to a game object
    // resets it again after it has joined the render manager, and nothing else tells it the screen's shape until the
    // screen changes.
    SetNormalizedViewportRect(defaults.viewport);
    InvalidateView();
}

void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = QueryComponent<Transform>();
    if (const Transform* source = other.QueryComponent<Transform>(); source && transform) {
        // The scale is copied as a local value but the pose in world space, so under different
        // parents the two cameras share a pose and may still differ in world scale.
        transform->SetLocalScale(source->GetLocalScale());
        transform->SetPositionAndRotation(source->GetPosition(), source->GetRotation());
        GetGameObject().SetLayer(other.GetGameObject().GetLayer());
    }
    EditSettings() = other.m_Settings;
}

void Camera::AddToManager()
{
    if (RenderManager* manager = FindManager<RenderManager>())
        manager->AddCamera(*this);
    WindowSizeHasChanged();
    // Starts afresh from where the camera stands now, so that a move made while it was out of the
    // manager leaves no velocity behind.
    m_Settings.lastPosition = GetPosition();
    m_Settings.velocity = {};
}

// `Flush` is called through a copy of the shared pointer, which keeps the culler alive even if a
// script destroys the camera meanwhile. After this call a caller has to make sure that the camera
// still exists.
void Camera::RemoveFromManager()
{
    if (RenderManager* manager = FindManager<RenderManager>())
        manager->RemoveCamera(this);
    // Last, since it may run a script that switches the camera on again, or destroys it.
    std::shared_ptr(m_Culler)->Flush();
}

void Camera::RefileInManager()
{
    // Unlike `RemoveFromManager` followed by `AddToManager`, this neither flushes the culler nor
    // resets the last position and velocity.
    if (RenderManager* manager = FindManager<RenderManager>(); manager && IsAddedToManager()) {
        manager->RemoveCamera(this);
        manager->AddCamera(*this);
    }
}

Camera::Settings& Camera::EditSettings()
{
    SetDirty();
    return m_Settings;
}

void Camera::SetDepth(float depth)
{
    EditSettings().depth = depth;
    if (!IsAddedToManager())
        return;

    // Flushing may run a script that destroys the camera or switches it off. It is added again
    // only if it is still there and still meant to be in the manager.
    const LazyPtr<Camera> self(this);
    RemoveFromManager();
    if (self.GetIfResolved() && IsAddedToManager())
        AddToManager();
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_Settings.targetTexture;
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    if (m_Settings.targetTexture == texture)
        return;
    EditSettings().targetTexture = texture;
    RefileInManager();
}

void Camera::SetReplacementShader(PPtr<Shader> shader, std::string_view tag)
{
    // Does not mark the camera dirty: the replacement is not among the fields that `Transfer`
    // stores.
    m_Settings.replacement = {shader, std::string(tag)};
}

Material* Camera::GetSkyboxMaterial() const
{
    const Skybox* skybox = FindEnabledSkybox(*this);
    // An enabled `Skybox` without a material falls back to that of the scene, as does a missing
    // one. Null when the scene has none either.
    Material* material = skybox ? skybox->GetMaterial() : nullptr;
    return material ? material : GetSceneSkyboxMaterial();
}

void Camera::AddIntermediateRenderer(std::unique_ptr<IntermediateRenderer> renderer)
{
    GetIntermediateRenderers().push_back(std::move(renderer));
}

IntermediateRenderers& Camera::GetIntermediateRenderers()
{
    // The list belongs to the culler, which takes over each renderer added here.
    return m_Culler->GetIntermediateRenderers();
}

} // namespace Vorna
