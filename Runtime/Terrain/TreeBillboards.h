#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Terrain/TreeCells.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Vorna {

class Mesh;

/// What a billboard needs of a tree prototype: its size and its strip of the imposter texture, as u from `u0` to
/// `u1`. A prototype without a strip has u0 = u1 = 0.
struct TreeBillboardShape {
    float treeWidth = 0;
    float treeHeight = 0;
    float u0 = 0;
    float u1 = 0;
};

/// Four vertices at most below the mesh vertex limit: the largest number of trees one billboard mesh holds.
constexpr size_t kMaxTreesPerBillboardMesh = 16383;

/// The channels of a billboard mesh while it is filled, kept by the caller so that a refill takes nothing from the
/// heap.
struct BillboardMeshBuffers {
    std::vector<Vector3f> vertices;
    std::vector<Vector2f> uv;
    std::vector<Vector2f> corners;
    std::vector<ColorRGBA32> colors; ///< In the mesh's own form, which needs no converting copy.
    std::vector<uint16_t> indices;
};

/// Fills `mesh` with one camera-facing quad per tree, in list order: four vertices at the billboard's centre, uv into
/// the prototype's strip, uv2 the corner offsets, the tree's colour (times its lightmap colour when asked). Triangles
/// only `withTriangles`; a leaf's come from `SortCellBillboards`. Every tree must have a shape.
void BuildBillboardMesh(Mesh& mesh, std::span<const TreeInstance> trees, const TreePlacement& placement,
                        std::span<const TreeBillboardShape> shapes, bool useLightmapColor, bool withTriangles,
                        BillboardMeshBuffers& buffers);

/// The nine view sectors of a box, seen from above: the column runs with x (0 at or below min.x), the row against z
/// (0 above max.z); sector = column + 3 * row. Sector 4 is the camera over the box.
int32_t GetViewSector(const Vector3f& camera, const AABB& bounds);

/// Writes the billboard triangles of a leaf's trees back to front for the sector; over the leaf (sector 4) they keep
/// the leaf's order. `order` and `indices` are scratch space.
void SortCellBillboards(Mesh& mesh, std::span<const TreeInstance> trees, int32_t sector, std::vector<uint32_t>& order,
                        std::vector<uint16_t>& indices);

/// How much a mesh tree has faded in, 0..1: 1 up to the mesh distance, falling smoothly to 0 at the end of the
/// cross-fade.
float ComputeTreeFade(float meshDistance, float crossFadeLength, float sqrDistance);

/// The sway of a tree standing at `position` at `time`, scaled by `bend`: a rotation about x and z.
Matrix4x4f ComputeBendMatrix(const Vector3f& position, float bend, float time);

/// A mesh tree at `position` squeezed along the view axis of `facing` about its middle, `halfHeight` above its foot,
/// down to 2 % of its depth as `fade` falls to 0. At fade 1 it is the plain translation.
Matrix4x4f ComputeFadedTreeMatrix(const Vector3f& position, float halfHeight, const Quaternionf& facing, float fade);

/// The camera's rotation without its roll: billboards and fading trees turn with pitch and yaw alone.
Quaternionf RemoveRoll(const Quaternionf& rotation);

/// The tree's colour, times its lightmap colour when asked.
ColorRGBA GetTreeTint(const TreeInstance& tree, bool useLightmapColor);

} // namespace Vorna
