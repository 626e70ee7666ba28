#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/SceneSlot.h"

namespace Vorna {

class Material;
class Scene;

/// Anything that a camera can draw: a component, or a mesh that is shown for one frame. Main thread only.
class BaseRenderer {
public:
    static constexpr int32_t kNoLightmap = -1;

    BaseRenderer() = default;
    /// Leaves the scene without a word.
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    /// Draws the geometry of one material with the current pass.
    virtual void Render(int32_t materialIndex) = 0;
    /// Comes before the pass is set.
    virtual void ApplyCustomProperties(int32_t /*materialIndex*/) {}

    virtual Matrix4x4f GetMatrix() const = 0;
    virtual void GetMatrixAndInverse(Matrix4x4f& matrix, Matrix4x4f& inverse) const = 0;
    virtual AABB GetWorldAABB() = 0;
    virtual AABB GetLocalAABB() = 0;
    /// Brings those parts of the renderer's slot up to date.
    virtual void UpdateTransformInfo(SceneSlot& slot, TransformInfo parts) = 0;
    /// Brings the whole slot up to date and gives the world bounds, as the two calls above do.
    virtual AABB UpdateSlotAndGetWorldAABB(SceneSlot& slot)
    {
        UpdateTransformInfo(slot, TransformInfo::All);
        return GetWorldAABB();
    }

    /// Either may run scripts.
    virtual void RendererBecameVisible() {}
    virtual void RendererBecameInvisible() {}

    /// Below 32.
    virtual int32_t GetLayer() const = 0;
    virtual bool IsIntermediateRenderer() const = 0;
    virtual int32_t GetMaterialCount() const = 0;
    virtual PPtr<Material> GetMaterial(int32_t index) const = 0;
    /// All of them at once: one call for a walk over many renderers. Good until a script runs.
    virtual std::span<const PPtr<Material>> GetMaterials() const = 0;

    /// Null unless it has joined the scene.
    Scene* GetOwningScene() const { return m_Scene; }
    bool IsInScene() const { return m_Scene != nullptr; }
    /// Whether it is in the scene and some camera sees it.
    bool IsVisible() const { return GetSceneSlot() != nullptr; }
    /// A renderer that was visible is told that it no longer is, which may run scripts.
    void RemoveFromScene();

    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }

    int32_t GetLightmapIndex() const { return m_LightmapIndex == kNoStoredLightmap ? kNoLightmap : m_LightmapIndex; }
    /// An index that cannot be stored is logged, and means none.
    void SetLightmapIndex(int32_t index);
    /// The scale of the lightmap coordinates, then their offset.
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    void SetLightmapTilingOffset(const Vector4f& tilingOffset) { m_LightmapTilingOffset = tilingOffset; }

protected:
    static constexpr uint8_t kNoStoredLightmap = 255;

    /// Null unless it is visible.
    SceneSlot* GetSceneSlot() const;

    Vector4f m_LightmapTilingOffset{1, 1, 0, 0};
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
    uint8_t m_LightmapIndex = kNoStoredLightmap;

private:
    friend class Scene;
    friend void FreeSceneSlot(SceneSlot&);

    uint32_t m_NodeIndex = 0;
    Scene* m_Scene = nullptr;
};

} // namespace Vorna
