#include "Platform/PhysicsKit/HeightField.h"
#include "Platform/PhysicsKit/KitMesh.h"
#include "Tests/Platform/PhysicsKit/KitFixture.h"

#include <cmath>
#include <cstring>

namespace Vorna {
namespace {

TEST(PhysicsMemoryStream, GrowsByAPageOrTwiceTheStoreAndReadsUpToItsCapacity)
{
    PhysicsMemoryStream small(nullptr, 0);
    small.StoreDword(7);
    EXPECT_EQ(small.GetCapacity(), 4096u);
    EXPECT_TRUE(small.OwnsBuffer());

    PhysicsMemoryStream large(nullptr, 0);
    const std::vector<uint8_t> block(5000, 3);
    large.StoreBuffer(block.data(), 5000);
    EXPECT_EQ(large.GetCapacity(), 10000u);
    EXPECT_EQ(large.GetWritePosition(), 5000u);

    // A store that reaches the capacity exactly grows too, keeping what was written.
    uint8_t own[8];
    PhysicsMemoryStream wrapped(own, sizeof own);
    EXPECT_FALSE(wrapped.OwnsBuffer());
    wrapped.StoreDword(0x11223344).StoreDword(0x55667788);
    EXPECT_TRUE(wrapped.OwnsBuffer());
    EXPECT_EQ(wrapped.GetCapacity(), 8u + 4096u);
    EXPECT_EQ(wrapped.ReadDword(), 0x11223344u);
    EXPECT_EQ(wrapped.ReadDword(), 0x55667788u);

    // Reads look at the capacity, not at what was written, and one that would pass it takes nothing.
    uint8_t bytes[6] = {1, 0, 0, 0, 2, 0};
    PhysicsMemoryStream reader(bytes, sizeof bytes);
    EXPECT_EQ(reader.ReadDword(), 1u);
    EXPECT_EQ(reader.ReadDword(), 0u);
    EXPECT_EQ(reader.GetReadPosition(), 4u);
    EXPECT_EQ(reader.ReadWord(), 2u);
}

/// A closed unit cube centred on `center`, wound outwards.
struct CubeMesh {
    std::vector<Vector3f> points;
    std::vector<uint32_t> triangles;
};
CubeMesh MakeCube(const Vector3f& center = Vector3f::kZero, float size = 1)
{
    CubeMesh cube;
    for (int i = 0; i < 8; ++i)
        cube.points.push_back(center +
                              Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f) * size);
    // Each face as two triangles, counter-clockwise seen from outside.
    const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces)
        cube.triangles.insert(cube.triangles.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return cube;
}

/// A square floor of 2 x `cells` x `cells` triangles facing up, `size` on a side, centred on the origin.
CubeMesh MakeFloor(int cells, float size)
{
    CubeMesh floor;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            floor.points.push_back({size * (float(x) / cells - 0.5f), 0, size * (float(z) / cells - 0.5f)});
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const uint32_t a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            floor.triangles.insert(floor.triangles.end(), {a, c, d, a, d, b});
        }
    }
    return floor;
}

class KitMeshTests : public KitFixture {
protected:
    KitMeshTests() { SetPhysicsCookingOutput(this); }
    ~KitMeshTests() override { SetPhysicsCookingOutput(nullptr); }

    std::shared_ptr<PhysicsTriangleMesh> CookTriangles(const CubeMesh& mesh, bool flip = false)
    {
        PhysicsMemoryStream stream(nullptr, 0);
        if (!CookTriangleMesh({mesh.points, mesh.triangles, flip}, stream))
            return nullptr;
        return PhysicsTriangleMesh::Create(stream);
    }
    std::shared_ptr<PhysicsConvexMesh> CookHull(const CubeMesh& mesh)
    {
        PhysicsMemoryStream stream(nullptr, 0);
        if (!CookConvexMesh({mesh.points, mesh.triangles}, stream))
            return nullptr;
        return PhysicsConvexMesh::Create(stream);
    }
    PhysicsActor& AddStatic(const PhysicsShapeDescription& shape, const Vector3f& position = Vector3f::kZero)
    {
        PhysicsActor& actor = *m_Scene->CreateActor({.globalPose = {position}});
        actor.CreateShape(shape);
        return actor;
    }
};

