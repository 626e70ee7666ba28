#include "Platform/PhysicsKit/KitMesh.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Runtime/Dynamics/PhysicsFixture.h"

#include <thread>

namespace Vorna {
namespace {

using MeshColliderTests = PhysicsFixture;

/// A unit cube about the origin, wound outwards, with texture coordinates that are the corners' x and z.
Mesh& MakeCubeMesh()
{
    Mesh& mesh = *CreateObject<Mesh>();
    std::vector<Vector3f> points;
    std::vector<Vector2f> uv;
    for (int i = 0; i < 8; ++i) {
        points.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
        uv.push_back({i & 1 ? 1.0f : 0.0f, i & 4 ? 1.0f : 0.0f});
    }
    const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<uint32_t> triangles;
    for (const auto& f : faces)
        triangles.insert(triangles.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    mesh.SetVertices(points);
    mesh.SetUV(uv);
    mesh.SetTriangles(triangles);
    return mesh;
}

MeshCollider& MakeMeshCollider(Mesh* mesh, const Vector3f& position = Vector3f::kZero,
                               const Vector3f& scale = Vector3f::kOne)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    Transform& transform = *gameObject.QueryComponent<Transform>();
    transform.SetPosition(position);
    transform.SetLocalScale(scale);
    MeshCollider& collider = AttachComponent<MeshCollider>(gameObject);
    collider.SetSharedMesh(mesh);
    return collider;
}

/// Where a ray down from high above (x, z) meets the collider first.
std::optional<RaycastHit> HitFromAbove(const Collider& collider, float x, float z)
{
    RaycastHit hit;
    if (!collider.Raycast({{x, 50, z}, {0, -1, 0}}, kInfinity, hit))
        return std::nullopt;
    return hit;
}

TEST_F(MeshColliderTests, UnscaledCollidersShareTheMeshsCollisionMeshAndScaledOnesCookTheirOwn)
{
    Mesh& mesh = MakeCubeMesh();
    MeshCollider& first = MakeMeshCollider(&mesh, {0, 0, 0});
    MeshCollider& second = MakeMeshCollider(&mesh, {5, 0, 0});
    MeshCollider& doubled = MakeMeshCollider(&mesh, {10, 0, 0}, {2, 2, 2});
    MeshCollider& mirrored = MakeMeshCollider(&mesh, {15, 0, 0}, {-1, 1, 1});
    ASSERT_TRUE(first.GetShape() && second.GetShape() && doubled.GetShape() && mirrored.GetShape());
    EXPECT_TRUE(first.UsesSharedMesh());
    EXPECT_EQ(first.GetShape()->GetTriangleMesh(), mesh.GetSharedTriangleMesh());
    EXPECT_EQ(second.GetShape()->GetTriangleMesh(), first.GetShape()->GetTriangleMesh());
    EXPECT_FALSE(doubled.UsesSharedMesh());
    EXPECT_NE(doubled.GetShape()->GetTriangleMesh(), first.GetShape()->GetTriangleMesh());

    // The doubled cube's top is at 1; the mirrored one's faces still face out, so a ray from above meets its top.
    EXPECT_NEAR(HitFromAbove(first, 0.2f, 0.1f)->point.y, 0.5f, 1e-5f);
    EXPECT_NEAR(HitFromAbove(doubled, 10.2f, 0.1f)->point.y, 1, 1e-5f);
    const std::optional<RaycastHit> outside = HitFromAbove(mirrored, 15.2f, 0.1f);
    ASSERT_TRUE(outside);
    EXPECT_NEAR(outside->point.y, 0.5f, 1e-5f);
    EXPECT_NEAR(outside->normal.y, 1, 1e-5f);

    // A new scale rebuilds the shape with a mesh of its own.
    second.GetGameObject().QueryComponent<Transform>()->SetLocalScale({3, 3, 3});
    EXPECT_FALSE(second.UsesSharedMesh());
    EXPECT_NEAR(HitFromAbove(second, 5.2f, 0.1f)->point.y, 1.5f, 1e-5f);
    second.GetGameObject().QueryComponent<Transform>()->SetLocalScale({1, 1, 1});
    EXPECT_TRUE(second.UsesSharedMesh());

    // Destroying one sharer leaves the other as it was.
    DestroyObject(&first.GetGameObject());
    EXPECT_TRUE(HitFromAbove(second, 5.2f, 0.1f));
}

TEST_F(MeshColliderTests, AHitNamesItsTriangleAndTheMeshsTextureCoordinatesThere)
{
    Mesh& mesh = MakeCubeMesh();
    MeshCollider& collider = MakeMeshCollider(&mesh);
    // The top face is triangles 6 and 7, (2 6 7) and (2 7 3): (0.25, 0.5, 0.25) lies in the first.
    const std::optional<RaycastHit> hit = HitFromAbove(collider, 0.25f, 0.25f);
    ASSERT_TRUE(hit);
    ASSERT_EQ(hit->faceIndex, 6);
    const std::array<uint32_t, 3> corners = *mesh.ExtractTriangle(6);
    const Vector2f b = hit->barycentricCoordinate;
    const Vector3f at = mesh.GetVertices()[corners[0]] * (1 - b.x - b.y) + mesh.GetVertices()[corners[1]] * b.x +
                        mesh.GetVertices()[corners[2]] * b.y;
    EXPECT_NEAR(at.x, 0.25f, 1e-5f);
    EXPECT_NEAR(at.z, 0.25f, 1e-5f);
}

TEST_F(MeshColliderTests, TextureCoordinatesComeFromTheAskedSetWhereTheMeshHasIt)
{
    // The cube's triangle 6 is (2 6 7); its first set is the corners' x and z, the second their halves.
    Mesh& both = MakeCubeMesh();
    std::vector<Vector2f> halves(both.GetUV().begin(), both.GetUV().end());
    for (Vector2f& uv : halves)
        uv = uv * 0.5f;
    ASSERT_TRUE(both.SetUV1(halves));
    Mesh& bare = MakeCubeMesh();
    ASSERT_TRUE(bare.SetUV({}));
    const MeshCollider& withBoth = MakeMeshCollider(&both);
    const MeshCollider& firstOnly = MakeMeshCollider(&MakeCubeMesh());
    const MeshCollider& withNone = MakeMeshCollider(&bare);
    const MeshCollider& withoutMesh = MakeMeshCollider(nullptr);
    // Weights 0.25 and 0.5 on corners 6 (uv 0, 1) and 7 (uv 1, 1), the rest on corner 2 (uv 0, 0).
    const Vector2f b(0.25f, 0.5f);
    const struct {
        const MeshCollider& collider;
        int32_t triangle, set;
        Vector2f expected;
    } cases[] = {
        {withBoth, 6, 0, {0.5f, 0.75f}}, {withBoth, 6, 1, {0.25f, 0.375f}}, {firstOnly, 6, 1, {0.5f, 0.75f}},
        {firstOnly, 12, 0, {0, 0}},      {firstOnly, -1, 0, {0, 0}},        {withNone, 6, 0, {0, 0}},
        {withoutMesh, 6, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        const Vector2f uv = c.collider.GetTextureCoord(c.triangle, b, c.set);
        EXPECT_NEAR(uv.x, c.expected.x, 1e-6f) << "triangle " << c.triangle << ", set " << c.set;
        EXPECT_NEAR(uv.y, c.expected.y, 1e-6f) << "triangle " << c.triangle << ", set " << c.set;
    }
}

TEST_F(MeshColliderTests, DestroyingTheMeshDropsTheShapeAndAnotherMeshMakesItAgain)
{
    Mesh& mesh = MakeCubeMesh();
    MeshCollider& collider = MakeMeshCollider(&mesh);
    ASSERT_TRUE(collider.GetShape());
    DestroyObject(&mesh);
    EXPECT_FALSE(collider.GetShape());
    collider.SetSharedMesh(&MakeCubeMesh());
    EXPECT_TRUE(collider.GetShape());
}

TEST_F(MeshColliderTests, SettingConvexRebuildsOnlyOnAChange)
{
    Mesh& mesh = MakeCubeMesh();
    MeshCollider& collider = MakeMeshCollider(&mesh);
    const PhysicsShape* shape = collider.GetShape();
    collider.SetConvex(false);
    EXPECT_EQ(collider.GetShape(), shape);
    collider.SetConvex(true);
    ASSERT_TRUE(collider.GetShape());
    EXPECT_EQ(collider.GetShape()->GetKind(), ShapeKind::ConvexMesh);
    EXPECT_EQ(collider.GetShape()->GetConvexMesh(), mesh.GetSharedConvexMesh());
}

TEST_F(MeshColliderTests, WithoutCollisionGeometryThereIsNoShapeAndNoComplaint)
{
    const LogCapture log;
    Mesh& lone = *CreateObject<Mesh>();
    lone.SetVertices(std::vector<Vector3f>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    Mesh& empty = *CreateObject<Mesh>();
    for (Mesh* mesh : {static_cast<Mesh*>(nullptr), &empty, &lone})
        EXPECT_FALSE(MakeMeshCollider(mesh).GetShape());
    EXPECT_FALSE(lone.GetSharedTriangleMesh());
    EXPECT_FALSE(CreatePhysicsMesh(lone, false, Matrix4x4f::kIdentity, TransformType::NoScale));

    // A single triangle cooks as two, of both kinds but the hull, which a flat triangle does not have.
    lone.SetTriangles(std::vector<uint32_t>{0, 2, 1});
    EXPECT_TRUE(lone.GetSharedTriangleMesh());
    EXPECT_EQ(lone.GetSharedTriangleMesh()->GetTriangleCount(), 2u);
    EXPECT_TRUE(log.GetMessages().empty());
}

TEST_F(MeshColliderTests, AMeshChangedAfterItsSharedMeshesGivesNewCollidersMeshesOfItsNewPositions)
{
    Mesh& mesh = MakeCubeMesh();
    MeshCollider& before = MakeMeshCollider(&mesh);
    const PhysicsTriangleMesh* shared = before.GetShape()->GetTriangleMesh();
    std::vector<Vector3f> raised(mesh.GetVertices().begin(), mesh.GetVertices().end());
    for (Vector3f& point : raised)
        point.y += 1;
    mesh.SetVertices(raised);
    EXPECT_TRUE(mesh.AreCollisionMeshesStale());

    MeshCollider& after = MakeMeshCollider(&mesh, {3, 0, 0});
    EXPECT_FALSE(after.UsesSharedMesh());
    EXPECT_NEAR(HitFromAbove(after, 3.2f, 0.1f)->point.y, 1.5f, 1e-5f);
    // The old collider and the shared mesh stay as they were.
    EXPECT_EQ(mesh.GetSharedTriangleMesh(), shared);
    EXPECT_NEAR(HitFromAbove(before, 0.2f, 0.1f)->point.y, 0.5f, 1e-5f);

    // Indices set without the collision data, then fewer vertices, leave the collision triangles reaching past the
    // vertices: they cook nothing.
    ASSERT_TRUE(mesh.SetIndices(std::vector<uint32_t>{0, 2, 1}, 0, IndexFlags::None));
    ASSERT_TRUE(mesh.SetVertices(std::vector<Vector3f>(raised.begin(), raised.begin() + 4)));
    EXPECT_EQ(mesh.GetCollisionVertexCount(), 8);
    EXPECT_FALSE(MakeMeshCollider(&mesh, {6, 0, 0}).GetShape());
}

TEST_F(MeshColliderTests, APrivateMeshGoesWhenItsShapeGoesWithTheBodysActor)
{
    Mesh& mesh = MakeCubeMesh();
    MeshCollider& collider = MakeMeshCollider(&mesh, {0, 0, 0}, {2, 2, 2});
    collider.SetConvex(true);
    Rigidbody& body = AttachComponent<Rigidbody>(collider.GetGameObject());
    ASSERT_TRUE(collider.GetShape());
    EXPECT_EQ(collider.GetAttachedRigidbody(), &body);
    const std::weak_ptr<const PhysicsConvexMesh> first = collider.GetShape()->GetConvexMesh()->weak_from_this();

    // Taking the body away releases its actor with the shape; the collider cooks a new mesh for its static shape.
    DestroyObject(&body);
    ASSERT_TRUE(collider.GetShape());
    EXPECT_TRUE(first.expired());
    const std::weak_ptr<const PhysicsConvexMesh> second = collider.GetShape()->GetConvexMesh()->weak_from_this();
    DestroyObject(&collider);
    EXPECT_TRUE(second.expired());
}

TEST_F(MeshColliderTests, AConvexColliderOnABodyFallsAndTumblesOffAnEdge)
{
    MakeBox("floor", {-5, -0.5f, 0}, {10, 1, 10});
    Mesh& mesh = MakeCubeMesh();
    MeshCollider& collider = MakeMeshCollider(&mesh, {0.2f, 2, 0});
    collider.SetConvex(true);
    Rigidbody& body = AttachComponent<Rigidbody>(collider.GetGameObject());
    (void)body;
    Step(200);
    // The cube's centre lay past the floor's edge at x = 0, so it tips over the edge and falls.
    EXPECT_LT(PositionOf(collider.GetGameObject()).y, -1);
    const Quaternionf rotation = collider.GetGameObject().QueryComponent<Transform>()->GetRotation();
    EXPECT_LT(std::abs(rotation.w), 0.999f);
}

TEST_F(MeshColliderTests, ALoaderThreadCooksWhatTheUsageFlagsAskAndActivationOnlyCreatesIt)
{
    Mesh& mesh = MakeCubeMesh();
    mesh.SetMeshUsageFlags(6);
    std::thread loader([&] { mesh.BakeCollisionData(); });
    loader.join();
    // Moving the vertices behind the mesh's back shows where the collision meshes came from: a cooking at first use
    // would see the moved ones.
    for (Vector3f& point : mesh.EditGeometry().vertices)
        point.y += 10;
    mesh.OnAfterLoad(LoadMode::FromDisk | LoadMode::Threaded);
    ASSERT_TRUE(mesh.GetSharedTriangleMesh() && mesh.GetSharedConvexMesh());
    EXPECT_FALSE(mesh.AreCollisionMeshesStale());
    EXPECT_FLOAT_EQ(mesh.GetSharedTriangleMesh()->GetVertices()[0].y, -0.5f);
    EXPECT_NEAR(mesh.GetSharedConvexMesh()->GetCenterOfMass().y, 0, 1e-5f);

    // Without the flags nothing is cooked ahead, and the first collider cooks the mesh as it is then.
    Mesh& plain = MakeCubeMesh();
    plain.BakeCollisionData();
    for (Vector3f& point : plain.EditGeometry().vertices)
        point.y += 10;
    plain.OnAfterLoad(LoadMode::FromDisk | LoadMode::Threaded);
    EXPECT_FLOAT_EQ(plain.GetSharedTriangleMesh()->GetVertices()[0].y, 9.5f);
}

} // namespace
} // namespace Vorna
