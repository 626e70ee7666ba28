/*
 * Tests loading of PNG and JPEG files and writing of PNGs. The loader decodes a file, asks a
 * callback for storage once it knows size and format, and fills that storage, compressing on
 * request. The fixture's callback puts the storage in a member, which the tests inspect after
 * Load. Rows run bottom up, so row 0 is the lowest row of the picture.
 */
#include "Runtime/Image/ImageLoading.h"
#include "Runtime/Image/PNGEncoding.h"
#include "Tests/Runtime/Image/Pictures.h"
#include "Tests/Support/Images/SampleImageFiles.h"
#include "Tests/Support/TemporaryFolder.h"

namespace Vorna {
namespace {

using testing::ElementsAre;
using enum TextureFormat;
using enum SampleImage;

MATCHER_P2(IsNear, color, tolerance, "")
{
    // Channels are promoted to int before subtracting, so a difference below zero does not wrap.
    return std::max({abs(arg.r - color.r), abs(arg.g - color.g), abs(arg.b - color.b), abs(arg.a - color.a)}) <=
           tolerance;
}

constexpr ColorRGBA32 Grey(uint8_t value)
{
    return {value, value, value};
}

struct ImageFile : testing::Test {
    bool Load(std::span<const uint8_t> file, std::optional<DXTQuality> compression = {})
    {
        return LoadImageFile(file, compression, [&](int32_t width, int32_t height, TextureFormat format) -> MipChain {
            // The returned chain refers to the member's pixels, so the decoded picture is in the
            // fixture once loading is done. If the loader never asks for storage, the member keeps
            // what it held before.
            return image = OwnedMipChain({format, width, height, true}, 0xEE);
        });
    }

