/*
 * Moves a drawing component in and out of the scene and supplies the bounds, matrix and layer that
 * the scene keeps of it. Whatever may bring it in only links it into a pending list;
 * `UpdateAllRenderers` empties that list and `UpdateRenderer` does the joining. Once it is in,
 * transform and layer messages go to the owning scene, which calls back for the new values.
 * Visibility changes can run scripts that destroy the renderer, so those methods hold a `LazyPtr`
 * to it and look again before touching members.
 */
#include "Runtime/Camera/Renderer.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Vectors.h"

namespace Vorna {

namespace {

List<Renderer> gPendingUpdates;

// Only ever turns the flag on: replacing the last such material does not clear it here.
void NoteGrabPass(const Material* material)
{
    if (material && material->UsesGrabPass())
        SetGrabPassUsed(true);
}

} // namespace

template <class Visitor> void Renderer::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", MetaFlags::Hidden);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", MetaFlags::Hidden);
    if (!transfer.HasOption(TransferOptions::OmitComponentLinks))
        transfer.Transfer(m_Materials, "m_Materials", MetaFlags::NeverRemap);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", MetaFlags::Hidden);
}

VORNA_REGISTER_CLASS(Renderer);

void Renderer::InitializeClass()
{
    RegisterMessageCallback<&Renderer::OnTransformChanged>(MessageID::OnTransformChanged);
    RegisterMessageCallback<&Renderer::OnLayersChanged>(MessageID::OnLayersChanged);
}

Renderer::~Renderer()
{
    if (m_CullingAnimation)
        m_CullingAnimation->RemoveCullingRenderer(*this);
}

void Renderer::OnAfterLoad(LoadMode mode)
{
    for (size_t i = 0; i < m_Materials.size(); ++i)
        NoteGrabPass(m_Materials[i]);
    // Queues an active renderer to join. Unless it came from disk, `SetVisible` then judges it
    // again with its flag unchanged, since the load may have overwritten `m_Enabled`.
    SetNeedsUpdate(IsActive());
    if (!HasAny(mode, LoadMode::FromDisk))
        SetVisible(m_Visible);
}

void Renderer::CallbackMaskChanged(CallbackMask mask)
{
    // Without a slot there is nothing to write: `RendererBecameVisible` passes the mask on once
    // one is made.
    if (SceneSlot* slot = GetSceneSlot())
        slot->sendWillRender = HasAny(mask, CallbackMask::WillRenderObject);
}

void Renderer::ActivateComponent(ActivationMode)
{
    SetNeedsUpdate(true);
}

void Renderer::DeactivateComponent(ActivationMode)
{
    // Unlinked first, so a renderer that is activated and deactivated between two updates does not
    // join. Leaving may run scripts, and so comes last.
    SetNeedsUpdate(false);
    RemoveFromScene();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetDirty();
    // The flag is unchanged, but `ShouldBeInScene` also reads `m_Enabled`, which has just been
    // set.
    SetVisible(m_Visible);
}

void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    // Asked after `m_Visible` is stored. For a disabled renderer outside the scene both sides are
    // false, so only the flag changes.
    const bool shouldBeIn = ShouldBeInScene();
    if (shouldBeIn == IsInScene())
        return;

    // Leaving comes last, since it may run a script that switches the renderer on again, or destroys it.
    SetNeedsUpdate(shouldBeIn);
    const LazyPtr<Renderer> self(this);
    RemoveFromScene();
    if (self.GetIfResolved() && m_CullingAnimation)
        m_CullingAnimation->CullingRendererVisibilityChanged();
}

void Renderer::SetMaterial(PPtr<Material> material, int32_t index)
{
    m_Materials[index] = material;
    SetDirty();
    NoteGrabPass(material);
}

void Renderer::ResizeMaterials(int32_t count)
{
    if (count == GetMaterialCount())
        return;
    ResizeExact(m_Materials, count);
    SetDirty();
}

void Renderer::UpdateAllRenderers()
{
    // Joining needs the scene, so without one the requests stay queued for a later call.
    if (!FindManager<Scene>())
        return;

    // Taking from the back and appending reverses the order: requests A, B, C run as C, B, A.
    // Moving them out first lets the loop below end even if a renderer asks again during its own
    // update.
    List<Renderer> due;
    while (!gPendingUpdates.empty())
        due.push_back(gPendingUpdates.back().m_PendingUpdateNode);

    while (!due.empty()) {
        Renderer& renderer = due.front();
        // Unlinked before the update, so that a request made within it is queued anew rather than
        // lost.
        renderer.SetNeedsUpdate(false);
        renderer.UpdateRenderer();
    }
}

void Renderer::SetNeedsUpdate(bool needsUpdate)
{
    if (!needsUpdate)
        m_PendingUpdateNode.remove_from_list();
    else if (!m_PendingUpdateNode.is_attached())
        gPendingUpdates.push_back(m_PendingUpdateNode);
}

// The conditions are checked afresh, since they may have changed after the request was made.
void Renderer::UpdateRenderer()
{
    if (!ShouldBeInScene())
        RemoveFromScene();
    else if (!IsInScene())
        GetScene().AddRenderer(*this);
}

// Outside the scene there is nothing to note: joining it reads the bounds and the layer afresh.
void Renderer::BoundsChanged()
{
    if (Scene* scene = GetOwningScene())
        scene->UpdateRendererBounds(*this);
}

