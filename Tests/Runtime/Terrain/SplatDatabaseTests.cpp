/*
 * Checks how a terrain's splat database turns splat prototypes and per-point weights into alphamap
 * textures, and how it blends both into one base map. The tests run on a null graphics device and
 * compare pixels read back as RGBA bytes. SetSplatPrototypes sizes the set of alphamap textures
 * and leaves the base map painted, while SetAlphamaps only marks it dirty until a recalculation
 * runs. Weights travel as flat float arrays in which the layer index runs fastest, then x.
 * Expected colours are worked out in whole numbers, so they depend on truncation.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::FloatNear;

/// A splat texture whose texel (x, y) has red 32 x, green 32 y and blue 100.
Texture2D& MakeSplatTexture(int32_t side, bool mipMaps = false)
{
    Texture2D& texture = MakeObject<Texture2D>();
    texture.InitTexture(side, side, TextureFormat::RGBA32, MipMapsIf(mipMaps));
    const ImageReference image = texture.GetImageReference();
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
            uint8_t* pixel = image.GetPixelAddress(x, y);
            // With side 8 the largest value is 32 * 7 = 224, which fits a byte. From side 9 on, 32
            // * 8 = 256 would wrap to 0 and columns would share a colour.
            pixel[0] = static_cast<uint8_t>(32 * x);
            pixel[1] = static_cast<uint8_t>(32 * y);
            pixel[2] = 100;
            pixel[3] = 255;
        }
    }
    texture.Apply();
    return texture;
}

/// Mip 0 as bytes, row by row.
std::vector<uint8_t> BytesOf(const Texture2D& texture)
{
    std::vector<uint8_t> bytes(size_t(texture.GetDataWidth()) * texture.GetDataHeight() * 4);
    EXPECT_TRUE(texture.ExtractMipLevelRGBA32(0, bytes.data()));
    return bytes;
}

// Keeps the null device installed for as long as the object lives. The fixture declares it ahead
// of the engine, so it is up before the engine starts and goes only after the engine has shut
// down.
class ScopedNullDevice {
public:
    ScopedNullDevice() { SetGfxDevice(CreateNullGfxDevice()); }
    ~ScopedNullDevice() { DestroyGfxDevice(); }
};

/// A 33 x 33 terrain of 32 x 1 x 32, painted at the smallest resolutions.
class SplatDatabaseTests : public testing::Test {
protected:
    SplatDatabaseTests()
    {
        data.GetHeightmap().SetResolution(0);
        // The alphamap resolution comes first, then that of the base map; 16 is the lowest that
        // either accepts.
        splats.Init(16, 16);
    }

    std::vector<float> GetAllAlphamaps() const
    {
        // The weights of one point lie side by side, so point p starts at p * depth. With 16
        // points a side and 5 splats that makes 1280 floats.
        const int32_t side = splats.GetAlphamapResolution();
        std::vector<float> weights(size_t(side) * side * splats.GetDepth());
        splats.GetAlphamaps(0, 0, side, side, weights);
        return weights;
    }

    std::vector<SplatPrototype> MakeSplats(int32_t count)
    {
        // All entries share one texture. Tiles of 16 x 16 repeat twice each way on the 32 x 32
        // ground.
        std::vector<SplatPrototype> list(count);
        for (SplatPrototype& splat : list)
            splat = {&splatTexture, {16, 16}};
        return list;
    }

    LogCapture log;
    ScopedNullDevice device;
    ScopedEngine engine;
    // Members are initialised in declaration order: the objects need the running engine, and
    // splats refers into data, so neither line can move up.
    TerrainData& data = MakeObject<TerrainData>();
    SplatDatabase& splats = data.GetSplatDatabase();
    Texture2D& splatTexture = MakeSplatTexture(8);
};

TEST_F(SplatDatabaseTests, ANewTerrainWithOneSplatIsCoveredByItAndItsBaseMapRepeatsItAt255Over256)
{
    splats.SetSplatPrototypes(MakeSplats(1));

    ASSERT_EQ(splats.GetAlphaTextureCount(), 1);
    const Texture2D& alphamap = *splats.GetAlphamapTexture(0);
    EXPECT_EQ(alphamap.GetName(), "SplatAlpha 0");
    EXPECT_EQ(alphamap.GetTextureFormat(), TextureFormat::ARGB32);
    EXPECT_EQ(alphamap.GetDataWidth(), 16);
    EXPECT_TRUE(alphamap.HasMipMap());
    EXPECT_EQ(alphamap.GetSettings().m_WrapMode, TextureWrapMode::Clamp);
    EXPECT_THAT(GetAllAlphamaps(), Each(1.0f));

    // Two tiles across 16 pixels: 8 pixels a tile, one texel each.
    const Texture2D& baseMap = *splats.GetBaseMap();
    EXPECT_NE(baseMap.GetInstanceID(), 0);
    EXPECT_EQ(baseMap.GetHideFlags(), HideFlags::HideAndDontSave);
    EXPECT_EQ(baseMap.GetTextureFormat(), TextureFormat::RGBA32);
    EXPECT_TRUE(baseMap.HasMipMap());
    EXPECT_EQ(baseMap.GetSettings().m_WrapMode, TextureWrapMode::Clamp);
    const std::vector<uint8_t> bytes = BytesOf(baseMap);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            const uint8_t* pixel = &bytes[(y * 16 + x) * 4];
            // A full weight counts as 255 and the blend divides by 256, so colours come out
            // slightly darker: texel 7 gives 224 * 255 / 256 = 223, and blue 100 becomes 99. Alpha
            // ends at 0 although the splat texture holds 255 there.
            ASSERT_THAT(std::vector(pixel, pixel + 4),
                        ElementsAre(32 * (x % 8) * 255 / 256, 32 * (y % 8) * 255 / 256, 100 * 255 / 256, 0))
                << x << ", " << y;
        }
    }
    // The test never asks for a recalculation, so a clean flag means SetSplatPrototypes painted
    // the base map itself.
    EXPECT_FALSE(splats.IsBaseMapDirty());
    EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
}

TEST_F(SplatDatabaseTests, EachFourSplatsHaveAnAlphamapTextureAndFewerSplatsDestroyTheSurplus)
{
    splats.SetSplatPrototypes(MakeSplats(5));
    ASSERT_EQ(splats.GetAlphaTextureCount(), 2);
    EXPECT_EQ(splats.GetAlphamapTexture(1)->GetName(), "SplatAlpha 1");
    // Only the first layer covers the ground.
    const std::vector<float> weights = GetAllAlphamaps();
    for (size_t point = 0; point < weights.size() / 5; ++point)
        ASSERT_THAT(std::span(weights).subspan(point * 5, 5), ElementsAre(1, 0, 0, 0, 0));

    // The ID is taken while the texture still exists; afterwards the pointer would dangle, whereas
    // an ID can still be looked up.
    const int32_t second = splats.GetAlphamapTexture(1)->GetInstanceID();
    splats.SetSplatPrototypes(MakeSplats(4));
    EXPECT_EQ(splats.GetAlphaTextureCount(), 1);
    EXPECT_EQ(FindObject(second), nullptr);
    for (const int32_t outside : {-1, 1, 2})
        EXPECT_EQ(splats.GetAlphamapTexture(outside), nullptr) << outside;
}

TEST_F(SplatDatabaseTests, ResolutionsStayWithin16And2048AndANewAlphamapResolutionResetsTheWeights)
{
    splats.SetSplatPrototypes(MakeSplats(2));
    const std::vector<float> painted = {0.25f, 0.75f};
    // These weights differ from the default of all ground on the first splat, so the reset shows.
    // The first round asks for 10, which is raised to the 16 already in use, and the weights are
    // reset even then.
    splats.SetAlphamaps(3, 4, 1, 1, painted);
    for (const auto& [asked, kept] : {std::pair{10, 16}, {5000, 2048}, {64, 64}}) {
        SCOPED_TRACE(asked);
        splats.SetAlphamapResolution(asked);
        EXPECT_EQ(splats.GetAlphamapResolution(), kept);
        EXPECT_EQ(splats.GetAlphamapTexture(0)->GetDataWidth(), kept);
        std::vector<float> weights(2);
        splats.GetAlphamaps(3, 4, 1, 1, weights);
        EXPECT_THAT(weights, ElementsAre(1, 0));

        splats.SetBaseMapResolution(asked);
        EXPECT_EQ(splats.GetBaseMapResolution(), kept);
        EXPECT_EQ(splats.GetBaseMap()->GetDataWidth(), kept);
    }

    // Set up as a script-made terrain is: taken within the same bounds.
    splats.Init(8, 4096);
    EXPECT_EQ(splats.GetAlphamapResolution(), 16);
    EXPECT_EQ(splats.GetBaseMapResolution(), 2048);
    EXPECT_TRUE(splats.IsBaseMapDirty());
}

TEST_F(SplatDatabaseTests, AlphamapWritesRoundTripAndOnlyMarkTheBaseMap)
{
    splats.SetSplatPrototypes(MakeSplats(5));
    // A 2 x 1 block of five layers.
    const std::vector<float> written = {0, 0.2f, 0.4f, 0, 0.4f, 0.6f, 0, 0, 0.4f, 0};
    // The fifth layer lives in the second alphamap texture, so the round trip spans both. Weights
    // are kept in 8 bits: 0.2 becomes 51 and 0.4 becomes 102, and the tolerance is half of one
    // such step.
    splats.SetAlphamaps(5, 7, 2, 1, written);
    std::vector<float> read(written.size());
    splats.GetAlphamaps(5, 7, 2, 1, read);
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_NEAR(read[i], written[i], 0.5f / 255) << i;

    EXPECT_TRUE(splats.IsBaseMapDirty());
    const std::vector<uint8_t> before = BytesOf(*splats.GetBaseMap());
    // The return value tells whether work was done: true while the flag is set, false on the
    // second call because the first cleared it.
    EXPECT_TRUE(splats.RecalculateBaseMapIfDirty());
    EXPECT_NE(BytesOf(*splats.GetBaseMap()), before);
    EXPECT_FALSE(splats.RecalculateBaseMapIfDirty());

    // A buffer too short for its rectangle is refused.
    splats.SetAlphamaps(0, 0, 2, 2, written);
    EXPECT_FALSE(splats.IsBaseMapDirty());
    EXPECT_THAT(log.GetMessages(), ElementsAre(testing::HasSubstr("does not fit")));
}

TEST_F(SplatDatabaseTests, WithoutSplatsTheBaseMapIsWhiteAndAMissingSplatReadsAsWhite)
{
    splats.RecalculateBaseMap(true);
    EXPECT_THAT(BytesOf(*splats.GetBaseMap()), Each(0xFF));

    // A prototype without a texture is blended as white at full weight: 255 * 255 / 256 = 254,
    // with alpha 0 as for other splats. That sets it apart from the 0xFF in all channels when
    // there are no splats.
    splats.SetSplatPrototypes({SplatPrototype{}});
    EXPECT_THAT(log.GetMessages(), Each(testing::StrEq("Terrain splat 0 is null.")));
    const std::vector<uint8_t> bytes = BytesOf(*splats.GetBaseMap());
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], i % 4 == 3 ? 0 : 254) << i;
}

TEST_F(SplatDatabaseTests, AnAlphamapOfAnotherSizeIsReadAtItsOwnSize)
{
    splats.SetSplatPrototypes(MakeSplats(1));
    // A stored alphamap need not have the stored resolution; this one weighs the splat at half.
    Texture2D& alphamap = *splats.GetAlphamapTexture(0);
    alphamap.Resize(4, 4, TextureFormat::ARGB32, false);
    std::vector<ColorRGBA> half(16, ColorRGBA(128.0f / 255, 0, 0, 0));
    alphamap.SetPixels({0, 0, 4, 4}, half);
    splats.RecalculateBaseMap(true);
    const std::vector<uint8_t> bytes = BytesOf(*splats.GetBaseMap());
    // Red 128 / 255 is stored as 128, so blue becomes 100 * 128 / 256 = 50. The two indices are
    // the blue bytes of the first and the last pixel, which shows the 4 x 4 alphamap stretched
    // over the whole base map.
    EXPECT_EQ(bytes[2], 100 * 128 / 256);
    EXPECT_EQ(bytes[bytes.size() - 2], 100 * 128 / 256);

    // Where a smaller texture has no pixels, its layers read as zero, not as the texture before it.
    splats.SetSplatPrototypes(MakeSplats(5));
    splats.GetAlphamapTexture(0)->Resize(16, 16, TextureFormat::ARGB32, false);
    // Red carries layer 0 and alpha layer 3. Point (8, 8) lies outside the 4 x 4 second texture,
    // so a leftover pixel from the first would show up as 1 in layer 4.
    splats.GetAlphamapTexture(0)->SetPixels({8, 8, 1, 1}, std::vector(1, ColorRGBA(1, 0, 0, 1)));
    splats.GetAlphamapTexture(1)->Resize(4, 4, TextureFormat::ARGB32, false);
    std::vector<float> weights(5);
    splats.GetAlphamaps(8, 8, 1, 1, weights);
    EXPECT_THAT(weights, ElementsAre(1, 0, 0, 1, 0));
    EXPECT_EQ(log.GetMessages().size(), 1u);
}

TEST_F(SplatDatabaseTests, LoadingRepaintsOnlyMissingAlphamapsAndMarksTheBaseMap)
{
    splats.SetSplatPrototypes(MakeSplats(6));
    const std::vector<float> painted = {0, 0, 0, 0, 0, 1};
    splats.SetAlphamaps(0, 0, 1, 1, painted);
    DestroyObject(splats.GetAlphamapTexture(0));
    // This clears the dirty flag, so that a flag seen later can only come from AwakeFromLoad.
    splats.RecalculateBaseMap(true);

    // On the loader thread nothing is repaired; on the main thread the hole is filled with the first splat.
    splats.AwakeFromLoad(LoadMode::FromDisk | LoadMode::Threaded);
    EXPECT_EQ(splats.GetAlphamapTexture(0), nullptr);
    EXPECT_FALSE(splats.IsBaseMapDirty());
    splats.AwakeFromLoad(LoadMode::FromDisk);
    ASSERT_NE(splats.GetAlphamapTexture(0), nullptr);
    EXPECT_TRUE(splats.IsBaseMapDirty());
    std::vector<float> weights(6);
    splats.GetAlphamaps(0, 0, 1, 1, weights);
    // Layer 5 sits in the surviving second texture and keeps its painted 1, while the new first
    // texture gives layer 0 a 1 as well. The sum of 2 shows that a repair does not rescale the
    // other weights.
    EXPECT_THAT(weights, ElementsAre(1, 0, 0, 0, 0, 1));
    EXPECT_THAT(log.GetMessages(), Each(testing::StrEq("splatdatabase alphamap 0 is null")));
}

} // namespace
} // namespace Vorna
