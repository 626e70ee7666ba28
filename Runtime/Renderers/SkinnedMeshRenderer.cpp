/*
 * Decides when a skinned mesh has to be skinned, and draws the result. Renderers that are due
 * stand in the shared s_SkinList; each change of visibility, activity, mesh or off-screen updating
 * calls UpdateSkinListMembership to join or leave it. Render and GetLocalAABB skin on the spot
 * when the buffer or the bounds are not ready. That can end in a script call, so Render checks
 * that the renderer still exists afterwards.
 */
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Serialize/Compatibility.h"

namespace Vorna {

template <class Visitor> void SkinnedMeshRenderer::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Quality, "m_Quality", MetaFlags::Simple);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", MetaFlags::Simple);
    transfer.Transfer(m_SkinNormals, "m_SkinNormals", MetaFlags::Simple);
    // Padding after the two flags is part of the file format; without it the fields that follow
    // would be read from the wrong place.
    transfer.Align();
    // Older files named an animation to cull by this renderer's visibility. Reading may run on the loader thread, so
    // the after-load call passes the wish on.
    if (transfer.IsOldVersion(1)) {
        PPtr<Object> animation;
        transfer.TransferWithTypeName(animation, "m_DisableAnimationWhenOffscreen", "PPtr<Animation>");
        // Only the ID is kept, so the animation itself is not looked up while reading.
        m_FormerCullingAnimationID = animation.GetInstanceID();
    }
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", MetaFlags::Hidden);
    transfer.Transfer(m_BindPose, "m_BindPose", MetaFlags::Hidden);
}

VORNA_REGISTER_CLASS(SkinnedMeshRenderer);

// The constructor and destructor are defined here, where VBO.h is included, because
// std::unique_ptr needs the complete type to delete the buffer.
SkinnedMeshRenderer::SkinnedMeshRenderer(ObjectCreation creation) : Super(creation) {}

SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

void SkinnedMeshRenderer::InitializeClass()
{
    RegisterRenamedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    // Files with this older name reach the version 1 branch of Transfer under the name it asks
    // for.
    RegisterRenamedField("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterMessageCallback<&Self::HandleBecameVisible>(MessageID::OnBecameVisible);
    RegisterMessageCallback<&Self::HandleBecameInvisible>(MessageID::OnBecameInvisible);
    RegisterMessageCallback<&Self::HandleMeshDeleted>(MessageID::OnDidModifyMeshDelete);
    RegisterMessageCallback<&Self::HandleMeshModified>(MessageID::OnDidModifyMesh);
}

void SkinnedMeshRenderer::Reset()
{
    m_Quality = kQualityOfSettings;
    m_UpdateWhenOffscreen = false;
}

// In these the base class comes last, since it may run a script.

void SkinnedMeshRenderer::OnAfterLoad(LoadMode mode)
{
    UpdateCachedMesh();
    // Taking the ID out of the member means that the wish is passed on once, even if the object is
    // loaded again.
    const int32_t formerAnimation = std::exchange(m_FormerCullingAnimationID, 0);
    if (!m_UpdateWhenOffscreen && formerAnimation != 0) {
        // The cast gives null if the object is gone or is of another kind, and the wish is then
        // dropped.
        if (auto* animation = dynamic_cast<CullingAnimation*>(InstanceIDToObject(formerAnimation)))
            animation->SetAnimateOnlyIfVisible(true);
    }
    Super::OnAfterLoad(mode);
}

void SkinnedMeshRenderer::ActivateComponent(ActivationMode mode)
{
    // The new state is passed in, so the result does not depend on what IsActive() answers during
    // the change.
    UpdateSkinListMembership(true);
    Super::ActivateComponent(mode);
}

void SkinnedMeshRenderer::DeactivateComponent(ActivationMode mode)
{
    // Cleared before the update, or else the renderer would count as seen and stay in the list.
    // One that updates off screen stays in it regardless.
    m_IsCameraVisible = false;
    UpdateSkinListMembership(false);
    Super::DeactivateComponent(mode);
}

void SkinnedMeshRenderer::SetSharedMesh(Mesh* mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
    SetDirty();
}

// The new bounds wait for the frame's skinning, since a script may be about to set the bones too.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    // A mesh that is the same already leaves the skin and the bounds valid, but the membership is
    // worked out again either way.
    if (m_CachedMesh.Set(m_Mesh))
        m_IsSkinDirty = m_AreBoundsPending = true;
    UpdateSkinListMembership(IsActive());
}

