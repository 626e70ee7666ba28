#pragma once

#include "Runtime/Math/Matrix4x4.h"

namespace Vorna {

/// Each face of a cube map sees a quarter turn, through a square.
inline constexpr float kCubemapFaceFieldOfView = 90;

/// The view from a point through one face of a cube map, in the order of `CubemapFace`. Like a camera's view, it looks
/// down negative z.
Matrix4x4f GetCubemapFaceView(int32_t face, const Vector3f& position);

} // namespace Vorna
