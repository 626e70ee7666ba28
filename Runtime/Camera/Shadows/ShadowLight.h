#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Matrix4x4.h"

#include <array>

namespace Vorna {

inline constexpr int32_t kMaxShadowCascades = 4;
using ShadowMatrices = std::array<Matrix4x4f, kMaxShadowCascades>;
/// Where each cascade begins, and where the last one ends.
using ShadowSplits = std::array<float, kMaxShadowCascades + 1>;

/// What a directional light's cascades are fitted around.
enum class ShadowProjection : int32_t {
    Stable = 0,   ///< All that the camera could see, so that shadows stay still while it moves.
    CloseFit = 1, ///< Only the receivers, which gives sharper shadows.
};

/// All that a shadow map needs of its light. It is a copy, because casters run scripts, which may destroy the light.
struct ShadowLight {
    LightType type = LightType::Directional;
    Matrix4x4f localToWorld; ///< Without scale, like its inverse.
    Matrix4x4f worldToLocal;
    float range = 0;
    float spotCotangent = 1; ///< Of half the cone's angle.
    uint32_t cullingMask = ~0u;
    int32_t resolutionLevel = kFullResolution; ///< Each level below the full one halves the sides of the map.
    ShadowProjection projection = ShadowProjection::CloseFit;
    float constantBias = 0;
    float objectSizeBias = 0;
    bool isSoft = false;
    int32_t instanceID = 0; ///< Of the light, for the scripts that add casters for it.

    static constexpr int32_t kFullResolution = 2;

    Vector3f GetPosition() const { return localToWorld.GetPosition(); }
    Vector3f GetForward() const { return localToWorld.GetAxisZ(); }
    /// Like a camera's view, it looks down negative z.
    Matrix4x4f GetView() const { return Matrix4x4f().SetScale({1, 1, -1}) * worldToLocal; }
};

/// How a light sees the casters of one cascade, one face of a cube, or its cone.
struct ShadowView {
    Matrix4x4f view;
    Matrix4x4f projection;
    float nearClip = 0;
    float farClip = 0;

    Matrix4x4f GetWorldToClip() const { return projection * view; }
};

} // namespace Vorna
