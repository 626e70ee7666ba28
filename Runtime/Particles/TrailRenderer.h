#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Particles/LineBuilder.h"

#include <vector>

namespace Vorna {

/// Leaves a camera-facing ribbon behind its moving game object: it records world positions as the object moves, drops
/// those older than `m_Time`, and draws them from the object back to the oldest through a five-key gradient. It can
/// destroy its game object once a trail has run out. The points are not saved.
class TrailRenderer final : public Renderer {
    VORNA_CLASS(TrailRenderer, Renderer)

public:
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void UpdateRenderer() override;

    void Render(int32_t materialIndex) override;
    AABB GetWorldAABB() override { return m_WorldBounds; }
    AABB GetLocalAABB() override;
    void UpdateTransformInfo(SceneSlot& slot, TransformInfo parts) override;

    bool GetAutodestruct() const { return m_Autodestruct != Autodestruct::Off; }
    /// Disarms an armed trail, until it next grows past two points.
    void SetAutodestruct(bool on);
    size_t GetPointCount() const { return m_Count; }

    float m_Time = 5;
    float m_MinVertexDistance = 0.1f;
    ColorGradient m_Colors = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                              ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                              ColorRGBA32(255, 255, 255, 0)};
    LineParameters m_Parameters;

private:
    enum class Autodestruct : int32_t { Off = 0, On = 1, Armed = 2 };
    struct Point {
        Vector3f position;
        float time = 0;
    };

    void OnTransformChanged()
    {
        Super::OnTransformChanged();
        m_HasMoved = true;
    }
    /// The newest is 0.
    const Point& GetPoint(size_t age) const { return m_Points[(m_Newest + age) % m_Points.size()]; }
    void AddNewest(const Point& point);
    void DropOldest() { --m_Count; }

    // A ring, so that adding the newest and dropping the oldest take constant time and, once grown, no allocation.
    std::vector<Point> m_Points;
    size_t m_Newest = 0;
    size_t m_Count = 0;
    Autodestruct m_Autodestruct = Autodestruct::Off;
    AABB m_WorldBounds{Vector3f::kZero, Vector3f::kZero};
    bool m_HasMoved = true;
};

} // namespace Vorna
