#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Collision meshes: cooking a triangle list into bytes, and making the kit's meshes from those bytes. Cooking and
// creation touch nothing shared, so the loader thread and the main thread may each cook at once.

namespace Vorna {

/// A growing byte buffer that cooking writes and mesh creation reads. Values cross in the machine's byte order. A
/// stream made with a buffer of the caller's reads and writes in it until it must grow, and owns every buffer it
/// grows into. Reading goes from offset 0 up to the capacity, whatever was written.
class PhysicsMemoryStream {
public:
    /// A null `buffer` allocates `size` bytes of the stream's own.
    PhysicsMemoryStream(uint8_t* buffer, uint32_t size);
    ~PhysicsMemoryStream();
    PhysicsMemoryStream(const PhysicsMemoryStream&) = delete;
    PhysicsMemoryStream& operator=(const PhysicsMemoryStream&) = delete;

    // A read that would pass the capacity copies nothing, leaves the position, and gives 0.
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    float ReadFloat();
    double ReadDouble();
    /// False, with nothing copied, when fewer than `size` bytes remain before the capacity.
    bool ReadBuffer(void* destination, uint32_t size);

    PhysicsMemoryStream& StoreByte(uint8_t value);
    PhysicsMemoryStream& StoreWord(uint16_t value);
    PhysicsMemoryStream& StoreDword(uint32_t value);
    PhysicsMemoryStream& StoreFloat(float value);
    PhysicsMemoryStream& StoreDouble(double value);
    PhysicsMemoryStream& StoreBuffer(const void* source, uint32_t size);

    uint32_t GetReadPosition() const { return m_ReadPosition; }
    uint32_t GetWritePosition() const { return m_WritePosition; }
    uint32_t GetCapacity() const { return m_Capacity; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }
    const uint8_t* GetBuffer() const { return m_Buffer; }

private:
    void Grow(uint32_t size);

    bool m_OwnsBuffer;
    uint32_t m_ReadPosition = 0;
    uint32_t m_WritePosition = 0;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};

/// What cooking reads: points, and three indices into them for each triangle.
struct PhysicsMeshSource {
    std::span<const Vector3f> points;
    std::span<const uint32_t> triangles;
    /// Reverses each triangle's winding, for geometry that a mirroring scale turned inside out.
    bool flipNormals = false;
};

/// Where cooking and mesh creation send their complaints; the physics manager sets it before the first mesh is
/// cooked and takes it away at shutdown. Without one they stay silent. The output must take calls from any thread.
void SetPhysicsCookingOutput(PhysicsOutput* output);

/// False, after an error, for an index outside the points, a count that is not a multiple of three, a point that is
/// not finite or geometry without a single triangle.
bool CookTriangleMesh(const PhysicsMeshSource& source, PhysicsMemoryStream& out);
/// The convex hull of the points that the triangles use. False, after an error, as for a triangle mesh, and for points
/// that span no volume.
bool CookConvexMesh(const PhysicsMeshSource& source, PhysicsMemoryStream& out);

/// A cooked triangle mesh, shared by the shapes made from it; each shape holds it for as long as it lives. Rays hit the
/// side that the winding faces, and the hit's face index is the triangle's place in the cooked list. It collides only
/// with convex shapes, and gives a body no mass.
class PhysicsTriangleMesh : public std::enable_shared_from_this<PhysicsTriangleMesh> {
public:
    /// Null, after an error, when the stream holds no mesh that this kit cooked. Reads from the stream's read
    /// position; the mesh keeps copies of what it needs.
    static std::shared_ptr<PhysicsTriangleMesh> Create(PhysicsMemoryStream& stream);
    ~PhysicsTriangleMesh();

    std::span<const Vector3f> GetVertices() const;
    /// Three indices for each triangle, wound as the shape sees them.
    std::span<const uint32_t> GetTriangles() const;
    size_t GetTriangleCount() const { return GetTriangles().size() / 3; }

    struct Data;
    Data& GetData() const { return *m_Data; }

private:
    explicit PhysicsTriangleMesh(std::unique_ptr<Data> data);
    std::unique_ptr<Data> m_Data;
};

/// A cooked convex hull. Its surface is the hull itself: the kit adds no margin outside it, and its mass properties
/// are those of the solid hull.
class PhysicsConvexMesh : public std::enable_shared_from_this<PhysicsConvexMesh> {
public:
    /// As for a triangle mesh.
    static std::shared_ptr<PhysicsConvexMesh> Create(PhysicsMemoryStream& stream);
    ~PhysicsConvexMesh();

    std::span<const Vector3f> GetVertices() const;
    /// The hull's faces as triangles wound outwards.
    std::span<const uint32_t> GetTriangles() const;
    /// For a density of 1: the volume, the centre of mass and the inertia about the centre, in the mesh's space.
    float GetVolume() const;
    Vector3f GetCenterOfMass() const;
    /// Row by row.
    std::span<const float, 9> GetInertiaTensor() const;

    struct Data;
    Data& GetData() const { return *m_Data; }

private:
    explicit PhysicsConvexMesh(std::unique_ptr<Data> data);
    std::unique_ptr<Data> m_Data;
};

} // namespace Vorna