TEST_F(KitMeshTests, ARayGivesTheTriangleItHitsAndWhereInIt)
{
    const CubeMesh floor = MakeFloor(4, 8);
    const auto mesh = CookTriangles(floor);
    ASSERT_TRUE(mesh);
    AddStatic({.kind = ShapeKind::TriangleMesh, .triangleMesh = mesh.get()});

    // The cell from x -4..-2, z -4..-2 is triangles 0 (a c d) and 1 (a d b); (-3.5, -2.5) lies in triangle 0.
    PhysicsRaycastHit hit;
    ASSERT_TRUE(m_Scene->RaycastClosest({-3.5f, 5, -2.5f}, {0, -1, 0}, kInfinity, ~0u, hit));
    EXPECT_EQ(hit.faceIndex, 0);
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    // a = (-4, -4), c = (-4, -2), d = (-2, -2): the point is a + 0.5 (c - a) + 0.25 (d - c), so c weighs 0.25 + ...
    // p = a (1 - u - v) + c u + d v with p - a = (0.5, 1.5) = u (0, 2) + v (2, 2): v = 0.25, u = 0.5.
    EXPECT_NEAR(hit.u, 0.5f, 1e-5f);
    EXPECT_NEAR(hit.v, 0.25f, 1e-5f);

    // From below, the floor's back faces let the ray through.
    EXPECT_FALSE(m_Scene->RaycastAny({-3.5f, -5, -2.5f}, {0, 1, 0}, kInfinity, ~0u));
    EXPECT_TRUE(errors.empty());
}

TEST_F(KitMeshTests, FlippedNormalsTurnTheFacesTheOtherWay)
{
    const auto mesh = CookTriangles(MakeFloor(1, 4), true);
    ASSERT_TRUE(mesh);
    AddStatic({.kind = ShapeKind::TriangleMesh, .triangleMesh = mesh.get()});
    PhysicsRaycastHit hit;
    EXPECT_FALSE(m_Scene->RaycastAny({0.5f, 5, 0.2f}, {0, -1, 0}, kInfinity, ~0u));
    ASSERT_TRUE(m_Scene->RaycastClosest({0.5f, -5, 0.2f}, {0, 1, 0}, kInfinity, ~0u, hit));
    EXPECT_NEAR(hit.normal.y, -1, 1e-5f);
}

