/*
 * Draws the mesh it is given, or a copy with the transform's scale baked into the vertices.
 * Messages from the transform and the mesh only set a flag or report changed bounds; the copy is
 * rebuilt at the next draw. Render picks the copy if there is one and the shared mesh if not, so
 * an unscaled object needs no copy.
 */
#include "Runtime/Renderers/MeshRenderer.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Profiler/ProfilerSample.h"

namespace Vorna {

VORNA_REGISTER_CLASS(MeshRenderer);

void MeshRenderer::InitializeClass()
{
    RegisterMessageCallback<&MeshRenderer::OnTransformChanged>(MessageID::OnTransformChanged);
    RegisterMessageCallback<&MeshRenderer::OnMeshBoundsChanged>(MessageID::OnDidModifyMeshBounds);
    RegisterMessageCallback<&MeshRenderer::OnMeshDeleted>(MessageID::OnDidModifyMeshDelete);
    RegisterMessageCallback<&MeshRenderer::OnMeshModified>(MessageID::OnDidModifyMesh);
}

MeshRenderer::~MeshRenderer()
{
    DestroyObject(m_ScaledMesh.GetIfResolved());
}

void MeshRenderer::OnAfterLoad(LoadMode mode)
{
    // The base class comes last, since it may run a script.
    UpdateCachedMesh();
    Super::OnAfterLoad(mode);
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    // Setting the same mesh again stops here, and so costs neither a rebuild nor new bounds.
    if (!m_CachedMesh.Set(m_Mesh))
        return;
    m_IsScaledMeshDirty = true;
    BoundsChanged();
}

void MeshRenderer::OnTransformChanged(TransformChange change)
{
    TransformMoved();
    // Or-ed in, so that a mere move does not cancel a rebuild that an earlier change of scale
    // asked for.
    m_IsScaledMeshDirty |= HasAny(change, TransformChange::Scale);
}

AABB MeshRenderer::GetLocalAABB()
{
    const Mesh* mesh = m_CachedMesh.Get();
    return mesh ? mesh->GetBounds() : AABB{};
}

void MeshRenderer::UpdateTransformInfo(SceneSlot& slot, TransformInfo parts)
{
    // The bounds are scaled by the full transform type, which only the matrix's update brings, so the mask comes last.
    if (HasAny(parts, TransformInfo::Bounds))
        parts |= TransformInfo::Matrix;
    Super::UpdateTransformInfo(slot, parts);
    if (HasAny(parts, TransformInfo::Matrix))
        slot.transformType &= TransformType::NegativeScale;
}

AABB MeshRenderer::UpdateSlotAndGetWorldAABB(SceneSlot& slot)
{
    const AABB bounds = Super::UpdateSlotAndGetWorldAABB(slot);
    // Masked only after the base call, in the same order as in UpdateTransformInfo.
    slot.transformType &= TransformType::NegativeScale;
    return bounds;
}

void MeshRenderer::Render(int32_t materialIndex)
{
    VORNA_PROFILE("MeshRenderer.Render", Render);
    // The cached mesh is null once the mesh has been deleted. Returning before the flag is cleared
    // leaves the rebuild due for the next mesh.
    if (!m_CachedMesh.Get())
        return;
    // However often the scale changes between two draws, the copy is rebuilt once.
    if (std::exchange(m_IsScaledMeshDirty, false))
        UpdateScaledMesh();

    Mesh* scaled = m_ScaledMesh.GetIfResolved();
    DrawMeshSubsetWithCurrentPass(scaled ? *scaled : *m_CachedMesh.Get(), materialIndex);
}

// Out of line, so that a draw whose scaled copy is up to date saves nothing on the stack for building it.
[[gnu::noinline]] void MeshRenderer::UpdateScaledMesh()
{
    VORNA_PROFILE("MeshRenderer.ComputeScaledMesh", Render);
    const Transform* transform = GetTransform();
    Matrix4x4f scale;
    // With no scale left, the copy is destroyed and Render falls back on the shared mesh. The
    // member is emptied first, so it does not keep pointing at the destroyed copy.
    if (!transform || !IsScaled(transform->GetWorldScaleMatrix(scale)))
        return DestroyObject(std::exchange(m_ScaledMesh, nullptr).GetIfResolved());

    // A copy that exists already is filled again instead of being replaced.
    if (!m_ScaledMesh.GetIfResolved()) {
        m_ScaledMesh = CreateObject<Mesh>();
        m_ScaledMesh->SetHideFlags(HideFlags::HideAndDontSave);
    }
    // The cached mesh is not tested here; this relies on Render having done so.
    ComputeScaledMesh(*m_CachedMesh.Get(), scale, *m_ScaledMesh);
}

void MeshRenderer::ComputeScaledMesh(const Mesh& source, const Matrix4x4f& scale, Mesh& target)
{
    Matrix3x3f normalScale;
    // Normals need the inverse transpose to stay at right angles to the surface. Under a scale of
    // (2, 1, 1) the direction (1, 1, 0) becomes (0.5, 1, 0), which is still perpendicular to the
    // surface direction (1, -1, 0), now (2, -1, 0).
    normalScale.SetBasis(scale.GetAxisX(), scale.GetAxisY(), scale.GetAxisZ()).InvertTranspose();

    // Copies the whole geometry into the target first, so the edits in place below leave the
    // source as it was.
    MeshGeometry& geometry = target.EditGeometry() = source.GetGeometry();
    geometry.bindPoses.clear();
    TransformPointsAffine(scale, geometry.vertices, geometry.vertices);
    for (Vector3f& normal : geometry.normals)
        normal = NormalizeSafe(normalScale.MultiplyVector3(normal));
    for (Vector4f& tangent : geometry.tangents)
        tangent = {NormalizeSafe(normalScale.MultiplyVector3(tangent.GetXYZ())), tangent.w};

    target.SetBounds(source.GetBounds());
    target.SetChannelsDirty(true, true);
    target.CollisionGeometryChanged();
}

} // namespace Vorna
