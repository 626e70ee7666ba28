#include "Platform/PhysicsKit/HeightField.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Dynamics/PhysicsFixture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

namespace Vorna {
namespace {

/// A terrain of 33 x 33 samples over 32 x 8 x 32. Content of this engine version places its shape at the origin.
class TerrainHeightField : public PhysicsFixture {
protected:
    TerrainHeightField()
    {
        heightmap.SetResolution(33);
        heightmap.SetSize({32, 8, 32});
    }
    ~TerrainHeightField() override { DestroyAllObjects(); }

    void Fill(int32_t x, int32_t y, int32_t width, int32_t height, float value)
    {
        const std::vector<float> heights(static_cast<size_t>(width) * height, value);
        ASSERT_TRUE(heightmap.SetHeights(x, y, width, height, heights, false));
    }

    /// Where the ground lies under a world position, by the heightmap's own reckoning.
    float GroundUnder(const Vector3f& position) const
    {
        const Vector3f size = heightmap.GetSize();
        return kOrigin.y +
               heightmap.GetInterpolatedHeight((position.x - kOrigin.x) / size.x, (position.z - kOrigin.z) / size.z);
    }

    static constexpr Vector3f kOrigin{0, 0, 0};
    ScopedRecordingDevice device;
    TerrainData& data = MakeObject<TerrainData>();
    Heightmap& heightmap = data.GetHeightmap();
    GameObject& terrain = MakeGameObject<Transform>("Terrain");
};

TEST_F(TerrainHeightField, ABoxRestsAtTheInterpolatedHeightAlsoAfterTheHeightsChange)
{
    Fill(0, 0, 33, 33, 0.3f);
    TerrainCollider& collider = AttachComponent<TerrainCollider>(terrain);
    collider.SetTerrainData(&data);
    ASSERT_NE(collider.GetShape(), nullptr);
    PhysicsRaycastHit hit;
    ASSERT_TRUE(
        GetPhysicsScene()->RaycastClosest(kOrigin + Vector3f(16.5f, 50, 16.5f), {0, -1, 0}, kInfinity, ~0u, hit));
    EXPECT_NEAR(hit.point.y, 2.4f, 1e-3f);
    GameObject& box = MakeBody("Box", kOrigin + Vector3f(16.5f, 6, 16.5f));
    Step(150);
    EXPECT_NEAR(PositionOf(box).y, GroundUnder(PositionOf(box)) + 0.5f, 0.03f);
    EXPECT_NEAR(PositionOf(box).y, 2.4f + 0.5f, 0.03f);

    // A pit dug under it: the block of samples changes in place, and the box drops to its floor.
    Fill(14, 14, 6, 6, 0.1f);
    Step(150);
    EXPECT_NEAR(PositionOf(box).y, GroundUnder(PositionOf(box)) + 0.5f, 0.03f);
    EXPECT_NEAR(PositionOf(box).y, 0.8f + 0.5f, 0.03f);

    // A new size takes the whole field anew.
    heightmap.SetSize({32, 4, 32});
    Step(150);
    EXPECT_NEAR(PositionOf(box).y, 0.4f + 0.5f, 0.03f);
}

TEST_F(TerrainHeightField, SamplesFollowTheGridOrderAndCarryTheCollisionMaterial)
{
    PhysicMaterial& material = MakeObject<PhysicMaterial>();
    heightmap.SetDefaultPhysicMaterial(&material);
    Fill(3, 5, 1, 1, 1.0f);
    heightmap.CreateHeightField();
    const PhysicsHeightField& field = *heightmap.GetHeightField();
    ASSERT_EQ(field.GetRows(), 33u);
    ASSERT_EQ(field.GetColumns(), 33u);
    const uint32_t index = static_cast<uint32_t>(material.GetMaterialIndex());
    ASSERT_GT(index, 0u);
    // Row x, column y; both triangles of the cell take the material, split on the diagonal through the sample.
    EXPECT_EQ(field.GetSample(3, 5), HeightFieldSample::Make(32766, index, index, true));
    EXPECT_EQ(field.GetSample(5, 3), HeightFieldSample::Make(0, index, index, true));
    EXPECT_EQ(heightmap.GetMaterialIndex(), static_cast<int32_t>(index));
}

TEST_F(TerrainHeightField, RaysMeetTheGroundWhereTheHeightmapSaysItIs)
{
    // Uneven ground, so that a field transposed, shifted, scaled or split on the other diagonal would be met
    // elsewhere; then a block of it rewritten in place.
    auto uneven = [](int32_t seed) {
        std::vector<float> heights(33 * 33);
        for (int32_t y = 0; y < 33; ++y)
            for (int32_t x = 0; x < 33; ++x)
                heights[static_cast<size_t>(y) * 33 + x] = static_cast<float>((x * 7 + y * 13 + seed) % 11) / 10;
        return heights;
    };
    ASSERT_TRUE(heightmap.SetHeights(0, 0, 33, 33, uneven(0), false));
    AttachComponent<TerrainCollider>(terrain).SetTerrainData(&data);

    constexpr Vector2f kPoints[] = {{3.25f, 5.75f}, {3.75f, 5.25f}, {20.5f, 7.1f},  {20.1f, 7.5f},
                                    {0.2f, 0.1f},   {31.9f, 30.2f}, {16.4f, 16.6f}, {9.6f, 27.3f}};
    auto expectGroundUnderPoints = [&] {
        for (const Vector2f& point : kPoints) {
            PhysicsRaycastHit hit;
            const Vector3f from = kOrigin + Vector3f(point.x, 50, point.y);
            ASSERT_TRUE(GetPhysicsScene()->RaycastClosest(from, {0, -1, 0}, kInfinity, ~0u, hit)) << point.x;
            EXPECT_NEAR(hit.point.y, GroundUnder(from), 1e-3f) << point.x << ", " << point.y;
        }
    };
    expectGroundUnderPoints();

    const std::vector<float> block = uneven(5);
    ASSERT_TRUE(heightmap.SetHeights(2, 4, 20, 9, std::span(block).first(20 * 9), false));
    expectGroundUnderPoints();
}

TEST_F(TerrainHeightField, TheFirstCollisionMaterialMadeIsSolidGround)
{
    // The hole material's index 1 is the scene's own frictionless material, which no collision material shares.
    PhysicMaterial& material = MakeObject<PhysicMaterial>();
    EXPECT_GT(material.GetMaterialIndex(), 1);
    heightmap.SetDefaultPhysicMaterial(&material);
    Fill(0, 0, 33, 33, 0.5f);
    AttachComponent<TerrainCollider>(terrain).SetTerrainData(&data);
    PhysicsRaycastHit hit;
    ASSERT_TRUE(GetPhysicsScene()->RaycastClosest({16.5f, 50, 16.5f}, {0, -1, 0}, kInfinity, ~0u, hit));
    EXPECT_NEAR(hit.point.y, 4, 1e-3f);
    GameObject& box = MakeBody("Box", {16.5f, 6, 16.5f});
    Step(150);
    EXPECT_NEAR(PositionOf(box).y, 4.5f, 0.03f);
}

TEST_F(TerrainHeightField, AMaterialIndexTheSamplesCannotCarryGivesTheDefaultMaterialNotHoles)
{
    // Index 129 would wrap onto 1 in the samples' seven bits, which the shape reads as a hole.
    PhysicMaterial* wrapping = nullptr;
    while (!wrapping) {
        PhysicMaterial& material = MakeObject<PhysicMaterial>();
        ASSERT_LE(material.GetMaterialIndex(), 129);
        if (material.GetMaterialIndex() == 129)
            wrapping = &material;
    }
    heightmap.SetDefaultPhysicMaterial(wrapping);
    EXPECT_EQ(heightmap.GetMaterialIndex(), 0);
    Fill(0, 0, 33, 33, 0.5f);
    AttachComponent<TerrainCollider>(terrain).SetTerrainData(&data);
    PhysicsRaycastHit hit;
    ASSERT_TRUE(GetPhysicsScene()->RaycastClosest({16.5f, 50, 16.5f}, {0, -1, 0}, kInfinity, ~0u, hit));
    EXPECT_NEAR(hit.point.y, 4, 1e-3f);
}

TEST_F(TerrainHeightField, DataThatGoesTakesTheShapesOfItsCollidersWithIt)
{
    TerrainCollider& heard = AttachComponent<TerrainCollider>(terrain);
    heard.SetTerrainData(&data);
    // A collider whose game object a script took off the users hears nothing, but the heightmap still lists it.
    GameObject& other = MakeGameObject<Transform>("Other");
    TerrainCollider& unheard = AttachComponent<TerrainCollider>(other);
    unheard.SetTerrainData(&data);
    data.RemoveUser(&other);
    ASSERT_EQ(heightmap.GetColliders().size(), 2u);

    DestroyObject(&data);
    EXPECT_EQ(heard.GetShape(), nullptr);
    EXPECT_EQ(unheard.GetShape(), nullptr);
    EXPECT_FALSE(GetPhysicsScene()->RaycastAny({16.5f, 50, 16.5f}, {0, -1, 0}, kInfinity, ~0u));
    DestroyObject(&other);
}

} // namespace
} // namespace Vorna
