#include "Runtime/Camera/CubemapFaceView.h"

#include "Runtime/GfxDevice/GfxTypes.h"

namespace Vorna {

namespace {

/// The rows of each face's view matrix.
constexpr Vector3f kFaceAxes[kCubemapFaceCount][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, // +x
    {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},   // -x
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // +y
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // -y
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  // +z
    {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // -z
};

} // namespace

Matrix4x4f GetCubemapFaceView(int32_t face, const Vector3f& position)
{
    const auto& [x, y, z] = kFaceAxes[face];
    return Matrix4x4f().SetBasisTransposed(x, y, z).Translate(-position);
}

} // namespace Vorna
