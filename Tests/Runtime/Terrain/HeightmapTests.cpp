#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MathMatchers.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

class HeightmapTests : public TerrainFixture {
protected:
    /// A grid of `resolution` samples a side, `size` in the world.
    Heightmap& MakeHeightmap(int32_t resolution = 33, const Vector3f& size = {32, 10, 32})
    {
        TerrainData& data = MakeObject<TerrainData>();
        Heightmap& heightmap = data.GetHeightmap();
        heightmap.SetResolution(resolution);
        heightmap.SetSize(size);
        return heightmap;
    }

    /// Sets one sample to a normalised height.
    static void SetSample(Heightmap& heightmap, int32_t x, int32_t y, float height, bool delayLod = false)
    {
        ASSERT_TRUE(heightmap.SetHeights(x, y, 1, 1, std::span(&height, 1), delayLod));
    }

    static int16_t RawSample(const Heightmap& heightmap, int32_t x, int32_t y)
    {
        return heightmap.GetRawHeights()[static_cast<size_t>(x) * heightmap.GetHeight() + y];
    }
};

TEST_F(HeightmapTests, ResolutionsRoundUpToWholeQuadtreesAndRefuseGridsThatWouldNotFit)
{
    struct Case {
        int32_t requested, resolution, levels;
    };
    for (const Case& c : {Case{-100, 33, 1},
                          {0, 33, 1},
                          {50, 33, 1},
                          {51, 65, 2},
                          {152, 129, 3},
                          {153, 257, 4},
                          {1000, 1025, 6},
                          {4368, 4097, 8},
                          {34832, 32769, 11}}) {
        EXPECT_EQ(Heightmap::GetAdjustedSize(c.requested), c.resolution) << c.requested;
        if (c.resolution > 1025)
            continue; // Too big to make in a test; its size alone is the point.
        Heightmap& heightmap = MakeHeightmap(c.requested);
        EXPECT_EQ(heightmap.GetWidth(), c.resolution) << c.requested;
        EXPECT_EQ(heightmap.GetHeight(), c.resolution) << c.requested;
        EXPECT_EQ(heightmap.GetLevels(), c.levels) << c.requested;
        EXPECT_EQ(heightmap.GetTotalPatchCount(), ((1 << 2 * (c.levels + 1)) - 1) / 3) << c.requested;
    }
    EXPECT_EQ(MakeHeightmap(1000).GetTotalPatchCount(), 5461);

    // One more patch a side would need 16 x 4096 + 1 samples a side: more than an int can count.
    Heightmap& heightmap = MakeHeightmap(100);
    const LogCapture log;
    EXPECT_EQ(Heightmap::GetAdjustedSize(34833), 0);
    EXPECT_FALSE(heightmap.SetResolution(34833));
    EXPECT_FALSE(heightmap.SetResolution(INT32_MAX));
    EXPECT_EQ(heightmap.GetWidth(), 129);
    EXPECT_EQ(heightmap.GetRawHeights().size(), 129u * 129u);
    EXPECT_EQ(log.GetMessages().size(), 2u);
}

TEST_F(HeightmapTests, AScriptMadeGridStartsAtUnitScale)
{
    TerrainData& data = MakeObject<TerrainData>();
    // Before it has a size there is nothing to clamp to: every height is 0.
    EXPECT_EQ(data.GetHeightmap().GetHeight(3, 4), 0);
    EXPECT_EQ(data.GetHeightmap().GetInterpolatedHeight(0.5f, 0.5f), 0);
    data.GetHeightmap().SetResolution(0);
    EXPECT_THAT(data.GetHeightmap().GetScale(), IsNear(Vector3f::kOne));
    EXPECT_THAT(data.GetHeightmap().GetSize(), IsNear(Vector3f(32, 1, 32)));
}

