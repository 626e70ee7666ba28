#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Mesh/Skinning.h"
#include "Runtime/Renderers/MeshLink.h"

namespace Vorna {

/// Draws a mesh that follows bones. The processor skins it straight into a vertex buffer of its own: on the workers
/// each frame while it is seen, and otherwise only when a draw or a question for its bounds cannot do without. The
/// bounds are those of the first pose of each mesh, unless it updates off screen. Main thread only.
class SkinnedMeshRenderer final : public Renderer {
    VORNA_CLASS(SkinnedMeshRenderer, Renderer)

public:
    static constexpr int32_t kQualityOfSettings = 0;

    explicit SkinnedMeshRenderer(ObjectCreation creation);
    ~SkinnedMeshRenderer() override;
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void Reset() override;
    void ActivateComponent(ActivationMode mode) override;
    void DeactivateComponent(ActivationMode mode) override;

    Mesh* GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(Mesh* mesh);
    /// One for each bind pose. One that is missing stands at the origin.
    std::span<const PPtr<Transform>> GetBones() const { return m_Bones; }
    void SetBones(std::vector<PPtr<Transform>> bones) { m_Bones = std::move(bones); }
    /// The bones that move a vertex. Any number but 1, 2 and 4 is kept, and acts as the nearest one below, or as 1.
    int32_t GetQuality() const { return m_Quality; }
    void SetQuality(int32_t quality);
    /// Skins it every frame, seen or not and even while it is switched off, and makes the bounds follow the pose.
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    /// And the tangents with them.
    bool GetSkinNormals() const { return m_SkinNormals; }
    void SetSkinNormals(bool skinNormals);

    void Render(int32_t materialIndex) override;
    AABB GetLocalAABB() override;
    AABB GetWorldAABB() override;
    void UpdateTransformInfo(SceneSlot& slot, TransformInfo parts) override;

    /// Skins all that are due, a job for each, and waits for them. Needs a device that is not lost.
    static void UpdateAllSkinnedMeshes();
    /// How many are due.
    static size_t CountSkinList();

private:
    enum class SkinState : uint8_t { Idle, Prepared, WrongBindPoses };

    void UpdateCachedMesh();
    void UpdateSkinListMembership(bool gameObjectActive);
    void HandleBecameVisible();
    void HandleBecameInvisible();
    void HandleMeshDeleted() { m_CachedMesh.Set(nullptr); }
    void HandleMeshModified() { m_IsSkinDirty = true; }

    // SkinnedMeshRendererSkinning.cpp
    void SkinImmediate(ChannelMask channels);
    /// True when `m_Skin` is ready to be carried out. In any case `FinishSkin` and then `ReportFault` follow.
    bool PrepareSkin(ChannelMask channels);
    void UpdateBuffers(Mesh& mesh, ChannelMask channels);
    bool PrepareBones(const Mesh& mesh);
    bool PrepareVertices(const Mesh& mesh);
    int32_t GetBonesPerVertex() const;
    void FinishSkin();
    /// May run a script.
    void ReportFault();

    static inline List<SkinnedMeshRenderer> s_SkinList;

    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Transform>> m_Bones;
    std::vector<Matrix4x4f> m_BindPose; ///< For a mesh that has none.
    int32_t m_Quality = kQualityOfSettings;
    bool m_UpdateWhenOffscreen = false;
    bool m_SkinNormals = true;
    int32_t m_FormerCullingAnimationID = 0; ///< Read from an older file, until the after-load call.

    bool m_AreBoundsPending = true;
    bool m_IsCameraVisible = false;
    bool m_IsSkinDirty = false;
    bool m_MustSkinBeforeRender = false;
    bool m_BufferHoldsMesh = false;
    SkinState m_SkinState = SkinState::Idle;
    ChannelMask m_Channels = ChannelMask::None; ///< All that passes have asked for.
    AABB m_SkinnedBounds;                       ///< In local space, but with the scale.

    MeshLink m_CachedMesh{*this};
    ListNode<SkinnedMeshRenderer> m_SkinListNode{this};
    std::unique_ptr<VBO> m_VBO; ///< Made at the first draw.
    VertexLayout m_Layout;
    std::vector<std::byte> m_RestPose; ///< Laid out like the buffer.
    std::vector<Matrix4x4f> m_BoneMatrices;
    std::vector<Vector3f> m_PositionsForBounds; ///< Stands in for the buffer while that holds nothing.
    SkinInfo m_Skin;
};

} // namespace Vorna
