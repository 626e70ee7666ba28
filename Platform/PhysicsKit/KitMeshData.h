#pragma once

// The insides of the kit's meshes and height fields, and the Bullet shapes made of them. Only the kit's own files
// include this.

#include "Platform/PhysicsKit/BulletObjects.h"
#include "Platform/PhysicsKit/HeightField.h"
#include "Platform/PhysicsKit/KitMesh.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <array>

namespace Vorna {

/// Frees what `btAlignedAlloc` gave.
struct AlignedFree {
    void operator()(void* memory) const { btAlignedFree(memory); }
};

struct PhysicsTriangleMesh::Data {
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> triangles;
    Vector3f boundsMin, boundsMax;
    /// The tree lies in this buffer as it was cooked; `bvh` points into it.
    std::unique_ptr<uint8_t, AlignedFree> bvhBuffer;
    btOptimizedBvh* bvh = nullptr;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    /// For each triangle's edges ab, bc and ca, the angle by which the neighbour across it turns away (0 in one plane),
    /// or more than pi at an edge that no other triangle shares: for smooth contacts across the edges.
    std::vector<float> edgeAngles;
};

struct PhysicsConvexMesh::Data {
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> triangles;
    /// The hull drawn in by `margin`: Bullet rounds it out again by that margin, to the true surface.
    std::vector<Vector3f> shrunkVertices;
    float margin = 0;
    float volume = 0;
    Vector3f centerOfMass = Vector3f::kZero;
    std::array<float, 9> inertia{};
    /// Outward face planes (normal, offset: n.p <= offset inside), for containment.
    std::vector<std::pair<Vector3f, float>> planes;
};

struct PhysicsHeightField::Data {
    uint32_t rows = 0;
    uint32_t columns = 0;
    std::vector<uint32_t> samples;
    /// The heights alone in Bullet's order: column by column, as Bullet's first index runs along X.
    std::vector<int16_t> heights;
    /// The shapes that use the field, told of every change.
    std::vector<BulletShape*> users;

    int16_t Height(uint32_t row, uint32_t column) const
    {
        return static_cast<int16_t>(samples[row * columns + column] & HeightFieldSample::kHeightMask);
    }
};

/// A triangle-mesh child of an actor's geometry. Its contacts carry the child's index as their first shape id and the
/// triangle's number as their second, as Bullet would otherwise lose which child they came from.
class KitTriangleMeshShape final : public btBvhTriangleMeshShape {
public:
    explicit KitTriangleMeshShape(const PhysicsTriangleMesh::Data& mesh);
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    int childIndex = 0;
};

/// A height-field child of an actor's geometry: Bullet's 16-bit field with the kit's own triangles, which follow each
/// cell's diagonal, leave out holes and carry their number as their second shape id (the child's index as the first).
class KitHeightFieldShape final : public btHeightfieldTerrainShape {
public:
    KitHeightFieldShape(const PhysicsHeightField::Data& field, const Vector3f& scale, uint16_t holeMaterial);
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    /// Where the kit's frame (sample (0, 0) at height 0 at the origin) lies in Bullet's centred one.
    btVector3 GetOrigin() const;
    /// The kit-frame corners of the cell's triangle (0 or 1), or false for a hole.
    bool GetTriangle(uint32_t row, uint32_t column, int which, btVector3 (&corners)[3]) const;
    /// The ray in the kit's frame; the accelerator finds the cells, the kit's own triangles decide.
    bool Raycast(const btVector3& from, const btVector3& to, float& fraction, int& triangle, btVector3& normal,
                 float& u, float& v) const;
    uint32_t MaterialOfTriangle(int triangle) const;
    void RebuildAccelerator();

    int childIndex = 0;

private:
    const PhysicsHeightField::Data& m_Field;
    Vector3f m_Scale;
    uint16_t m_HoleMaterial;
};

/// Exact tests of triangle geometry, in one frame.
namespace TriangleGeometry {
/// Hits from the side that the winding (counter-clockwise seen from outside) faces. `u`, `v` weigh b and c.
bool Raycast(const Vector3f& origin, const Vector3f& direction, const Vector3f& a, const Vector3f& b, const Vector3f& c,
             float& t, float& u, float& v);
float SqrDistanceFromSegment(const Vector3f& p, const Vector3f& q, const Vector3f& a, const Vector3f& b,
                             const Vector3f& c);
} // namespace TriangleGeometry

} // namespace Vorna
