#pragma once

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Particles/LineBuilder.h"

#include <vector>

namespace Vorna {

/// Draws a camera-facing ribbon through its points, in the world or in its game object's space, with the width and
/// colour running from the first point to the last. It is visible with two points or more; its bounds leave out the
/// width.
class LineRenderer final : public Renderer {
    VORNA_CLASS(LineRenderer, Renderer)

public:
    /// The most points that scripts may ask for.
    static constexpr int32_t kMaxScriptVertexCount = 0xffff;

    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void Reset() override;
    void UpdateRenderer() override;

    void Render(int32_t materialIndex) override;
    AABB GetWorldAABB() override;
    AABB GetLocalAABB() override;
    void UpdateTransformInfo(SceneSlot& slot, TransformInfo parts) override;

    /// A negative count counts as none.
    void SetVertexCount(int32_t count);
    /// False, logged and nothing stored, for an index outside the points.
    bool SetPosition(int32_t index, const Vector3f& position);
    std::span<const Vector3f> GetPositions() const { return m_Positions; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool useWorldSpace);
    void SetWidth(float start, float end);
    void SetColors(const ColorRGBA& start, const ColorRGBA& end);
    const LineParameters& GetParameters() const { return m_Parameters; }

private:
    void MarkChanged();
    MinMaxAABB GetPointBounds(const Matrix4x4f* transform) const;

    std::vector<Vector3f> m_Positions{Vector3f::kZero, Vector3f(0, 0, 1)};
    LineParameters m_Parameters;
    bool m_UseWorldSpace = true;
    bool m_IsBoundsDirty = true;
};

} // namespace Vorna
