/*
 * Turns lists of trees into quads that a shader can face to the camera, and computes the fade,
 * sway and squeeze of trees drawn as meshes. BuildBillboardMesh writes four vertices per tree in
 * list order. SortCellBillboards later replaces the indices alone, so it must be given the same
 * trees in the same order as the build. GetViewSector yields the sector number it sorts for, so a
 * sorted mesh stays usable until the camera changes sector. No state is kept between calls;
 * buffers and scratch vectors belong to the caller.
 */
#include "Runtime/Terrain/TreeBillboards.h"

#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Vorna {

namespace {

ColorRGBA ToColor(const ColorRGBA32& c)
{
    constexpr float kByte = 1.0f / 255.0f;
    return {c.r * kByte, c.g * kByte, c.b * kByte, c.a * kByte};
}

struct BillboardCorners {
    Vector3f center;
    Vector2f halfSize;
};

// `foot` is the ground point, so the centre is raised by half the scaled height. A treeHeight of
// 10 with heightScale 1.2 gives a half height of 6 and a centre 6 above the foot.
BillboardCorners GetBillboard(const TreeInstance& tree, const TreeBillboardShape& shape, const Vector3f& foot)
{
    const float halfWidth = 0.5f * shape.treeWidth * tree.widthScale;
    const float halfHeight = 0.5f * shape.treeHeight * tree.heightScale;
    return {foot + Vector3f(0, halfHeight, 0), {halfWidth, halfHeight}};
}

void AppendQuadTriangles(std::vector<uint16_t>& indices, uint32_t quad)
{
    // The narrowing holds up to kMaxTreesPerBillboardMesh: the last quad, 16382, starts at 65528
    // and ends at 65531. A longer list would wrap round to the first vertices.
    const auto first = static_cast<uint16_t>(quad * 4);
    // Both triangles share the edge 1-2 and wind the same way, so culling treats the two halves of
    // the quad alike.
    for (const uint16_t corner : {0, 1, 2, 2, 1, 3})
        indices.push_back(static_cast<uint16_t>(first + corner));
}

// Towards the camera, per sector.
constexpr std::array<Vector3f, 9> kSectorDirections{{
    {-1, 0, 1},
    {0, 0, 1},
    {1, 0, 1},
    {-1, 0, 0},
    {0, 0, 0},
    {1, 0, 0},
    {-1, 0, -1},
    {0, 0, -1},
    {1, 0, -1},
}};
// Column 1 and row 1 give 1 + 3 * 1 = 4. Its direction is zero, which would make every sort key
// equal.
constexpr int32_t kSectorAbove = 4;

} // namespace

ColorRGBA GetTreeTint(const TreeInstance& tree, bool useLightmapColor)
{
    const ColorRGBA color = ToColor(tree.color);
    return useLightmapColor ? color * ToColor(tree.lightmapColor) : color;
}

void BuildBillboardMesh(Mesh& mesh, std::span<const TreeInstance> trees, const TreePlacement& placement,
                        std::span<const TreeBillboardShape> shapes, bool useLightmapColor, bool withTriangles,
                        BillboardMeshBuffers& buffers)
{
    auto& [vertices, uv, corners, colors, indices] = buffers;
    vertices.clear();
    uv.clear();
    corners.clear();
    colors.clear();
    indices.clear();
    vertices.reserve(trees.size() * 4);
    uv.reserve(trees.size() * 4);
    corners.reserve(trees.size() * 4);
    colors.reserve(trees.size() * 4);
    MinMaxAABB bounds;
    for (const TreeInstance& tree : trees) {
        const TreeBillboardShape& shape = shapes[static_cast<size_t>(tree.index)];
        const BillboardCorners billboard = GetBillboard(tree, shape, placement.GetWorldPosition(tree));
        const Vector2f h = billboard.halfSize;
        for (int32_t corner = 0; corner < 4; ++corner)
            vertices.push_back(billboard.center);
        // The corners run low left, low right, top left, top right. The uvs, the offsets below and
        // AppendQuadTriangles all rely on this one order.
        uv.insert(uv.end(), {{shape.u0, 0}, {shape.u1, 0}, {shape.u0, 1}, {shape.u1, 1}});
        corners.insert(corners.end(), {{-h.x, -h.y}, {h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}});
        colors.insert(colors.end(), 4, ColorRGBA32(GetTreeTint(tree, useLightmapColor)));
        // The quad turns about the vertical, so its half width has to be covered in z as well as
        // in x.
        const Vector3f extent{h.x, h.y, h.x};
        bounds.Encapsulate(billboard.center - extent);
        bounds.Encapsulate(billboard.center + extent);
    }

    mesh.Clear();
    mesh.SetVertices(vertices);
    mesh.SetUV(uv);
    mesh.SetUV1(corners);
    mesh.SetColors(colors);
    // Without trees nothing was encapsulated, so a default box is set instead of converting bounds
    // that hold no point.
    mesh.SetBounds(trees.empty() ? AABB{} : AABB::FromMinMax(bounds));
    if (withTriangles) {
        indices.reserve(trees.size() * 6);
        for (uint32_t quad = 0; quad < trees.size(); ++quad)
            AppendQuadTriangles(indices, quad);
        mesh.SetIndices(std::span<const uint16_t>(indices), 0, IndexFlags::None);
    }
}

