/*
 * Checks how 2D textures give out, take in, compress and encode their pixels, how image files are
 * loaded into them and how several are packed into one atlas. Two copies of the pixels are
 * compared: the one a texture keeps in memory, seen through GetPixel and ReadLevel, and the one
 * the recording device was given, seen through ReadUploaded. The second changes only with an
 * upload, so it is looked at after Apply or after a function that uploads. Refusals are checked by
 * their log text, which has to be taken before the fixture is destroyed.
 */
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Graphics/TextureLoading.h"
#include "Runtime/Image/PNGEncoding.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"
#include "Tests/Support/Images/SampleImageFiles.h"

namespace Vorna {
namespace {

using enum TextureFormat;
using testing::HasSubstr;
using TexturePixels = TextureFixture;
using TextureLoading = TextureFixture;

// Adding anything positive to this overflows int32_t, so the rectangles built from it reach the
// limits of the bounds arithmetic.
constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();

TEST_F(TexturePixels, FollowTheWrapMode)
{
    Texture2D& texture = MakeTexture(4, 1);
    // A new texture repeats, so column -1 is column 3 and the write lands at the right end of the
    // row.
    texture.SetPixel(0, -1, 0, kBlue);
    EXPECT_EQ(texture.GetPixel(0, 3, 0), kBlue);
    // 0.875 * 4 = 3.5 lies halfway between column 3 and column 4. Column 4 wraps to the red column
    // 0, which gives half blue and half red.
    EXPECT_EQ(texture.GetPixelBilinear(0.875f, 0), ColorRGBA(0.5f, 0, 0.5f));
    texture.SetWrapMode(TextureWrapMode::Clamp);
    EXPECT_EQ(texture.GetPixel(0, -1, 0), kRed);
    // Clamped, the right neighbour of column 3 is column 3 itself, so no red is mixed in.
    EXPECT_EQ(texture.GetPixelBilinear(0.875f, 0), kBlue);
}

TEST_F(TexturePixels, RefuseBadRectanglesAndLeaveThePixelsAlone)
{
    // Rectangle, level, the end of the message for a read and the whole message for a write. An
    // empty rectangle is accepted. 65536 * 65536 is 2^32, which is 0 in 32 bits, so a product of
    // that width would pass for an array of 16 colours. Level 1 of this texture is 2 texels wide,
    // hence "0 + 3 > 2".
    const std::tuple<PixelRect, int32_t, std::string, std::string> cases[] = {
        {{0, 0, 0, 5}, 0, "", ""},
        {{0, 0, -1, 5}, 0, "Width and height must be positive", "Width and height must be positive"},
        {{-1, -2, 1, 1}, 0, "(-2 < 0)", "Texture rectangle is out of bounds"},
        {{-1, 3, 1, 2}, 0, "(3 + 2 > 4)", "Texture rectangle is out of bounds"},
        {{kHuge, 0, 2, 1}, 0, "(2147483647 + 2 > 4)", "Texture rectangle is out of bounds"},
        {{0, 0, 65536, 65536}, 0, "(0 + 65536 > 4)", "Array size must be at least width*height"},
        {{0, 0, 3, 1}, 1, "(0 + 3 > 2)", "Texture rectangle is out of bounds"},
        {{0, 0, 1, 1}, 40, "Invalid mip level", "Invalid mip level"},
    };
    Texture2D& texture = MakeTexture(4, 4, RGB24, true);
    for (const auto& [rect, level, readError, writeError] : cases) {
        // Blue on a red texture, so a refused write that still touched the first texel would show
        // after the loop.
        std::vector colors(16, kBlue);
        EXPECT_EQ(texture.GetPixels(rect, colors, level), readError.empty());
        EXPECT_THAT(TakeLog(), testing::EndsWith(readError));
        texture.SetPixels(rect, colors, level);
        EXPECT_EQ(TakeLog(), writeError);
    }
    EXPECT_EQ(ReadLevel(texture, 0), kRed);

    // No mip maps are rebuilt here, so level 1 can only be green because the write went to that
    // level.
    texture.SetPixels({0, 0, 1, 1}, {&kGreen, 1}, 1);
    EXPECT_EQ(ReadLevel(texture, 1), kGreen);
}

TEST_F(TexturePixels, SayWhyTheyCannotBeHad)
{
    Texture2D& texture = MakeTexture(4, 4, RGBA32);
    EXPECT_EQ(texture.GetPixel(1, 0, 0), ColorRGBA::kWhite);
    EXPECT_EQ(TakeLog(), "GetPixel called on an undefined image (valid values are 0 - 0");
    // RGBA32 differs from the writable ARGB32 only in the order of its channels and is refused all
    // the same.
    for (const TextureFormat format : {RGBA32, Alpha16, DXT1}) {
        MakeTexture(4, 4, format).SetPixel(0, 0, 0, kBlue);
        EXPECT_THAT(TakeLog(), HasSubstr("either ARGB32, RGB24 or Alpha8"));
    }
    std::vector<uint8_t> file;
    EXPECT_FALSE(texture.EncodeToPNG(file));
    EXPECT_THAT(TakeLog(), HasSubstr("needs to be ARGB32 or RGB24"));

    texture.SetName("Sky");
    texture.SetReadable(false);
    // Uploading a texture that is not readable frees its pixels. The calls after this find none
    // and report it in different words, while the device's copy stays, as the last line checks.
    texture.Apply();
    EXPECT_EQ(texture.GetPixelBilinear(0, 0), ColorRGBA::kWhite);
    EXPECT_EQ(TakeLog(), "Unable to retrieve image reference");
    ReadLevel(texture, 0);
    EXPECT_THAT(TakeLog(), HasSubstr("Texture 'Sky' is not readable"));
    texture.Compress(DXTQuality::Normal);
    EXPECT_EQ(TakeLog(), "Texture is not accessable.");
    EXPECT_TRUE(device->IsTexture(texture.GetTextureID()));
}

TEST_F(TexturePixels, AreReadBackOnlyWhereTheyFit)
{
    Texture2D& texture = MakeTexture(8, 8, RGB24, true);
    // A destination left of the image, one far to the right of it and a source of negative size
    // are dropped without a readback. They are also silent: the log taken at the end of the test
    // holds one message, and it belongs to the last call.
    texture.ReadPixels(0, {0, 0, 4, 4}, -1, 0);
    texture.ReadPixels(0, {0, 0, kHuge, 4}, kHuge, 0);
    texture.ReadPixels(0, {-kHuge, 0, -kHuge, 4}, 0, 0);
    EXPECT_THAT(device->readbacks, testing::IsEmpty());

    // The flip turns over what was read, columns 1 to 3 of rows 3 to 7, and leaves the rest of the image alone.
    texture.GetImageReference().ClipImage(0, 7, 8, 1).ClearImage(ColorRGBA32(kBlue));
    // Cutting the 2 columns left of the source's edge leaves 5 - 2 = 3 columns, and the 8 - 3 = 5
    // rows above the destination limit the height. The flip swaps rows 3 and 7 in column 1, while
    // column 0 lies outside and keeps its blue at row 7.
    texture.ReadPixels(0, {-2, 1, 5, kHuge}, 1, 3, ReadPixelsFlags::Flip | ReadPixelsFlags::RebuildMipMaps);
    EXPECT_EQ(device->readbacks.at(0).source, (DeviceRect{0, 1, 3, 5}));
    EXPECT_EQ((std::vector{texture.GetPixel(0, 1, 3), texture.GetPixel(0, 1, 7), texture.GetPixel(0, 0, 7),
                           texture.GetPixel(0, 0, 3)}),
              (std::vector{kBlue, kRed, kBlue, kRed}));
    // Texel (0, 1) of level 1 covers columns 0 and 1 of rows 2 and 3. That includes the blue that
    // the flip brought to (1, 3), so the levels were rebuilt after the flip and not before.
    ColorRGBA rebuilt;
    EXPECT_TRUE(texture.GetPixels({0, 1, 1, 1}, {&rebuilt, 1}, 1));
    EXPECT_GT(rebuilt.b, 0);

    texture.ReadPixels(1, {0, 0, 1, 1}, 0, 0);
    EXPECT_EQ(TakeLog(), "ReadPixels called on undefined image 1 (valid values are 0 - 0");
}

TEST_F(TexturePixels, CompressAtEveryLevelWhereTheDeviceHasS3TC)
{
    for (const auto& [plain, compressed] : {std::pair{RGB24, DXT1}, {ARGB32, DXT5}}) {
        // The width halves from 1000 to 1 in ten levels, and neither side is a power of two, so
        // the device gets a stretched and a padded copy.
        Texture2D& texture = MakeTexture(1000, 3, plain, true, kGreen);
        // Without the capability, Compress leaves the format as it is.
        GetGraphicsCaps().hasS3TC = false;
        texture.Compress(DXTQuality::Normal);
        EXPECT_EQ(texture.GetTextureFormat(), plain);

        GetGraphicsCaps().hasS3TC = true;
        texture.Compress(DXTQuality::High);
        for (int32_t level = 0; level < 10; ++level)
            EXPECT_EQ(ReadLevel(texture, level), kGreen) << level;
        // Just the padded copy is sent compressed; the stretched one goes out as plain RGBA32.
        EXPECT_EQ(device->textures.at(texture.GetTextureID()).format, RGBA32);
        EXPECT_EQ(device->textures.at(texture.GetUnscaledTextureID()).format, compressed);
        EXPECT_EQ(ReadUploaded(texture.GetUnscaledTextureID(), 999, 2), kGreen);
        // Column 1000 begins a new block, since 1000 / 4 = 250, so the padding does not mix with
        // the green of column 999.
        EXPECT_EQ(ReadUploaded(texture.GetUnscaledTextureID(), 1000, 2).g, 0);
    }
}

TEST_F(TextureLoading, TakesTheFilesSizeAndKeepsTheMipMaps)
{
    std::vector<uint8_t> file;
    ASSERT_TRUE(MakeTexture(8, 4, RGB24, false, kBlue).EncodeToPNG(file));
    for (const bool hasS3TC : {false, true}) {
        GetGraphicsCaps().hasS3TC = hasS3TC;
        // Level 3 exists in a picture 8 wide (8, 4, 2, 1) but not in this 2 by 2 texture, so
        // reading it below proves both the new size and the mip maps.
        Texture2D& texture = MakeTexture(2, 2, RGB24, true);
        EXPECT_TRUE(LoadImageIntoTexture(texture, file, DXTQuality::High));
        EXPECT_EQ(device->textures.at(texture.GetTextureID()).format, hasS3TC ? DXT5 : ARGB32);
        EXPECT_EQ(ReadLevel(texture, 3), kBlue);
    }
}

TEST_F(TextureLoading, RefillsATextureThatFreedItsPixels)
{
    Texture2D& texture = MakeTexture(8, 16, DXT1);
    texture.SetReadable(false);
    texture.Apply();
    EXPECT_TRUE(LoadImageIntoTexture(texture, GetSampleImageFile(SampleImage::GreyJPEG), DXTQuality::Normal));
    // JPEG is lossy, so the grey of 200 is matched to within 0.03, just under 8 steps of 255.
    EXPECT_NEAR(ReadUploaded(texture.GetTextureID(), 0, 15).r, 200 / 255.0f, 0.03f);
}

TEST_F(TextureLoading, LeavesTheErrorImageForJunkAndForAnOversizedPicture)
{
    std::vector<uint8_t> oversized;
    ASSERT_TRUE(ConvertImageToPNGBuffer(Image(Texture2D::kMaxSide + 1, 1, RGB24), oversized));
    for (const std::vector<uint8_t>& file : {std::vector<uint8_t>(20, 7), oversized}) {
        Texture2D& texture = MakeTexture(2, 2, ARGB32, true);
        EXPECT_FALSE(LoadImageIntoTexture(texture, file, std::nullopt));
        // The error image is 8 by 8 with three bytes a texel and one level: 192 bytes, whatever
        // format and mip maps the texture had.
        EXPECT_EQ(texture.GetStorageMemorySize(), 8 * 8 * 3);
        EXPECT_EQ(ReadUploaded(texture.GetTextureID(), 3, 0), kRed);
    }
    // One message for two files: the junk is refused silently, the oversized picture by the size
    // check.
    EXPECT_EQ(TakeLog(), "Texture has out of range widht / height");
}

class TextureAtlas : public TextureFixture {
protected:
    ColorRGBA ReadMiddle(const Rectf& rect) const
    {
        return atlas.GetPixelBilinear(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }

    // Initialised after the base class, whose device and engine MakeTexture needs. The reference
    // owns nothing; the base destructor destroys the texture.
    Texture2D& atlas = MakeTexture(16, 16, ARGB32, false, kGreen);
};

TEST_F(TextureAtlas, StaysCompressedAndPacksEachTextureOnce)
{
    Texture2D& red = MakeTexture(64, 64, RGB24, true, kRed);
    Texture2D& blue = MakeTexture(64, 64, ARGB32, true, kBlue);
    red.Compress(DXTQuality::Normal);
    blue.Compress(DXTQuality::Normal);

    // The null entry gets an empty rectangle and the repeated texture shares the first one's, so
    // the result has one rectangle for each input.
    const auto rects = PackTextureAtlas(atlas, {{&red, nullptr, &blue, &red}}, 2048, 0, AtlasUpload::Yes).value();
    constexpr Rectf kLeft{0, 0, 0.5f, 1}, kRight{0.5f, 0, 0.5f, 1};
    EXPECT_THAT(rects, testing::ElementsAre(kLeft, Rectf{}, kRight, kLeft));
    EXPECT_EQ(device->textures.at(atlas.GetTextureID()).format, DXT5);
    EXPECT_EQ(ReadMiddle(kRight), kBlue);
    // The atlas was made without mip maps, so this level comes from the packing.
    EXPECT_EQ(ReadLevel(atlas, 2), kRed);
}

TEST_F(TextureAtlas, ShrinksToTheDevicesLimitAndMayBeAmongItsInputs)
{
    GetGraphicsCaps().maxTextureSize = 32;
    Texture2D& red = MakeTexture(32, 32, RGB24, true, kRed);
    red.Compress(DXTQuality::Normal);
    // Drops the calls made so far, so that the check at the end sees only what the packing did.
    device->TakeCalls();

    // The device's 32 overrides the 2048 asked for. A 32 by 32 and a 16 by 16 input do not fit
    // that at full size, so they are shrunk.
    const auto rects = PackTextureAtlas(atlas, {{&atlas, &red}}, 2048, 0, AtlasUpload::No).value();
    EXPECT_EQ(std::tuple(atlas.GetDataWidth(), atlas.GetDataHeight(), atlas.GetTextureFormat()),
              std::tuple(32, 32, ARGB32));
    EXPECT_EQ(ReadMiddle(rects[0]), kGreen);
    EXPECT_EQ(ReadMiddle(rects[1]), kRed);
    // The corner is red although red is the second input: rectangles follow the order of the
    // inputs, not that of their places.
    EXPECT_EQ(ReadLevel(atlas, 1), kRed);
    EXPECT_THAT(device->calls, testing::IsEmpty());
}

TEST_F(TextureAtlas, IsOnlyUploadedWithoutInputsAndKeptWhenTheyCannotFit)
{
    std::vector<Texture2D*> tiles(5);
    EXPECT_EQ(PackTextureAtlas(atlas, tiles, 8, 0, AtlasUpload::Yes), std::vector<Rectf>(5));
    std::ranges::generate(tiles, [] { return &MakeTexture(4, 4); });
    // Five tiles of 4 by 4 have 80 texels, and 8 by 8 offers 64. The atlas keeps the green that
    // the call before uploaded.
    EXPECT_EQ(PackTextureAtlas(atlas, tiles, 8, 0, AtlasUpload::Yes), std::nullopt);
    EXPECT_EQ(ReadUploaded(atlas.GetTextureID(), 15, 15), kGreen);
}

} // namespace
} // namespace Vorna