TEST_F(HeightmapTests, HeightsAreStoredAsSixteenBitsWith32766ForFullHeight)
{
    Heightmap& heightmap = MakeHeightmap();
    // Rows of constant y: (x 3..6, y 2) then (x 3..6, y 3).
    const std::vector<float> written{1.0f, 1.5f, -0.2f, 0.5f, 0.25f, 0, 1e-5f, 2e-5f};
    ASSERT_TRUE(heightmap.SetHeights(3, 2, 4, 2, written, false));
    EXPECT_EQ(RawSample(heightmap, 3, 2), 32766);
    EXPECT_EQ(RawSample(heightmap, 4, 2), 32766);
    EXPECT_EQ(RawSample(heightmap, 5, 2), 0);
    EXPECT_EQ(RawSample(heightmap, 6, 2), 16383);
    EXPECT_EQ(RawSample(heightmap, 3, 3), 8192); // 8191.5 rounds away from zero.
    EXPECT_EQ(RawSample(heightmap, 5, 3), 0);    // 0.33 of a step rounds down,
    EXPECT_EQ(RawSample(heightmap, 6, 3), 1);    // 0.66 up.

    EXPECT_NEAR(heightmap.GetHeight(3, 2), 10, 1e-5f);
    EXPECT_NEAR(heightmap.GetHeight(6, 2), 5, 1e-5f);
    std::vector<float> read(8);
    ASSERT_TRUE(heightmap.GetHeights(3, 2, 4, 2, read));
    EXPECT_THAT(read, testing::Pointwise(testing::FloatNear(1e-4f),
                                         std::vector<float>{1, 1, 0, 0.5f, 0.25f, 0, 0, 1 / 32766.0f}));

    // Out of the grid, coordinates are clamped.
    EXPECT_EQ(heightmap.GetHeight(-5, 2), heightmap.GetHeight(0, 2));
    EXPECT_EQ(heightmap.GetHeight(3, 99), heightmap.GetHeight(3, 32));
}

TEST_F(HeightmapTests, RectanglesOutsideTheGridOrLargerThanTheirArrayChangeNothing)
{
    Heightmap& heightmap = MakeHeightmap();
    const std::vector<float> ones(64, 1.0f);
    struct Rectangle {
        int32_t x, y, width, height;
        size_t values;
    };
    const LogCapture log;
    for (const Rectangle& r : {Rectangle{30, 0, 4, 1, 4},
                               {0, -1, 2, 2, 4},
                               {0, 0, -2, 2, 4},
                               {0, 0, 2, -2, 4},
                               {0, 0, 8, 8, 63},
                               {INT32_MAX, 0, 2, 2, 4},
                               {0, 0, INT32_MAX, 2, 64}}) {
        EXPECT_FALSE(heightmap.SetHeights(r.x, r.y, r.width, r.height, std::span(ones).first(r.values), false));
        std::vector<float> out(64, -1.0f);
        EXPECT_FALSE(heightmap.GetHeights(r.x, r.y, r.width, r.height, std::span(out).first(r.values)));
        EXPECT_THAT(out, testing::Each(-1.0f));
    }
    EXPECT_THAT(heightmap.GetRawHeights(), testing::Each(0));
    EXPECT_FALSE(log.GetMessages().empty());
    // The far edge itself is inside.
    EXPECT_TRUE(heightmap.SetHeights(29, 31, 4, 2, std::span(ones).first(8), false));
}

TEST_F(HeightmapTests, PatchErrorsMeasureWhatACoarserPatchMissesAndBoundsItsOwnSamples)
{
    // Over 32 x 32 world units, 10 high; a spike at sample (1, 1), which the coarser level steps over.
    Heightmap& heightmap = MakeHeightmap(33, {64, 10, 96});
    SetSample(heightmap, 1, 1, 1.0f);

    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(heightmap.GetMaximumHeightError(x, y, 0), 0);
    EXPECT_NEAR(heightmap.GetMaximumHeightError(0, 0, 1), 10, 1e-4f);

    // The level-0 patch holds the spike; the level-1 patch, which samples every second one, does not.
    const MinMaxAABB fine = MinMaxAABB::FromAABB(heightmap.GetPatchBounds(0, 0, 0));
    EXPECT_THAT(fine.m_Min, IsNear(Vector3f(0, 0, 0)));
    EXPECT_THAT(fine.m_Max, IsNear(Vector3f(32, 10, 48)));
    const MinMaxAABB neighbor = MinMaxAABB::FromAABB(heightmap.GetPatchBounds(1, 0, 0));
    EXPECT_THAT(neighbor.m_Min, IsNear(Vector3f(32, 0, 0)));
    EXPECT_THAT(neighbor.m_Max, IsNear(Vector3f(64, 0, 48)));
    const MinMaxAABB coarse = MinMaxAABB::FromAABB(heightmap.GetPatchBounds(0, 0, 1));
    EXPECT_THAT(coarse.m_Max, IsNear(Vector3f(64, 0, 96)));

    // A spike on an even sample is on the coarse grid too, which spreads it to half its height a sample away.
    SetSample(heightmap, 1, 1, 0);
    SetSample(heightmap, 2, 2, 1.0f);
    EXPECT_NEAR(heightmap.GetMaximumHeightError(0, 0, 1), 5, 1e-4f);
}