void Renderer::TransformMoved()
{
    if (Scene* scene = GetOwningScene())
        scene->UpdateRendererTransform(*this);
}

void Renderer::OnLayersChanged()
{
    if (Scene* scene = GetOwningScene())
        scene->UpdateRendererLayer(*this);
}

Transform* Renderer::GetTransform() const
{
    if (!m_Transform.GetIfResolved()) [[unlikely]]
        m_Transform = QueryComponent<Transform>();
    return m_Transform.GetIfResolved();
}

int32_t Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? static_cast<int32_t>(gameObject->GetLayer()) : 0;
}

Matrix4x4f Renderer::GetMatrix() const
{
    const Transform* transform = GetTransform();
    return transform ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::kIdentity;
}

void Renderer::GetMatrixAndInverse(Matrix4x4f& matrix, Matrix4x4f& inverse) const
{
    Vector3f position;
    Quaternionf rotation;
    if (const Transform* transform = GetTransform())
        transform->GetPositionAndRotation(position, rotation);
    matrix.SetTR(position, rotation);
    inverse.SetTRInverse(position, rotation);
}

AABB Renderer::GetWorldAABB()
{
    const AABB bounds = GetLocalAABB();
    const Transform* transform = GetTransform();
    if (!transform)
        return bounds;

    Matrix4x4f localToWorld;
    const TransformType type = transform->CalculateTransformMatrix(localToWorld);
    return TransformAABB(bounds, localToWorld, type);
}

void Renderer::UpdateTransformInfo(SceneSlot& slot, TransformInfo parts)
{
    const Transform* transform = GetTransform();
    // `transformType` is written only along with the matrix. When the bounds alone are asked for,
    // the scale test below relies on the type stored earlier.
    if (transform && HasAny(parts, TransformInfo::Matrix))
        slot.transformType = transform->CalculateTransformMatrixNoScale(slot.matrix);
    if (!HasAny(parts, TransformInfo::Bounds))
        return;

    slot.localAABB = GetLocalAABB();
    if (transform && IsScaled(slot.transformType)) {
        // The slot's matrix lacks the scale, so the box must carry it: a half-width of 1 under a
        // world scale of 2 is stored as 2.
        Matrix4x4f scale;
        const TransformType type = transform->GetWorldScaleMatrix(scale);
        slot.localAABB = TransformAABB(slot.localAABB, scale, type);
    }
}

AABB Renderer::UpdateSlotAndGetWorldAABB(SceneSlot& slot)
{
    const Transform* transform = GetTransform();
    if (!transform)
        return BaseRenderer::UpdateSlotAndGetWorldAABB(slot);

    const AABB bounds = GetLocalAABB();
    Matrix4x4f localToWorld;
    // Yields both matrices at once: the one with scale for the world box that is returned, the one
    // without for the slot.
    const TransformType type = transform->CalculateTransformMatrices(localToWorld, slot.matrix);
    slot.transformType = type;
    slot.localAABB = bounds;
    if (IsScaled(type)) {
        Matrix4x4f scale;
        transform->GetWorldScaleMatrix(scale);
        slot.localAABB = TransformAABB(bounds, scale, type);
    }
    return TransformAABB(bounds, localToWorld, type);
}

void Renderer::RendererBecameVisible()
{
    // `CreateSceneSlot` links the slot to the node before it calls this, so there is one here.
    GetSceneSlot()->instanceID = GetInstanceID();
    const LazyPtr<Renderer> self(this);
    // Its animation catches up at once, and its events may run scripts.
    if (m_CullingAnimation) {
        m_CullingAnimation->CullingRendererBecameVisible();
        // A script may also leave the renderer alive but out of the scene, and then there is
        // nothing to announce.
        if (!self.GetIfResolved() || !GetSceneSlot())
            return;
    }
    GameObject& gameObject = GetGameObject();
    const CallbackMask mask = gameObject.GetCallbackMask();

    const CallbackMask validMask = mask == CallbackMask::Invalid ? gameObject.CalculateCallbackMask() : mask;
    if (!self.GetIfResolved())
        return;
    CallbackMaskChanged(validMask);

    if (NotifyMaterials(&Material::OnBecameVisible))
        SendMessageAny(MessageID::OnBecameVisible);
}

void Renderer::RendererBecameInvisible()
{
    const LazyPtr<Renderer> self(this);
    if (m_CullingAnimation) {
        m_CullingAnimation->CullingRendererVisibilityChanged();
        if (!self.GetIfResolved())
            return;
    }
    SendMessageAny(MessageID::OnBecameInvisible);
    if (self.GetIfResolved())
        NotifyMaterials(&Material::OnBecameInvisible);
}

bool Renderer::NotifyMaterials(void (Material::*notify)())
{
    const LazyPtr<Renderer> self(this);
    // `self` is tested before `m_Materials` is touched, and the size is read each time, since a
    // notification may destroy the renderer or resize the list.
    for (size_t i = 0; self.GetIfResolved() && i < m_Materials.size(); ++i) {
        if (Material* material = m_Materials[i]; material && material->WantsVisibilityNotifications())
            (material->*notify)();
    }
    return self.GetIfResolved();
}

} // namespace Vorna