int32_t GetViewSector(const Vector3f& camera, const AABB& bounds)
{
    const Vector3f min = bounds.GetMin();
    const Vector3f max = bounds.GetMax();
    // The camera's height plays no part. For a box from 0 to 10 in x and z, a camera at x 15, z 20
    // is in column 2, row 0, hence sector 2, whose direction is (1, 0, 1).
    const int32_t column = camera.x <= min.x ? 0 : camera.x <= max.x ? 1 : 2;
    const int32_t row = camera.z > max.z ? 0 : camera.z > min.z ? 1 : 2;
    return column + 3 * row;
}

void SortCellBillboards(Mesh& mesh, std::span<const TreeInstance> trees, int32_t sector, std::vector<uint32_t>& order,
                        std::vector<uint16_t>& indices)
{
    order.resize(trees.size());
    std::iota(order.begin(), order.end(), 0u);
    if (sector != kSectorAbove) {
        const Vector3f direction = kSectorDirections[static_cast<size_t>(sector)];
        // The trees' positions in terrain units, as they are: made unit length, trees on one line from the camera
        // would sort by their angle from the terrain's corner instead of their distance.
        const auto key = [&](uint32_t tree) { return Dot(trees[tree].position, direction); };
        // A larger key lies nearer the camera, so ascending order draws the farthest first: in
        // sector 5, a tree at x 0.2 comes before one at x 0.7. Equal keys fall back to the list
        // index, because std::sort alone may order them differently from one call to the next.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const float ka = key(a), kb = key(b);
            return ka < kb || (ka == kb && a < b);
        });
    }
    indices.clear();
    indices.reserve(trees.size() * 6);
    for (const uint32_t quad : order)
        AppendQuadTriangles(indices, quad);
    mesh.SetIndices(std::span<const uint16_t>(indices), 0, IndexFlags::None);
}

float ComputeTreeFade(float meshDistance, float crossFadeLength, float sqrDistance)
{
    // Without a cross-fade the division below would be by zero or nearly so; such trees are fully
    // shown at any distance.
    constexpr float kNoCrossFade = 1e-6f;
    if (std::abs(crossFadeLength) <= kNoCrossFade)
        return 1;
    // With meshDistance 50 and crossFadeLength 10, a tree 52 away gets t = (60 - 52) / 10 = 0.8
    // and a fade of 0.64 * 1.4 = 0.896.
    const float t = Clamp01((meshDistance + crossFadeLength - std::sqrt(sqrDistance)) / crossFadeLength);
    return t * t * (3 - 2 * t);
}

namespace {

// The terrain's noise, moved to about 0..1 but not clamped: gusts may overshoot a little.
float Gust(float x, float y)
{
    return PerlinNoise01(x, y);
}

float SmoothClamped(float x)
{
    x = Clamp01(x);
    return x * x * (3 - 2 * x);
}

} // namespace

Matrix4x4f ComputeBendMatrix(const Vector3f& position, float bend, float time)
{
    // Doubling and subtracting 1 turns noise of 0..1 into wind of about -1..1. Subtracting time
    // from a coordinate makes the pattern travel across the terrain.
    const float windX = 2 * Gust(position.x * 0.02f - time * 0.3f, position.x * 0.005f) - 1;
    const float windZ = 2 * Gust(position.z * 0.005f, position.z * 0.02f - time * 0.23f) - 1;
    const float gustX = Gust(position.x * 0.22f - time * 0.7f, position.x * 9.005f) * windX;
    const float gustZ = Gust(position.z * 0.22f - time * 0.8f, position.z * 9.005f) * windZ;
    // SmoothClamped drops negative wind, so the large lean goes one way only, while the small gust
    // term swings both ways. Wind 0.5 with gust noise 0.6 gives 0.3 * 5 + 0.5 * 23 = 13 degrees
    // before `bend`.
    const float angleX = gustX * 5 + SmoothClamped(windX) * 23;
    const float angleZ = gustZ * 4.3f + SmoothClamped(windZ) * 22;
    constexpr float kDegreesToRadians = kPi / 180;
    const Vector3f euler{bend * angleX * kDegreesToRadians, 0, bend * angleZ * kDegreesToRadians};
    return Matrix4x4f().SetTR({}, EulerToQuaternion(euler));
}

Matrix4x4f ComputeFadedTreeMatrix(const Vector3f& position, float halfHeight, const Quaternionf& facing, float fade)
{
    const Matrix4x4f toMiddle = Matrix4x4f().SetTranslate(position + Vector3f(0, halfHeight, 0));
    const Matrix4x4f turn = Matrix4x4f().SetTR({}, facing);
    // The floor of 0.02 keeps the matrix invertible at fade 0; fade 0.5 gives a depth of 0.51.
    const Matrix4x4f squeeze = Matrix4x4f().SetScale({1, 1, 0.02f + 0.98f * fade});
    // The conjugate undoes a rotation only for a unit quaternion, so `facing` must be normalized.
    const Matrix4x4f turnBack = Matrix4x4f().SetTR({}, Conjugate(facing));
    const Matrix4x4f fromFoot = Matrix4x4f().SetTranslate({0, -halfHeight, 0});
    // Read from the right: the tree's middle goes to the origin, the view axis is turned onto z, z
    // is squeezed, then the turn is undone and the tree is put in its place.
    return toMiddle * turn * squeeze * turnBack * fromFoot;
}

Quaternionf RemoveRoll(const Quaternionf& rotation)
{
    Vector3f euler = QuaternionToEuler(rotation);
    euler.z = 0;
    return EulerToQuaternion(euler);
}

} // namespace Vorna