    OwnedMipChain image;
};

TEST_F(ImageFile, DecodesEveryKindOfPNGBottomUp)
{
    const std::vector<ColorRGBA32> translucent = {{10, 20, 30}, Grey(128),        {200, 100, 50, 64},
                                                  kRed,         {0, 255, 0, 128}, {0, 0, 255, 0}};
    // The 2-bit greys 0 to 3 spread out to 0, 85, 170 and 255. The gamma sample turns 170 into 255
    // * (170 / 255)^1.1, about 163.
    const std::pair<SampleImage, std::vector<ColorRGBA32>> cases[] = {
        {RgbPNG, {{10, 20, 30}, Grey(128), {200, 100, 50}, kRed, kGreen, kBlue}},
        {InterlacedRgbaPNG, translucent},
        {PalettePNG, translucent},
        {Grey16PNG, {Grey(0xAB), Grey(0xFE), kWhite, Grey(0), Grey(0x12), Grey(0x80)}},
        {Grey2PNG, {kWhite, Grey(170), Grey(0), Grey(0), Grey(85), Grey(170)}},
        // Raised to the power of 1 / (0.45455 * 2).
        {GammaPNG, {kWhite, Grey(163), Grey(0), Grey(0), Grey(76), Grey(163)}},
    };
    for (const auto& [sample, expected] : cases) {
        ASSERT_TRUE(Load(GetSampleImageFile(sample)));
        // Even the PNGs without alpha are delivered as ARGB32.
        EXPECT_EQ(image.format, ARGB32);
        EXPECT_EQ(GetColors(image), expected) << "sample " << static_cast<int>(sample);
    }
}

TEST_F(ImageFile, DecodesJPEGsBottomUpAndCompressesEveryLevel)
{
    const std::tuple<SampleImage, ColorRGBA32, ColorRGBA32> cases[] = {{ColorJPEG, {200, 40, 40}, {40, 40, 200}},
                                                                       {ProgressiveJPEG, {200, 40, 40}, {40, 40, 200}},
                                                                       {GreyJPEG, Grey(200), Grey(40)}};
    for (const auto& [sample, upper, lower] : cases) {
        ASSERT_TRUE(Load(GetSampleImageFile(sample)));
        EXPECT_EQ(std::tuple(image.format, image.width, image.height), std::tuple(RGB24, 8, 16));
        // Row 15 is the top of the picture. The tolerance covers JPEG's loss, and the wider one
        // below adds that of DXT.
        EXPECT_THAT(GetColor(image, 7, 15), IsNear(upper, 2));
        EXPECT_THAT(GetColor(image, 0, 0), IsNear(lower, 2));

        ASSERT_TRUE(Load(GetSampleImageFile(sample), DXTQuality::High));
        EXPECT_EQ(image.format, DXT1);
        // Level 3 is 1 x 2, the last one that still keeps the two halves apart; at 1 x 1 they
        // would blend.
        for (int32_t level = 0; level < 4; ++level) {
            EXPECT_THAT(GetColors(image, level).back(), IsNear(upper, 8));
            EXPECT_THAT(GetColors(image, level).front(), IsNear(lower, 8));
        }
    }
}

TEST_F(ImageFile, KeepsThePNGsAlphaWhenCompressing)
{
    ASSERT_TRUE(Load(GetSampleImageFile(PalettePNG), DXTQuality::Normal));
    EXPECT_EQ(image.format, DXT5);
    // The plus signs turn the alphas into int, so that they compare with the int pair and print as
    // numbers.
    EXPECT_EQ(std::pair(+GetColor(image, 0, 1).a, +GetColor(image, 2, 1).a), std::pair(255, 0));

    ASSERT_TRUE(Load(GetSampleImageFile(Grey2PNG), DXTQuality::Normal));
    EXPECT_THAT(GetColor(image, 1, 1), IsNear(Grey(85), 2));
}

TEST_F(ImageFile, RefusesOtherBytesBeforeAskingForStorage)
{
    for (const std::vector<uint8_t>& file : {GetSampleImageFile(CmykJPEG), std::vector<uint8_t>(64, 'x'), {}})
        EXPECT_FALSE(Load(file));
    // This holds only because no load in this test has succeeded before: storage would have left
    // pixels behind.
    EXPECT_FALSE(image.HasPixels());
}

TEST_F(ImageFile, FailsOnACutPNGButCompletesACutJPEG)
{
    const std::vector<uint8_t> png = GetSampleImageFile(RgbPNG);
    // Every shorter length has to fail, from an empty file to one that lacks just its last byte.
    for (size_t size = 0; size < png.size(); ++size)
        EXPECT_FALSE(Load({png.data(), size})) << size;

    const std::vector<uint8_t> jpeg = GetSampleImageFile(GreyJPEG);
    // The cut takes the two-byte end marker and one byte of scan data before it.
    ASSERT_TRUE(Load({jpeg.data(), jpeg.size() - 3}));
    EXPECT_THAT(GetColor(image, 0, 15), IsNear(Grey(200), 2));
}

TEST_F(ImageFile, FailsWhenTheStorageIsRefused)
{
    const auto refuse = [](int32_t, int32_t, TextureFormat) { return MipChain(); };
    // Both decoders run with and without compression, since an empty chain from the callback has
    // to stop each of these paths.
    for (const SampleImage sample : {RgbPNG, ColorJPEG}) {
        EXPECT_FALSE(LoadImageFile(GetSampleImageFile(sample), {}, refuse));
        EXPECT_FALSE(LoadImageFile(GetSampleImageFile(sample), DXTQuality::Normal, refuse));
    }
}

TEST_F(ImageFile, GivesUpOnAJPEGWithEndlessScans)
{
    std::vector<uint8_t> file = GetSampleImageFile(ProgressiveJPEG);
    const uint8_t startOfScan[] = {0xFF, 0xDA};
    // Runs from the last start-of-scan marker up to the two-byte end marker. It is a separate
    // copy, because inserting a vector's own range into itself is not allowed. The loop then puts
    // 1000 more of these scans before the end marker.
    const std::vector lastScan(std::ranges::find_end(file, startOfScan).begin(), file.end() - 2);
    for (int32_t i = 0; i < 1000; ++i)
        file.insert(file.end() - 2, lastScan.begin(), lastScan.end());
    EXPECT_FALSE(Load(file));
}

TEST_F(ImageFile, EncodesPNGsThatLoadBack)
{
    // Eight signature bytes, eight of chunk length and type, eight of width and height and one of
    // bit depth come before the colour type.
    constexpr size_t kColorTypeOffset = 25;
    const auto colorAt = [](int32_t, int32_t y, int32_t) { return y == 0 ? kWhite : ColorRGBA32(8, 16, 32, 64); };
    std::vector<uint8_t> file;

    ASSERT_TRUE(ConvertImageToPNGBuffer(Paint({ARGB32, 1, 2}, colorAt).GetLevel(0), file) && Load(file));
    EXPECT_THAT(GetColors(image), ElementsAre(kWhite, ColorRGBA32(8, 16, 32, 64)));

    // The buffer still holds the first PNG, so encoding must replace its content. Colour type 2 is
    // RGB without alpha; white comes back as 0xF8, 0xFC, 0xF8, because the missing low bits are
    // filled with zeros.
    ASSERT_TRUE(ConvertImageToPNGBuffer(Paint({RGB565, 1, 2}, colorAt).GetLevel(0), file) && Load(file));
    EXPECT_EQ(file[kColorTypeOffset], 2);
    EXPECT_THAT(GetColors(image), ElementsAre(ColorRGBA32(0xF8, 0xFC, 0xF8), ColorRGBA32(8, 16, 32)));

    // Compressed pixels are refused rather than decoded first.
    EXPECT_FALSE(ConvertImageToPNGBuffer(Image(4, 4, DXT1), file));
}

TEST_F(ImageFile, WritesAPNGFileOrReportsFailure)
{
    const TemporaryFolder folder;
    const Image picture = CreateErrorImage();
    ASSERT_TRUE(WriteImageToPNGFile(picture, folder / "error.png"));
    const std::string file = folder.Read("error.png");
    ASSERT_TRUE(Load(std::vector<uint8_t>(file.begin(), file.end())));
    // Skips four rows of eight pixels, to compare the fifth row from the bottom.
    EXPECT_THAT(std::span<const ColorRGBA32>(GetColors(image)).subspan(4 * 8, 8),
                ElementsAre(kWhite, kWhite, kWhite, kWhite, kRed, kRed, kWhite, kWhite));

    EXPECT_FALSE(WriteImageToPNGFile(picture, folder / "missing/error.png"));
    // On Linux this device opens normally but fails every write for lack of space, so the error
    // only shows up after opening.
    EXPECT_FALSE(WriteImageToPNGFile(picture, "/dev/full"));
}

} // namespace
} // namespace Vorna