TEST_F(HeightmapTests, DelayedLevelOfDetailMarksThePatchesMetAndComputesEachOnceOnRequest)
{
    // 65 samples, levels 0..2. Sample (34, 3) lies in level-0 patch (2, 0), and in the span of level-1 patches (0, 0)
    // and (1, 0): the span reaches one step of the level past the patch.
    Heightmap& heightmap = MakeHeightmap(65, {64, 10, 64});
    Heightmap& twin = MakeHeightmap(65, {64, 10, 64});
    SetSample(heightmap, 34, 3, 0.8f, true);
    SetSample(twin, 34, 3, 0.8f, false);

    EXPECT_EQ(heightmap.GetMaximumHeightError(0, 0, 1), kInfinity);
    EXPECT_EQ(heightmap.GetMaximumHeightError(1, 0, 1), kInfinity);
    EXPECT_EQ(heightmap.GetMaximumHeightError(0, 1, 1), 0);

    std::vector<int32_t> computed;
    heightmap.ComputeDelayedLod(computed);
    // Level 0 at 0..15, level 1 at 16..19, the root at 20.
    EXPECT_THAT(computed, ElementsAre(2, 16, 17, 20));
    for (int32_t level = 0; level <= 2; ++level) {
        for (int32_t y = 0; y < (4 >> level); ++y) {
            for (int32_t x = 0; x < (4 >> level); ++x) {
                EXPECT_EQ(heightmap.GetMaximumHeightError(x, y, level), twin.GetMaximumHeightError(x, y, level));
                EXPECT_THAT(heightmap.GetPatchBounds(x, y, level), IsNear(twin.GetPatchBounds(x, y, level)));
            }
        }
    }
    EXPECT_GT(heightmap.GetMaximumHeightError(1, 0, 1), 0);
    heightmap.ComputeDelayedLod(computed);
    EXPECT_THAT(computed, ElementsAre());
}

TEST_F(HeightmapTests, AChangeAtAPatchsFarEdgeRefreshesThatPatch)
{
    // Level-0 patch (0, 0) spans samples 0..17: a sample at x = 17 belongs to patch (1, 0) but reaches it too.
    Heightmap& heightmap = MakeHeightmap();
    SetSample(heightmap, 17, 5, 1.0f, true);
    std::vector<int32_t> computed;
    heightmap.ComputeDelayedLod(computed);
    EXPECT_THAT(computed, ElementsAre(heightmap.GetPatchIndex(0, 0, 0), heightmap.GetPatchIndex(1, 0, 0),
                                      heightmap.GetPatchIndex(0, 0, 1)));
}

TEST_F(HeightmapTests, InterpolationSplitsEachCellOnTheDiagonalThatTheCollisionSurfaceUses)
{
    // Cell (0, 0) has height 4 at sample (1, 0) alone.
    Heightmap& heightmap = MakeHeightmap(33, {32, 32766.0f / 8192, 32});
    SetSample(heightmap, 1, 0, 8192 / 32766.0f * 1.0f);
    ASSERT_NEAR(heightmap.GetHeight(1, 0), 1, 1e-5f);
    const float step = 1.0f / 32;
    // Below the diagonal (ty < tx) the corner at (1, 0) counts; above it only the other three, all 0.
    EXPECT_NEAR(heightmap.GetInterpolatedHeight(0.75f * step, 0.25f * step), 0.5f, 1e-5f);
    EXPECT_NEAR(heightmap.GetInterpolatedHeight(0.25f * step, 0.75f * step), 0, 1e-5f);
    EXPECT_NEAR(heightmap.GetInterpolatedHeight(1, 1), 0, 1e-5f);
}

TEST_F(HeightmapTests, NormalsAndSteepnessFollowTheSlope)
{
    Heightmap& flat = MakeHeightmap();
    EXPECT_THAT(flat.GetInterpolatedNormal(0.3f, 0.6f), IsNear(Vector3f(0, 1, 0)));
    EXPECT_EQ(flat.GetSteepness(0.3f, 0.6f), 0);

    // A ramp rising 0.625 a sample along x: the Sobel slope of 8 x 0.625 meets the up weight of 5 at 45 degrees.
    Heightmap& ramp = MakeHeightmap(33, {32, 20, 32});
    std::vector<float> heights(33 * 33);
    for (int32_t y = 0; y < 33; ++y)
        for (int32_t x = 0; x < 33; ++x)
            heights[static_cast<size_t>(y) * 33 + x] = static_cast<float>(x) / 32;
    ASSERT_TRUE(ramp.SetHeights(0, 0, 33, 33, heights, false));
    EXPECT_THAT(ramp.GetInterpolatedNormal(0.5f, 0.5f), IsNear(Vector3f(-0.70710677f, 0.70710677f, 0), 1e-3f));
    EXPECT_NEAR(ramp.GetSteepness(0.5f, 0.5f), 45, 0.1f);
}

