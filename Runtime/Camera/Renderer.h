#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullingAnimation.h"

namespace Vorna {

/// The base of the components that draw. It belongs to the scene while it is enabled, means to be visible, and its game
/// object is active: it leaves at once, and joins at the next `UpdateAllRenderers`. Its matrix has no scale; a derived
/// class scales its geometry itself.
class Renderer : public Component, public BaseRenderer {
    VORNA_ABSTRACT_CLASS(Renderer, Component)

public:
    static void InitializeClass();

    ~Renderer() override;
    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    /// Leaves exactly one material.
    void ResetForNewComponent() override { ResizeMaterials(1); }
    void CallbackMaskChanged(CallbackMask mask) override;
    void ActivateComponent(ActivationMode mode) override;
    void DeactivateComponent(ActivationMode mode) override;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    /// Whether the derived class has anything to show. `IsVisible` says whether a camera sees it.
    bool GetVisible() const { return m_Visible; }
    void SetVisible(bool visible);

    /// The animation that skips its updates while this renderer and its other culling renderers are unseen, or null.
    CullingAnimation* GetCullingAnimation() const { return m_CullingAnimation; }
    void SetCullingAnimation(CullingAnimation* animation) { m_CullingAnimation = animation; }

    int32_t GetMaterialCount() const final { return static_cast<int32_t>(m_Materials.size()); }
    PPtr<Material> GetMaterial(int32_t index) const final { return m_Materials[index]; }
    std::span<const PPtr<Material>> GetMaterials() const final { return m_Materials; }
    /// The index must be below the count.
    void SetMaterial(PPtr<Material> material, int32_t index);
    void ResizeMaterials(int32_t count);

    /// Calls `UpdateRenderer` of those that asked for it, the last to ask first.
    static void UpdateAllRenderers();
    /// A request made during `UpdateAllRenderers` is for its next call.
    void SetNeedsUpdate(bool needsUpdate);
    /// Joins or leaves the scene. A derived class rebuilds its geometry first.
    virtual void UpdateRenderer();
    /// To be called whenever `GetLocalAABB` has a new answer.
    void BoundsChanged();

    Matrix4x4f GetMatrix() const override;
    void GetMatrixAndInverse(Matrix4x4f& matrix, Matrix4x4f& inverse) const override;
    AABB GetWorldAABB() override;
    void UpdateTransformInfo(SceneSlot& slot, TransformInfo parts) override;
    /// Walks up the transforms once for the bounds and the slot's matrix.
    AABB UpdateSlotAndGetWorldAABB(SceneSlot& slot) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int32_t GetLayer() const final;
    bool IsIntermediateRenderer() const final { return false; }

    /// Null when damaged data left the game object without one.
    Transform* GetTransform() const;
    /// Starts fetching what bringing a slot up to date reads of the transform, for a walk that comes to this renderer
    /// shortly. Reads only the renderer's own reference to it.
    void PrefetchTransform() const { Transform::PrefetchPose(m_Transform); }

protected:
    /// A derived class that handles the message itself passes it on.
    void OnTransformChanged() { BoundsChanged(); }
    /// The same, for a derived class whose slot follows from its transform and its local bounds alone.
    void TransformMoved();

private:
    bool ShouldBeInScene() const { return m_Enabled && m_Visible && IsActive(); }
    void OnLayersChanged();
    /// False when a script has destroyed the renderer.
    bool NotifyMaterials(void (Material::*notify)());

    std::vector<PPtr<Material>> m_Materials;
    mutable LazyPtr<Transform> m_Transform;
    ListNode<Renderer> m_PendingUpdateNode{this};
    CullingAnimation* m_CullingAnimation = nullptr;
    bool m_Enabled = true;
    bool m_Visible = true;
};

} // namespace Vorna