TEST_F(KitMeshTests, ConvexShapesRestOnATriangleMeshAndTheHullHasNoMarginOutside)
{
    const auto floor = CookTriangles(MakeFloor(8, 20));
    const auto hull = CookHull(MakeCube());
    ASSERT_TRUE(floor && hull);
    AddStatic({.kind = ShapeKind::TriangleMesh, .triangleMesh = floor.get()});
    PhysicsActor& box = AddBody({-2, 1.5f, 0}, {.kind = ShapeKind::Box, .halfExtents = {0.5f, 0.5f, 0.5f}});
    PhysicsActor& cube = AddBody({2, 1.5f, 0}, {.kind = ShapeKind::ConvexMesh, .convexMesh = hull.get()});
    Step(150);
    EXPECT_NEAR(box.GetGlobalPose().position.y, 0.5f, 0.03f);
    EXPECT_NEAR(cube.GetGlobalPose().position.y, 0.5f, 0.03f);

    // A ray meets the hull on its true face.
    PhysicsRaycastHit hit;
    ASSERT_TRUE(m_Scene->RaycastClosest({2, 5, 0}, {0, -1, 0}, kInfinity, ~0u, hit));
    EXPECT_EQ(hit.shape, cube.GetShapes()[0]);
    EXPECT_NEAR(hit.point.y, cube.GetGlobalPose().position.y + 0.5f, 1e-3f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(KitMeshTests, AHullHasTheMassPropertiesOfItsSolid)
{
    // A 2 x 2 x 2 cube off the origin: volume 8, centre at its middle, inertia 8 (4 + 4) / 12 about each axis.
    const auto hull = CookHull(MakeCube({1, 2, 3}, 2));
    ASSERT_TRUE(hull);
    EXPECT_NEAR(hull->GetVolume(), 8, 1e-4f);
    EXPECT_NEAR(hull->GetCenterOfMass().x, 1, 1e-5f);
    EXPECT_NEAR(hull->GetCenterOfMass().z, 3, 1e-5f);
    EXPECT_NEAR(hull->GetInertiaTensor()[0], 8 * 8 / 12.0f, 1e-3f);
    EXPECT_NEAR(hull->GetInertiaTensor()[1], 0, 1e-3f);

    PhysicsActor& body = AddBody(Vector3f::kZero, {.kind = ShapeKind::ConvexMesh, .convexMesh = hull.get()});
    ASSERT_TRUE(body.UpdateMassFromShapes(0.5f, 0));
    EXPECT_NEAR(body.GetMass(), 4, 1e-4f);
    EXPECT_NEAR(body.GetCenterOfMassLocalPose().position.y, 2, 1e-4f);
    EXPECT_NEAR(body.GetMassSpaceInertiaTensor().x, 4 * 8 / 12.0f, 1e-3f);
}

TEST_F(KitMeshTests, CookingRefusesGeometryItCannotUse)
{
    const CubeMesh cube = MakeCube();
    struct Case {
        const char* what;
        std::vector<uint32_t> triangles;
    };
    const Case cases[] = {{"no triangle", {}}, {"a partial triangle", {0, 1}}, {"an index past the points", {0, 1, 8}}};
    for (const Case& c : cases) {
        PhysicsMemoryStream stream(nullptr, 0);
        errors.clear();
        EXPECT_FALSE(CookTriangleMesh({cube.points, c.triangles}, stream)) << c.what;
        EXPECT_FALSE(CookConvexMesh({cube.points, c.triangles}, stream)) << c.what;
        EXPECT_FALSE(errors.empty()) << c.what;
    }
    // A flat patch makes a triangle mesh, but no hull.
    const CubeMesh floor = MakeFloor(2, 1);
    PhysicsMemoryStream stream(nullptr, 0);
    EXPECT_TRUE(CookTriangleMesh({floor.points, floor.triangles}, stream));
    EXPECT_FALSE(CookConvexMesh({floor.points, floor.triangles}, stream));
}

TEST_F(KitMeshTests, CreationRefusesBytesItDidNotCook)
{
    const CubeMesh cube = MakeCube();
    PhysicsMemoryStream cooked(nullptr, 0);
    ASSERT_TRUE(CookTriangleMesh({cube.points, cube.triangles}, cooked));
    const std::vector<uint8_t> good(cooked.GetBuffer(), cooked.GetBuffer() + cooked.GetWritePosition());

    struct Damage {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // After the magic, the version and the bounds come the point count, and later the triangles.
    const Damage damages[] = {{"magic", 0, 0}, {"point count", 32, 0xFFFFFFF0u}, {"an index", 36 + 8 * 12 + 4, 99}};
    for (const Damage& damage : damages) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[damage.offset], &damage.value, 4);
        PhysicsMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_FALSE(PhysicsTriangleMesh::Create(stream)) << damage.what;
        PhysicsMemoryStream again(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_FALSE(PhysicsConvexMesh::Create(again)) << damage.what;
    }
    // Cut short anywhere, the bytes make no mesh.
    for (size_t length : {size_t{0}, size_t{30}, good.size() / 2, good.size() - 1}) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        PhysicsMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_FALSE(PhysicsTriangleMesh::Create(stream)) << length;
    }
}

TEST_F(KitMeshTests, AShapeKeepsItsMeshAliveAndMeshesMeetOnlyConvexShapes)
{
    std::weak_ptr<PhysicsTriangleMesh> watched;
    PhysicsActor* ground;
    {
        auto mesh = CookTriangles(MakeFloor(2, 10));
        watched = mesh;
        ground = &AddStatic({.kind = ShapeKind::TriangleMesh, .triangleMesh = mesh.get()});
    }
    EXPECT_FALSE(watched.expired());
    // A body of a triangle mesh falls through another mesh; it has no mass of its own to give.
    PhysicsBodyDescription body;
    PhysicsActor& falling = *m_Scene->CreateActor({.body = &body, .globalPose = {{0, 1, 0}}});
    falling.CreateShape({.kind = ShapeKind::TriangleMesh, .triangleMesh = watched.lock().get()});
    EXPECT_FALSE(falling.UpdateMassFromShapes(1, 0));
    Step(50);
    EXPECT_LT(falling.GetGlobalPose().position.y, -1);
    m_Scene->ReleaseActor(*ground);
    m_Scene->ReleaseActor(falling);
    EXPECT_TRUE(watched.expired());
}

TEST_F(KitMeshTests, ASmoothSphereOnARidgeIsPushedAlongAFaceNotOffTheEdge)
{
    // A roof of 6 x 6 cells, its ridge along z at x = 0, each side falling away by 0.1 radians.
    constexpr float kSlope = 0.1f;
    CubeMesh roof = MakeFloor(6, 6);
    for (Vector3f& point : roof.points)
        point.y = -std::abs(point.x) * std::tan(kSlope);
    m_Scene->SetContactGroupPairFlags(1, 1, ContactEvents::StartTouch | ContactEvents::Touch);
    for (const bool smooth : {false, true}) {
        const auto mesh = CookTriangles(roof);
        PhysicsActor& ground = *m_Scene->CreateActor({.globalPose = {}, .contactGroup = 1});
        ground.CreateShape({.kind = ShapeKind::TriangleMesh,
                            .triangleMesh = mesh.get(),
                            .meshFlags = smooth ? MeshShapeFlags::SmoothSphereCollisions : MeshShapeFlags::None});
        PhysicsActor& ball = AddBody({0, 0.5f, 0.5f}, {.kind = ShapeKind::Sphere, .radius = 0.5f}, 1);
        contacts.clear();
        Step(3);
        ASSERT_FALSE(contacts.empty());
        ASSERT_FALSE(contacts.back().points.empty());
        // On the ridge the sphere touches both sides; smooth, each point takes its own face's normal.
        float leaning = 0;
        for (const PhysicsContactPoint& point : contacts.back().points)
            leaning = std::max(leaning, std::abs(point.normal.x));
        if (smooth)
            EXPECT_NEAR(leaning, std::sin(kSlope), 0.01f);
        else
            EXPECT_LT(leaning, 0.01f);
        m_Scene->ReleaseActor(ball);
        m_Scene->ReleaseActor(ground);
    }
}

/// A field of `rows` x `columns` samples whose height is row + 2 column, with material `material` everywhere.
std::vector<uint32_t> SlopedSamples(uint32_t rows, uint32_t columns, uint32_t material = 0, bool tessellated = true)
{
    std::vector<uint32_t> samples;
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            samples.push_back(
                HeightFieldSample::Make(static_cast<int16_t>(r + 2 * c), material, material, tessellated));
    return samples;
}

TEST_F(KitMeshTests, AHeightFieldLiesFromItsFirstSampleAlongRowsAndColumnsAtItsScales)
{
    const std::vector<uint32_t> samples = SlopedSamples(5, 9);
    const auto field = PhysicsHeightField::Create({5, 9, samples});
    ASSERT_TRUE(field);
    // Rows 2 apart along X, a sample step 0.5 high, columns 1 apart along Z.
    AddStatic({.kind = ShapeKind::HeightField, .heightField = field.get(), .heightFieldScale = {2, 0.5f, 1}},
              {10, 0, 20});
    struct Probe {
        float x, z, height;
    };
    // At (row 1, column 3): 0.5 (1 + 6); half way to row 2: 0.5 (1.5 + 6); in the last cell: 0.5 (3.5 + 15).
    for (const Probe& p : {Probe{2, 3, 3.5f}, Probe{3, 3, 3.75f}, Probe{7, 7.5f, 9.25f}}) {
        PhysicsRaycastHit hit;
        ASSERT_TRUE(m_Scene->RaycastClosest({10 + p.x, 50, 20 + p.z}, {0, -1, 0}, kInfinity, ~0u, hit)) << p.x;
        EXPECT_NEAR(hit.point.y, p.height, 1e-3f) << p.x << ", " << p.z;
    }
    // Outside the grid there is nothing.
    EXPECT_FALSE(m_Scene->RaycastAny({9, 50, 20.5f}, {0, -1, 0}, kInfinity, ~0u));
    EXPECT_TRUE(errors.empty());
}

TEST_F(KitMeshTests, AHeightFieldFollowsEachCellsDiagonalHolesAndMaterials)
{
    // One cell, heights 0 at (0,0), (1,1) and 4 at (1,0), 0 at (0,1): the diagonal decides the height at the middle.
    auto cell = [](bool tessellated, uint32_t material0, uint32_t material1) {
        return std::vector<uint32_t>{HeightFieldSample::Make(0, material0, material1, tessellated),
                                     HeightFieldSample::Make(0, 0, 0, tessellated),
                                     HeightFieldSample::Make(4, 0, 0, tessellated),
                                     HeightFieldSample::Make(0, 0, 0, tessellated)};
    };
    struct Case {
        bool tessellated;
        float middleHeight; ///< From the diagonal 0 to 0, or from the one 4 to 0.
    };
    for (const Case& c : {Case{true, 0}, Case{false, 2}}) {
        const std::vector<uint32_t> samples = cell(c.tessellated, 0, 0);
        const auto field = PhysicsHeightField::Create({2, 2, samples});
        PhysicsActor& actor = AddStatic({.kind = ShapeKind::HeightField, .heightField = field.get()});
        PhysicsRaycastHit hit;
        ASSERT_TRUE(m_Scene->RaycastClosest({0.5f, 10, 0.5f}, {0, -1, 0}, kInfinity, ~0u, hit));
        EXPECT_NEAR(hit.point.y, c.middleHeight, 1e-3f) << c.tessellated;
        m_Scene->ReleaseActor(actor);
    }

    // With the diagonal from (0,0) to (1,1), triangle 0 lies towards column 1 and triangle 1 towards row 1. Material 1
    // makes a hole of triangle 0; triangle 1 carries material 5 above high bits 2.
    const std::vector<uint32_t> samples = cell(true, 1, 5);
    const auto field = PhysicsHeightField::Create({2, 2, samples});
    PhysicsActor& actor =
        AddStatic({.kind = ShapeKind::HeightField, .heightField = field.get(), .heightFieldMaterialHighBits = 2});
    EXPECT_FALSE(m_Scene->RaycastAny({0.2f, 10, 0.7f}, {0, -1, 0}, kInfinity, ~0u));
    PhysicsRaycastHit hit;
    ASSERT_TRUE(m_Scene->RaycastClosest({0.7f, 10, 0.2f}, {0, -1, 0}, kInfinity, ~0u, hit));
    EXPECT_EQ(hit.faceIndex, 1);
    (void)actor;
}

TEST_F(KitMeshTests, AHeightFieldTakesBlockUpdatesAndNewGridsAtOnce)
{
    std::vector<uint32_t> samples(4 * 4, HeightFieldSample::Make(0, 0, 0, true));
    const auto field = PhysicsHeightField::Create({4, 4, samples});
    AddStatic({.kind = ShapeKind::HeightField, .heightField = field.get()});
    PhysicsActor& ball = AddBody({1.5f, 3, 2.5f}, {.kind = ShapeKind::Sphere, .radius = 0.25f});

    // Raise rows 1 and 2, columns 1 to 3, to 2: the block's rows lie 3 samples apart in its buffer.
    const uint32_t raised = HeightFieldSample::Make(2, 0, 0, true);
    const uint32_t block[2][3] = {{raised, raised, raised}, {raised, raised, raised}};
    EXPECT_FALSE(field->UpdateBlock(3, 0, 2, 3, sizeof block[0], block));
    EXPECT_FALSE(field->UpdateBlock(1, 1, 2, 3, 4, block));
    ASSERT_TRUE(field->UpdateBlock(1, 1, 2, 3, sizeof block[0], block));
    EXPECT_EQ(field->GetSample(2, 3), raised);
    EXPECT_EQ(field->GetSample(0, 1), samples[1]);
    PhysicsRaycastHit hit;
    ASSERT_TRUE(m_Scene->RaycastClosest({1.5f, 10, 1.5f}, {0, -1, 0}, kInfinity, ~0u, hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-4f);
    Step(100);
    EXPECT_NEAR(ball.GetGlobalPose().position.y, 2.25f, 0.03f);

    // A ball asleep on the field wakes when the ground under it drops away.
    Step(100);
    ASSERT_TRUE(ball.IsSleeping());
    const uint32_t low = HeightFieldSample::Make(0, 0, 0, true);
    const uint32_t lowered[2][3] = {{low, low, low}, {low, low, low}};
    ASSERT_TRUE(field->UpdateBlock(1, 1, 2, 3, sizeof lowered[0], lowered));
    EXPECT_FALSE(ball.IsSleeping());

    // A grid of another size replaces the old one under the live shape.
    const std::vector<uint32_t> wide = SlopedSamples(8, 8);
    ASSERT_TRUE(field->LoadFromDescription({8, 8, wide}));
    EXPECT_FALSE(field->LoadFromDescription({8, 8, samples}));
    ASSERT_TRUE(m_Scene->RaycastClosest({6, 30, 1}, {0, -1, 0}, kInfinity, ~0u, hit));
    EXPECT_NEAR(hit.point.y, 6 + 2, 1e-3f);
}

} // namespace
} // namespace Vorna