TEST_F(HeightmapTests, APatchMeshHas289VerticesAcrossItsSpanWithTheGridsUVs)
{
    Heightmap& heightmap = MakeHeightmap(65, {128, 10, 64});
    SetSample(heightmap, 64, 64, 1.0f);
    Mesh& mesh = MakeObject<Mesh>();

    // Level-1 patch (1, 1) covers samples 32..64 along both axes, every second one.
    heightmap.FillPatchVertices(mesh, 1, 1, 1, false, nullptr);
    ASSERT_EQ(mesh.GetVertexCount(), 289);
    EXPECT_TRUE(mesh.GetNormals().empty());
    EXPECT_THAT(mesh.GetVertices()[0], IsNear(Vector3f(64, 0, 32)));
    EXPECT_THAT(mesh.GetVertices()[1], IsNear(Vector3f(64, 0, 34)));
    EXPECT_THAT(mesh.GetVertices()[17], IsNear(Vector3f(68, 0, 32)));
    EXPECT_THAT(mesh.GetVertices()[288], IsNear(Vector3f(128, 10, 64)));
    EXPECT_THAT(mesh.GetUV()[0], IsNear(Vector2f(0.5f, 0.5f)));
    EXPECT_THAT(mesh.GetUV()[288], IsNear(Vector2f(1, 1)));

    heightmap.FillPatchVertices(mesh, 0, 0, 0, true, nullptr);
    ASSERT_EQ(mesh.GetNormals().size(), 289u);
    EXPECT_THAT(mesh.GetNormals()[100], IsNear(Vector3f(0, 1, 0)));
}

TEST_F(HeightmapTests, PatchNormalsAtATilesEdgesReadTheLinkedTilesAndClampWhereThereIsNone)
{
    // A flat tile at 0 with flat tiles linked on three sides, 5 to its left, 8 to its right and 2 below it, and none
    // above. Samples are a unit apart, so the normals' slopes are the height steps the Sobel filter meets.
    const auto makeTile = [&](float height) -> TerrainData& {
        TerrainData& data = MakeObject<TerrainData>();
        data.GetHeightmap().SetResolution(33);
        data.GetHeightmap().SetSize({32, 10, 32});
        EXPECT_TRUE(data.GetHeightmap().SetHeights(0, 0, 33, 33, std::vector<float>(33 * 33, height), false));
        return data;
    };
    TerrainData& middle = makeTile(0);
    TerrainRenderer tile(&middle, {0, 0, 0});
    TerrainRenderer left(&makeTile(0.5f), {-32, 0, 0});
    TerrainRenderer right(&makeTile(0.8f), {32, 0, 0});
    TerrainRenderer below(&makeTile(0.2f), {0, 0, -32});
    tile.SetNeighbors(&left, nullptr, &right, &below);
    const Heightmap& heightmap = middle.GetHeightmap();
    Mesh& mesh = MakeObject<Mesh>();

    struct Case {
        int32_t x, y, level, vertex;
        Vector3f slope; // The normal before it is normalised.
    };
    // Sample (0, 0): left above the left tile's corner (clamped, as it has no tile below), below the tile below.
    // Sample (32, 32): the right tile beside it, nothing above either. Sample (32, 0): the right tile's corner
    // clamped, and the tile below.
    for (const Case& c : {Case{0, 0, 0, 0, {18, 5, 6}},
                          {0, 0, 1, 0, {18, 5, 6}},
                          {0, 0, 1, 16 * 17 + 16, {-32, 5, 0}},
                          {1, 0, 0, 16 * 17, {-30, 5, 6}},
                          {1, 1, 0, 8 * 17 + 8, {0, 1, 0}}}) {
        SCOPED_TRACE(testing::Message() << "patch (" << c.x << ", " << c.y << ") of level " << c.level);
        heightmap.FillPatchVertices(mesh, c.x, c.y, c.level, true, &tile);
        EXPECT_THAT(mesh.GetNormals()[static_cast<size_t>(c.vertex)], IsNear(Normalize(c.slope)));
        EXPECT_EQ(mesh.GetVertices()[static_cast<size_t>(c.vertex)].y, 0);
    }

    // Without the renderer every tile edge clamps, and the flat tile stays flat to its corners.
    heightmap.FillPatchVertices(mesh, 0, 0, 1, true, nullptr);
    for (const size_t corner : {0, 16, 16 * 17, 16 * 17 + 16})
        EXPECT_THAT(mesh.GetNormals()[corner], IsNear(Vector3f(0, 1, 0))) << corner;
}

} // namespace
} // namespace Vorna
