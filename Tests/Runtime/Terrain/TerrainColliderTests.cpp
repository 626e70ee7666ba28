/*
 * Places a sloping terrain with a collider in a physics scene and checks it from outside, with
 * rays cast straight down, falling bodies and the shapes the collider exposes. The fixture fills
 * the heightmap and moves the transform before it hands the data to the collider, so the tests
 * start from a finished shape. They then change the heights, the transform, the trees, the
 * notifications or the content version, and look at whether the shape follows, stays or goes.
 */
#include "Platform/PhysicsKit/PhysicsActor.h"
#include "Platform/PhysicsKit/PhysicsShape.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Dynamics/PhysicsFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

constexpr Vector3f kSize{32, 10, 32};
constexpr Vector3f kCorner{10, 2, -5};

/// A 33 x 33 terrain of 32 x 10 x 32 that rises along x from 0.1 to 0.5 of its height, with its corner at `kCorner`.
class TerrainColliderTests : public PhysicsFixture {
protected:
    // The data and its heights are in place before `SetTerrainData`, which makes the shape.
    // Setting resolution 0 leaves the 33 x 33 samples that `SetRamp` writes.
    TerrainColliderTests()
    {
        GetBuildSettings().SetVersion(kEngineVersion);
        Heightmap& heightmap = data.GetHeightmap();
        heightmap.SetResolution(0);
        heightmap.SetSize(kSize);
        SetRamp(0.1f, 0.5f);
        terrain.QueryComponent<Transform>()->SetPosition(kCorner);
        collider.SetTerrainData(&data);
    }

    // Sample x = 8 of the default ramp is 0.1 + 0.4 * 8 / 32 = 0.2 of the height, so 2 units, or 4
    // in the world with the corner at y = 2. A failed assertion leaves this function only, not the
    // test that called it.
    void SetRamp(float low, float high)
    {
        std::vector<float> heights(33 * 33);
        for (int32_t z = 0; z < 33; ++z)
            for (int32_t x = 0; x < 33; ++x)
                heights[z * 33 + x] = low + (high - low) * x / 32;
        ASSERT_TRUE(data.GetHeightmap().SetHeights(0, 0, 33, 33, heights, false));
    }

    /// The world height of the ground at a point of the terrain, 0..1 across.
    float GroundAt(float u, float v) const { return data.GetHeightmap().GetInterpolatedHeight(u, v) + kCorner.y; }

    // Takes world coordinates and accepts a hit on any layer; the ground has to lie below the
    // ray's start at y = 100. Callers that dereference the result unchecked count on a hit.
    std::optional<RaycastHit> HitFromAbove(float x, float z)
    {
        RaycastHit hit;
        if (!manager.Raycast({{x, 100, z}, {0, -1, 0}}, kInfinity, hit, ~0u))
            return std::nullopt;
        return hit;
    }

    LogCapture log;
    TerrainData& data = MakeObject<TerrainData>();
    GameObject& terrain = MakeGameObject<Transform>("Terrain");
    TerrainCollider& collider = AttachComponent<TerrainCollider>(terrain);
};

TEST_F(TerrainColliderTests, AFallingBodyRestsOnTheGroundAlsoAfterTheHeightsChange)
{
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetTerrainData(), &data);
    EXPECT_THAT(data.GetUsers(), testing::Contains(terrain.GetInstanceID()));
    EXPECT_EQ(collider.GetInverseSize(), Vector3f(1 / kSize.x, 1 / kSize.y, 1 / kSize.z));

    GameObject& box = MakeBody("Box", kCorner + Vector3f(8, 20, 16));
    Step(150);
    EXPECT_NEAR(PositionOf(box).y, GroundAt(0.25f, 0.5f) + 0.5f, 0.05f);

    // The ground under the first box rises from 4 to 8, above its centre at 4.5, so a second box
    // is dropped for this check. It should rest at 2 + 6 + 0.5 = 8.5.
    SetRamp(0.6f, 0.6f);
    GameObject& second = MakeBody("Second", kCorner + Vector3f(24, 20, 16));
    Step(150);
    EXPECT_NEAR(PositionOf(second).y, kCorner.y + 6 + 0.5f, 0.05f);
    EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
}

