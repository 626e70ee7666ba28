#pragma once

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Renderers/MeshLink.h"

namespace Vorna {

/// Draws a mesh, a sub-mesh for each material; further materials draw the last one again. It does not store the mesh,
/// but is given it. Under a transform with any scale it draws a copy of its own, with the scale baked in.
class MeshRenderer final : public Renderer {
    VORNA_CLASS(MeshRenderer, Renderer)

public:
    ~MeshRenderer() override;
    static void InitializeClass();

    void OnAfterLoad(LoadMode mode) override;
    void Render(int32_t materialIndex) override;
    /// Those of the shared mesh.
    AABB GetLocalAABB() override;
    /// The slot's transform type keeps only the mirroring: the matrix that draws the mesh has no scale, and the copy
    /// that carries it has normals of unit length, so nothing is normalised again when it is drawn.
    void UpdateTransformInfo(SceneSlot& slot, TransformInfo parts) override;
    AABB UpdateSlotAndGetWorldAABB(SceneSlot& slot) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);

    /// The bounds are copied as they are, and the bind poses not at all.
    static void ComputeScaledMesh(const Mesh& source, const Matrix4x4f& scale, Mesh& target);

private:
    void UpdateCachedMesh();
    void UpdateScaledMesh();
    void OnTransformChanged(TransformChange change);
    void OnMeshBoundsChanged() { BoundsChanged(); }
    void OnMeshModified() { m_IsScaledMeshDirty = true; }
    void OnMeshDeleted() { m_CachedMesh.Set(nullptr); }

    bool m_IsScaledMeshDirty = true;
    PPtr<Mesh> m_Mesh;
    LazyPtr<Mesh> m_ScaledMesh; ///< Owned.
    MeshLink m_CachedMesh{*this};
};

} // namespace Vorna