void SkinnedMeshRenderer::SetQuality(int32_t quality)
{
    m_Quality = quality;
    SetDirty();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    UpdateSkinListMembership(IsActive());
    SetDirty();
}

void SkinnedMeshRenderer::SetSkinNormals(bool skinNormals)
{
    m_SkinNormals = skinNormals;
    SetDirty();
}

void SkinnedMeshRenderer::UpdateSkinListMembership(bool gameObjectActive)
{
    // Pending bounds count only for an enabled renderer on an active object; the first two reasons
    // hold without that. An unseen, enabled renderer with a new mesh is therefore listed until its
    // bounds are known, while a disabled one is not.
    const bool isDue =
        m_UpdateWhenOffscreen || m_IsCameraVisible || (m_AreBoundsPending && GetEnabled() && gameObjectActive);
    if (!isDue)
        m_SkinListNode.remove_from_list();
    else if (!m_SkinListNode.is_attached())
        s_SkinList.push_front(m_SkinListNode);
}

size_t SkinnedMeshRenderer::CountSkinList()
{
    // Walks the whole list, so the cost grows with its length.
    return s_SkinList.size_slow();
}

// Cameras cull after the frame's skinning, which has passed this one over.
void SkinnedMeshRenderer::HandleBecameVisible()
{
    m_IsCameraVisible = true;
    // One that updates off screen is in the list already, so it needs no extra skinning here.
    // Or-ing keeps a request that is still open.
    m_MustSkinBeforeRender |= !m_UpdateWhenOffscreen;
    UpdateSkinListMembership(IsActive());
}

void SkinnedMeshRenderer::HandleBecameInvisible()
{
    m_IsCameraVisible = false;
    UpdateSkinListMembership(IsActive());
}

void SkinnedMeshRenderer::Render(int32_t materialIndex)
{
    VORNA_PROFILE("SkinnedMeshRenderer.Render", Render);
    const std::optional<ChannelMask> channels = GetCurrentPassChannelMask();
    if (!m_CachedMesh.Get() || !channels)
        return;

    // Skinning may report a fault, which may run a script that destroys this renderer. The local
    // pointer outlives that, and must be tested before any member is touched again.
    const LazyPtr<SkinnedMeshRenderer> self(this);
    // Also skins again when the pass wants a channel that the buffer lacks, for example tangents
    // where earlier passes asked only for positions and normals.
    if (!HasAll(m_Channels, *channels) || m_MustSkinBeforeRender || m_IsSkinDirty)
        SkinImmediate(*channels);
    // The mesh is tested anew, since a script may have removed it. A skinning that failed leaves
    // nothing to draw.
    if (self.GetIfResolved() && m_CachedMesh.Get() && m_BufferHoldsMesh && !m_IsSkinDirty)
        DrawMeshSubset(*m_VBO, *m_CachedMesh.Get(), materialIndex);
}

AABB SkinnedMeshRenderer::GetLocalAABB()
{
    // Asking for the bounds of a new mesh skins it at once, so this call can be costly and may run
    // a script.
    if (m_AreBoundsPending)
        SkinImmediate(m_Channels);
    return m_SkinnedBounds;
}

AABB SkinnedMeshRenderer::GetWorldAABB()
{
    Vector3f position;
    Quaternionf rotation;
    if (const Transform* transform = GetTransform())
        transform->GetPositionAndRotation(position, rotation);
    // The skinned bounds contain the scale already, so only rotation and position are applied; the
    // full matrix would scale them twice.
    return TransformAABBByRotation(GetLocalAABB(), rotation, position);
}

void SkinnedMeshRenderer::UpdateTransformInfo(SceneSlot& slot, TransformInfo parts)
{
    // The matrix leaves out the scale for the same reason, and the type keeps only the mirroring.
    if (const Transform* transform = GetTransform(); transform && HasAny(parts, TransformInfo::Matrix))
        slot.transformType = transform->CalculateTransformMatrixNoScale(slot.matrix) & TransformType::NegativeScale;
    // Reads the member and not GetLocalAABB(), so filling a slot never sets off skinning. While
    // new bounds are pending, the slot gets the previous ones.
    if (HasAny(parts, TransformInfo::Bounds))
        slot.localAABB = m_SkinnedBounds;
}

} // namespace Vorna