TEST_F(TerrainColliderTests, TheShapeFollowsTheTransformsPositionButNeverTurns)
{
    EXPECT_NEAR(HitFromAbove(kCorner.x + 8, kCorner.z + 16)->point.y, GroundAt(0.25f, 0.5f), 1e-3f);
    EXPECT_EQ(HitFromAbove(kCorner.x + 8, kCorner.z + 16)->collider, &collider);

    Transform& transform = *terrain.QueryComponent<Transform>();
    const Vector3f moved = kCorner + Vector3f(-20, 3, 4);
    transform.SetPosition(moved);
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::kYAxis, kHalfPi));
    transform.SetLocalScale({3, 3, 3});
    // With the scale of 3 applied, this point would be a twelfth of the way across a ground 30
    // high, at world height 9. The expected height is 4 + 3 = 7, from the move alone.
    const std::optional<RaycastHit> hit = HitFromAbove(moved.x + 8, moved.z + 16);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, GroundAt(0.25f, 0.5f) + 3, 1e-3f);
    // Turned a quarter about y, the ground would lie before the corner along z.
    EXPECT_FALSE(HitFromAbove(moved.x + 8, moved.z - 8));
}

TEST_F(TerrainColliderTests, TheGroundIsWholeWhateverItsCollisionMaterial)
{
    // The shape takes triangles of material 1 for holes, and the samples carry seven bits of the material's index:
    // neither a game's own materials nor those past 127 may come to read as one.
    for (;;) {
        // The loop counts on new materials getting ever higher indices. It runs until 129 or above
        // because 129 = 128 + 1 has the same low seven bits as index 1, the value that would read
        // as a hole.
        PhysicMaterial& material = MakeObject<PhysicMaterial>();
        const int32_t index = material.GetMaterialIndex();
        SCOPED_TRACE(index);
        ASSERT_GT(index, 1);
        data.GetHeightmap().SetDefaultPhysicMaterial(&material);
        SetRamp(0.1f, 0.5f);
        const std::optional<RaycastHit> hit = HitFromAbove(kCorner.x + 8, kCorner.z + 16);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, &collider);
        EXPECT_NEAR(hit->point.y, GroundAt(0.25f, 0.5f), 1e-3f);
        if (index >= 129)
            break;
    }
}

TEST_F(TerrainColliderTests, TreesWithCapsulePrefabsGetCapsulesThatBlockAndReportTheCollider)
{
    GameObject& prefab = MakeGameObject<Transform>("Tree");
    prefab.SetLayer(5);
    CapsuleCollider& capsule = AttachComponent<CapsuleCollider>(prefab);
    capsule.SetRadius(0.5f);
    capsule.SetHeight(4);
    capsule.SetCenter({0, 2, 0});
    GameObject& bare = MakeGameObject<Transform>("Bush");
    DetailDatabase& details = data.GetDetailDatabase();
    details.SetTreePrototypes({{&prefab, 1}, {&bare, 1}, {nullptr, 1}});
    const auto tree = [](Vector3f position, float widthScale, float heightScale, int32_t index) {
        TreeInstance instance;
        instance.position = position;
        instance.widthScale = widthScale;
        instance.heightScale = heightScale;
        instance.index = index;
        return instance;
    };
    // Positions are fractions of the terrain's size: the first tree stands at (16, 3, 16) from the
    // corner. Of the six, only the first two have a prefab with a capsule, and the four others
    // yield just two log messages.
    details.EditTreeInstances() = {
        tree({0.5f, 0.3f, 0.5f}, -2, 1, 0),     // radius 1, segment 4 - 2
        tree({0.25f, 0.2f, 0.75f}, 1, 0.2f, 0), // height 0.8 below two radii: the smallest segment
        tree({0.75f, 0.4f, 0.25f}, 1, 1, 1),    // no capsule
        tree({0.1f, 0.1f, 0.1f}, 1, 1, 2),      // no prefab
        tree({0.2f, 0.1f, 0.2f}, 1, 1, 3),      // out of range
        tree({0.3f, 0.1f, 0.3f}, 1, 1, -1),     // out of range below
    };
    collider.Create();

    EXPECT_THAT(log.GetMessages(), testing::ElementsAre("Prototype for tree missing.", "Prototype for tree missing."));
    const std::span<PhysicsShape* const> shapes = collider.GetTreeShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->GetKind(), ShapeKind::Capsule);
    EXPECT_EQ(shapes[0]->GetUserData(), &collider);
    EXPECT_EQ(shapes[0]->GetGroup(), 5);
    EXPECT_FLOAT_EQ(shapes[0]->GetRadius(), 1);
    EXPECT_FLOAT_EQ(shapes[0]->GetHeight(), 2);
    EXPECT_FLOAT_EQ(shapes[1]->GetHeight(), kMinimumColliderSize);
    // The centre is scaled by the tree: -2 across, 1 up.
    const Vector3f first = shapes[0]->GetGlobalPose().position;
    EXPECT_NEAR(first.x, kCorner.x + 16, 1e-4f);
    EXPECT_NEAR(first.y, kCorner.y + 3 + 2, 1e-4f);
    EXPECT_NEAR(first.z, kCorner.z + 16, 1e-4f);

    // A ray along the ground meets the trunk, and names the terrain's collider.
    RaycastHit hit;
    // The mask holds only layer 5, which the shapes take from the prefab. The trunk's centre is 16
    // along x and its radius is 1, hence the hit at 15.
    ASSERT_TRUE(manager.Raycast({{kCorner.x, first.y, kCorner.z + 16}, {1, 0, 0}}, 100, hit, 1u << 5));
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_NEAR(hit.point.x, kCorner.x + 15, 1e-3f);

    // Every rebuild makes them anew, and a clean-up releases them.
    collider.Create();
    EXPECT_EQ(collider.GetTreeShapes().size(), 2u);
    collider.Cleanup();
    EXPECT_TRUE(collider.GetTreeShapes().empty());
    EXPECT_FALSE(manager.Raycast({{kCorner.x, first.y, kCorner.z + 16}, {1, 0, 0}}, 100, hit, 1u << 5));
}

