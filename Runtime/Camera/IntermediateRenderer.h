#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ShadeLang/MaterialPropertyBlock.h"

namespace Vorna {

class Camera;

/// A mesh that is culled, lit and sorted like any other, but lasts for one frame, or one render of one camera. It is
/// never told about its visibility. Its memory comes from a pool.
class IntermediateRenderer final : public BaseRenderer {
public:
    /// A layer out of range becomes 0. Without a mesh, or once that is destroyed, it draws nothing.
    IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int32_t layer, bool castShadows,
                         bool receiveShadows, int32_t subMeshIndex);
    ~IntermediateRenderer() override;

    static void* operator new(size_t size);
    static void operator delete(void* memory);

    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_PropertyBlock = block; }
    SceneSlot& GetSlot() const { return m_Slot; }

    void Render(int32_t materialIndex) override;
    void ApplyCustomProperties(int32_t materialIndex) override;
    Matrix4x4f GetMatrix() const override { return m_Slot.matrix; }
    void GetMatrixAndInverse(Matrix4x4f& matrix, Matrix4x4f& inverse) const override;
    AABB GetWorldAABB() override;
    AABB GetLocalAABB() override;
    void UpdateTransformInfo(SceneSlot& slot, TransformInfo parts) override;
    int32_t GetLayer() const override { return m_Slot.layer; }
    bool IsIntermediateRenderer() const override { return true; }
    int32_t GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int32_t) const override { return m_Material; }
    std::span<const PPtr<Material>> GetMaterials() const override { return {&m_Material, 1}; }

private:
    SceneSlot& m_Slot; ///< Visible lists may keep it for longer than the renderer lives.
    WeakMeshPointer m_Mesh;
    PPtr<Material> m_Material;
    int32_t m_SubMeshIndex;
    MaterialPropertyBlock m_PropertyBlock;
};

using IntermediateRenderers = std::vector<std::unique_ptr<IntermediateRenderer>>;

/// For the next render of that camera alone; without one, for all the cameras of this frame.
void AddIntermediateRenderer(std::unique_ptr<IntermediateRenderer> renderer, Camera* camera);

/// Leaves `from` entries, with nulls added to a list that had fewer.
inline void ClearIntermediateRenderers(IntermediateRenderers& renderers, size_t from = 0)
{
    renderers.resize(from);
}

} // namespace Vorna
