#pragma once

#include <cstdint>

namespace Vorna {

class Mesh;

// Each is centred on the origin with y up, and has normals, tangents and texture coordinates.

/// One unit across. Each face shows the whole texture.
void BuildCube(Mesh& mesh);
/// One unit across.
void BuildSphere(Mesh& mesh);
/// These two are one unit across and two high.
void BuildCylinder(Mesh& mesh);
void BuildCapsule(Mesh& mesh);

inline constexpr uint32_t kPlaneSide = 10;
/// `kPlaneSide` by `kPlaneSide` squares of one unit, facing up.
void BuildPlane(Mesh& mesh);

} // namespace Vorna