TEST_F(TerrainColliderTests, OnlyTheDatasLastWordOrItsDestructionTakesTheShape)
{
    // 129 is 128 together with 1: the shape goes when the value is exactly 128, not when that bit
    // comes with others.
    data.UpdateUsers(129);
    EXPECT_NE(collider.GetShape(), nullptr);
    data.UpdateUsers(128);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_TRUE(data.GetHeightmap().GetColliders().empty());

    // The data itself still exists after the bare notification, so the shape can be made again.
    // Once the data is destroyed, `Create` makes nothing.
    collider.Create();
    ASSERT_NE(collider.GetShape(), nullptr);
    DestroyObject(&data);
    EXPECT_EQ(collider.GetShape(), nullptr);
    collider.Create();
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_FALSE(HitFromAbove(kCorner.x + 8, kCorner.z + 16));
}

TEST_F(TerrainColliderTests, DestroyingTheColliderLeavesTheHeightmapsList)
{
    ASSERT_EQ(data.GetHeightmap().GetColliders().size(), 1u);
    DestroyObject(&terrain);
    EXPECT_TRUE(data.GetHeightmap().GetColliders().empty());
    // A stale entry in the list could lead this change of heights to the destroyed collider.
    SetRamp(0.2f, 0.3f);
    EXPECT_FALSE(HitFromAbove(kCorner.x + 8, kCorner.z + 16));
}

TEST_F(TerrainColliderTests, ContentOfOlderVersionsKeepsTheShapeAndThenTheTreesAtTheOrigin)
{
    GameObject& prefab = MakeGameObject<Transform>("Tree");
    AttachComponent<CapsuleCollider>(prefab);
    data.GetDetailDatabase().SetTreePrototypes({{&prefab, 1}});
    TreeInstance tree;
    tree.position = {0.5f, 0, 0.5f};
    data.GetDetailDatabase().EditTreeInstances() = {tree};

    const struct {
        const char* version;
        bool shapeFollows;
        bool treesFollow;
    } cases[] = {{"2.0.5f1", false, false}, {"2.1.0f1", true, false}, {"2.5.0f1", true, true}};
    for (const auto& [version, shapeFollows, treesFollow] : cases) {
        SCOPED_TRACE(version);
        GetBuildSettings().SetVersion(version);
        collider.Create();
        const Vector3f shape = shapeFollows ? kCorner : Vector3f::kZero;
        // The points lie on the terrain only where it is expected: (8, 1) misses one that begins
        // at the corner's x of 10, and (18, -4) misses one that begins at z = 0. `GroundAt`
        // includes the corner's height, which is taken off before the expected one is added.
        EXPECT_NEAR(HitFromAbove(shape.x + 8, shape.z + 1)->point.y, GroundAt(0.25f, 1 / 32.0f) - kCorner.y + shape.y,
                    1e-3f);
        ASSERT_EQ(collider.GetTreeShapes().size(), 1u);
        const Vector3f trees = treesFollow ? kCorner : Vector3f::kZero;
        EXPECT_NEAR(collider.GetTreeShapes()[0]->GetGlobalPose().position.x, trees.x + 16, 1e-4f);
    }
}

} // namespace
} // namespace Vorna
