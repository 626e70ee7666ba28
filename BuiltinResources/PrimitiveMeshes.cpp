/*
 * Computes the vertices of the cube, sphere, cylinder, capsule and plane. Each shape gets a
 * builder of its own, which collects grids until `Fill` puts them into the mesh. A grid asks a
 * callback for the vertex at each column and row, both ends included. Round shapes are outlines of
 * `Ring` turned about the y axis; squares and lids are flat grids.
 */
#include "BuiltinResources/PrimitiveMeshes.h"

#include "BuiltinResources/MeshBuilder.h"

namespace Vorna {
namespace {

// `AddLid` uses offsets of this length directly as texture coordinates, so 0.5 makes the rim span
// 0 to 1.
constexpr float kRadius = 0.5f;
constexpr uint32_t kSegmentsAround = 24;
constexpr int kRingsPerHemisphere = 8;

/// A point of the outline that is turned about the y axis.
struct Ring {
    float radius;
    float y;
    float latitude; ///< Of the normal.
    float v;
};

class PrimitiveBuilder : public MeshBuilder {
public:
    // `normal` and `up` must be perpendicular and of unit length, or the tangent `right` is not of
    // unit length either.
    void AddSquare(Vector3f centre, Vector3f normal, Vector3f up, float size, uint32_t cells)
    {
        const Vector3f right = Cross(normal, up);
        AddGrid(cells, cells, [&](uint32_t column, uint32_t row) {
            const Vector2f uv = Vector2f(column, row) / cells;
            return Vertex{centre + (right * (uv.x - 0.5f) + up * (uv.y - 0.5f)) * size, normal, right, uv};
        });
    }

    /// The outline runs upwards. The texture's seam is at +z, away from a camera that looks along that axis.
    void AddRevolved(const std::vector<Ring>& outline)
    {
        // One row fewer than there are rings. The count is unsigned, so an empty outline would
        // wrap round to a huge number.
        AddGrid(kSegmentsAround, outline.size() - 1, [&](uint32_t segment, uint32_t row) {
            const Ring& ring = outline[row];
            const Vector3f outward = GetOutward(segment);
            return Vertex{outward * ring.radius + Vector3f::kYAxis * ring.y,
                          outward * std::cos(ring.latitude) + Vector3f::kYAxis * std::sin(ring.latitude),
                          Cross(outward, Vector3f::kYAxis),
                          {static_cast<float>(segment) / kSegmentsAround, ring.v}};
        });
    }

    /// `side` is 1 for the top and -1 for the bottom.
    void AddLid(float side)
    {
        const Vector3f normal = Vector3f::kYAxis * side;
        AddGrid(kSegmentsAround, 1, [&](uint32_t segment, uint32_t row) {
            // Row 0 is the rim on the top and the centre on the bottom. The swap keeps the
            // triangles of both lids facing outwards.
            const bool isRim = (row == 0) == (side > 0);
            const Vector3f offset = isRim ? GetOutward(segment) * kRadius : Vector3f::kZero;
            return Vertex{normal + offset, normal, Vector3f::kXAxis, {0.5f + offset.x, 0.5f + offset.z * side}};
        });
    }

private:
    /// Exactly the same on both sides of the seam.
    static Vector3f GetOutward(uint32_t segment)
    {
        // Segment 24 becomes 0 again, as the sine of a rounded 2 pi would not be exactly 0.
        const float angle = 2 * kPi * (segment % kSegmentsAround) / kSegmentsAround;
        return {-std::sin(angle), 0, std::cos(angle)};
    }
};

/// Two hemispheres, `gap` apart. The texture is spread evenly from pole to pole.
void BuildRounded(Mesh& mesh, float gap)
{
    std::vector<Ring> outline;
    const auto addRing = [&](int step, float centre) {
        const float latitude = kPi / 2 * step / kRingsPerHemisphere;
        // Exactly 0 at the poles, where the cosine of a rounded angle would not be.
        const float radius = std::abs(step) == kRingsPerHemisphere ? 0 : kRadius * std::cos(latitude);
        // The length along the outline from its middle, over the whole length. With a gap of 1 the
        // upper hemisphere starts at 0.5 + 0.5 / 2.571 = 0.694 and its pole gets 1.
        const float v = 0.5f + (centre + kRadius * latitude) / (gap + kRadius * kPi);
        outline.push_back({radius, centre + kRadius * std::sin(latitude), latitude, v});
    };
    for (int step = -kRingsPerHemisphere; step <= 0; ++step)
        addRing(step, -gap / 2);
    // Without a gap the two equators coincide and are added once, which makes 17 rings instead of
    // 18.
    for (int step = gap > 0 ? 0 : 1; step <= kRingsPerHemisphere; ++step)
        addRing(step, gap / 2);

    PrimitiveBuilder builder;
    builder.AddRevolved(outline);
    builder.Fill(mesh);
}

} // namespace

void BuildCube(Mesh& mesh)
{
    PrimitiveBuilder builder;
    for (const Vector3f& axis : {Vector3f::kXAxis, Vector3f::kYAxis, Vector3f::kZAxis}) {
        // `up` must not be parallel to the normal, or their cross product would be zero.
        for (const Vector3f& normal : {axis, -axis})
            builder.AddSquare(normal * kRadius, normal, normal.y == 0 ? Vector3f::kYAxis : Vector3f::kZAxis, 1, 1);
    }
    builder.Fill(mesh);
}

void BuildSphere(Mesh& mesh)
{
    BuildRounded(mesh, 0);
}

void BuildCylinder(Mesh& mesh)
{
    PrimitiveBuilder builder;
    // Latitude 0 keeps the wall's normals level. The lids bring their own vertices and normals, so
    // the edge stays sharp.
    builder.AddRevolved({{kRadius, -1, 0, 0}, {kRadius, 1, 0, 1}});
    builder.AddLid(1);
    builder.AddLid(-1);
    builder.Fill(mesh);
}

void BuildCapsule(Mesh& mesh)
{
    // The gap of 1 and two radii of 0.5 make the height of 2.
    BuildRounded(mesh, 1);
}

void BuildPlane(Mesh& mesh)
{
    PrimitiveBuilder builder;
    builder.AddSquare(Vector3f::kZero, Vector3f::kYAxis, Vector3f::kZAxis, kPlaneSide, kPlaneSide);
    builder.Fill(mesh);
}

} // namespace Vorna
