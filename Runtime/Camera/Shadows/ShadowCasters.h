#pragma once

#include "Runtime/BaseClasses/LazyPtr.h"
#include "Runtime/Math/AABB.h"

#include <vector>

namespace Vorna {

class Material;
struct SceneNode;
struct SceneSlot;
struct ShadowCameraData;
struct ShadowLight;
struct ShadowView;

/// The renderers that throw one light's shadows. They count as visible from `Collect` to `Release`, so both may run
/// scripts. It keeps its memory from one light to the next.
class ShadowCasters {
public:
    void Collect(const ShadowLight& light, const ShadowCameraData& camera);
    void Release();

    bool IsEmpty() const { return m_Casters.empty(); }
    /// For a directional light, only of those that the camera sees; so it may be empty although there are casters.
    const MinMaxAABB& GetBounds() const { return m_Bounds; }

    /// Draws those that the view can see into the device's target and viewport.
    void Render(const ShadowView& view, const ShadowLight& light, const Vector3f& cameraPosition) const;

private:
    struct Pass {
        int32_t materialIndex;
        LazyPtr<Material> material;
    };

    struct Caster {
        SceneSlot* slot;
        size_t firstPass;
        size_t endPass;
    };

    void AddIfCasting(const SceneNode& node, bool countsForBounds);
    void RenderCaster(const Caster& caster, const ShadowLight& light, const Vector3f& cameraPosition) const;

    std::vector<Caster> m_Casters;
    std::vector<Pass> m_Passes;
    MinMaxAABB m_Bounds;
};

} // namespace Vorna
