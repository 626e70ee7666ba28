/*
 * Uploads small textures of known colours and checks by pixels how they are converted, reduced,
 * filtered and addressed. Upload, UploadLevels and MakeCube send the bytes and set point
 * filtering, so that texels stay sharp; DrawTexture then covers the view, and GetCenter or
 * GetQuarters reads the result. Several tests change GetGraphicsCaps() before an upload to send it
 * down the path of a weaker device. Where the quad's own coordinates are scaled by 0, the texture
 * matrix or the generated coordinates alone decide what is sampled.
 */
#include "Tests/Runtime/GfxDevice/Pictures/DeviceFixture.h"

#include "Runtime/Image/ImageSize.h"

namespace Vorna {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr ColorRGBA kCyan{0, 1, 1};
// Lower left, lower right, upper left, upper right.
const std::vector<ColorRGBA> kQuarters = {kRed, kGreen, kBlue, kYellow};

Bytes Repeat(const Bytes& pattern, size_t count)
{
    Bytes bytes;
    while (count-- > 0)
        bytes.insert(bytes.end(), pattern.begin(), pattern.end());
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// A block of one colour: the first end colour in little-endian order, a second of zero, and
// indices of zero that pick the first for all 16 pixels. 0xF800, pure red, starts with the bytes
// 0x00, 0xF8.
Bytes MakeDXT1Block(uint16_t rgb565)
{
    return {static_cast<uint8_t>(rgb565), static_cast<uint8_t>(rgb565 >> 8), 0, 0, 0, 0, 0, 0};
}

class Textures : public DeviceFixture {
protected:
    // Makes a texture unless the upload names one, which is how a test replaces the contents of an
    // existing texture. Filtering between levels is asked for only when there is more than one.
    TextureID Upload(Texture2DUpload upload)
    {
        if (upload.texture == TextureID::None)
            upload.texture = NewTextureID();
        m_Device.UploadTexture2D(upload);
        UsePointFilter(upload.texture, TextureDimension::Tex2D, upload.mipCount > 1);
        return upload.texture;
    }

    /// 4 x 4 in red, with a green and a blue level below.
    TextureID UploadLevels(TextureID texture = {}, int32_t skipLevels = 0)
    {
        // 16, 4 and 1 pixels for the levels of 4 x 4, 2 x 2 and 1 x 1, largest first. The colour
        // seen tells which level was used.
        const Bytes levels = Join({Repeat(ToBytes({kRed}), 16), Repeat(ToBytes({kGreen}), 4), ToBytes({kBlue})});
        return Upload(
            {texture, TextureDimension::Tex2D, levels, 4, 4, TextureFormat::RGBA32, 3, UploadMode::Update, skipLevels});
    }

    /// Red, green, blue, yellow, cyan and white faces.
    TextureID MakeCube()
    {
        const TextureID cube = NewTextureID();
        // One pixel of four bytes for each face, in the order +x, -x, +y, -y, +z, -z.
        m_Device.UploadTextureCube(
            {cube, ToBytes({kRed, kGreen, kBlue, kYellow, kCyan, kWhite}), 4, 1, TextureFormat::RGBA32});
        UsePointFilter(cube, TextureDimension::Cube);
        return cube;
    }
};
VORNA_ON_EVERY_BACK_END(Textures);

TEST_P(Textures, ShowEveryFormatWhetherOrNotTheDriverTakesIt)
{
    struct Case {
        TextureFormat format;
        Bytes pattern;
        ColorRGBA color;
    };
    // The pattern fills the whole texture, so one colour is expected everywhere. ARGB4444 reads as
    // 0x8804: alpha and red 8, blue 4. The expected 0.52 lies between 8 / 16 and 8 / 15, so either
    // way of widening four bits fits the tolerance. The alpha of DXT3 is 6 / 15 = 0.4 and that of
    // DXT5 153 / 255 = 0.6.
    const Case kCases[] = {
        {TextureFormat::ARGB4444, {0x04, 0x88}, {0.52f, 0, 0.26f, 0.52f}},
        {TextureFormat::RGB24, {255, 102, 51}, {1, 0.4f, 0.2f}},
        {TextureFormat::RGBA32, {255, 102, 51, 153}, {1, 0.4f, 0.2f, 0.6f}},
        {TextureFormat::ARGB32, {153, 255, 102, 51}, {1, 0.4f, 0.2f, 0.6f}},
        {TextureFormat::RGB565, {0x00, 0x84}, {0.51f, 0.5f, 0}},
        {TextureFormat::DXT1, MakeDXT1Block(0xF800), kRed},
        {TextureFormat::DXT3, Join({Repeat({0x66}, 8), MakeDXT1Block(0x07E0)}), {0, 1, 0, 0.4f}},
        {TextureFormat::DXT5, Join({{153, 0, 0, 0, 0, 0, 0, 0}, MakeDXT1Block(0x001F)}), {0, 0, 1, 0.6f}},
        {TextureFormat::CompressedRGBA4Bit, {0xFF}, {0, 0, 0, 0}},
    };
    for (const bool isModern : {true, false}) {
        // Both capabilities change together, and before the upload. The colours must be the same
        // with and without them.
        GetGraphicsCaps().hasS3TC = GetGraphicsCaps().hasPackedPixels = isModern;
        for (const auto& [format, pattern, color] : kCases) {
            // With all the levels, down to rows of odd lengths and parts of blocks.
            const Bytes pixels = Repeat(pattern, CalculateImageMipMapSize(8, 8, format) / pattern.size() + 1);
            const TextureID texture =
                Upload({.pixels = pixels, .width = 8, .height = 8, .format = format, .mipCount = 4});
            // Eight texels across 64 pixels are magnified by 2^3, which puts the level at -3.
            // Biases of 5 and 6 bring it to 2 and 3, the levels of 2 x 2 and 1 x 1.
            for (const float bias : {0.0f, 5.0f, 6.0f}) {
                DrawTexture({.texture = texture, .mipBias = bias});
                EXPECT_THAT(GetQuarters(), testing::Each(IsColorAndAlpha(color, 0.025f)))
                    << "format " << ToUnderlying(format) << ", bias " << bias << ", modern " << isModern;
            }
        }
    }

    DrawTexture({Upload({.pixels = Bytes{102}, .width = 1, .height = 1, .format = TextureFormat::Alpha8})});
    EXPECT_NEAR(GetCenter().a, 0.4f, kColorTolerance);
}

TEST_P(Textures, DropLevelsForQualityAndForSize)
{
    const TextureID texture = UploadLevels();
    DrawTexture({texture});
    EXPECT_THAT(GetCenter(), IsColor(kRed));
    // Leaving out two levels makes the blue 1 x 1 level the largest one.
    DrawTexture({UploadLevels(texture, 2)});
    EXPECT_THAT(GetCenter(), IsColor(kBlue));
    // The red 4 x 4 level is now too large, so the green 2 x 2 level takes its place without any
    // scaling.
    GetGraphicsCaps().maxTextureSize = 2;
    DrawTexture({UploadLevels(texture)});
    EXPECT_THAT(GetCenter(), IsColor(kGreen));
}

TEST_P(Textures, AreScaledWhenTooLargeAndWithoutLevels)
{
    // There is no smaller level to fall back on, so the 8 x 8 picture itself has to shrink to 4 x
    // 4. Each block covers one quarter, and the quarters must stay where they were.
    GetGraphicsCaps().maxTextureSize = 4;
    const Bytes blocks =
        Join({MakeDXT1Block(0xF800), MakeDXT1Block(0x07E0), MakeDXT1Block(0x001F), MakeDXT1Block(0xFFE0)});
    DrawTexture({Upload({.pixels = blocks, .width = 8, .height = 8, .format = TextureFormat::DXT1})});
    EXPECT_THAT(GetQuarters(), AreColors(kQuarters));
}

TEST_P(Textures, ChangeInPartAndComeBackAfterDeletion)
{
    const TextureID texture = MakeQuartersTexture();
    // Replaces the single texel at (1, 0), the lower right one of 2 x 2; its neighbours must stay.
    m_Device.UploadTextureSubData2D({texture, ToBytes({kWhite}), 0, {1, 0, 1, 1}, TextureFormat::RGBA32});
    DrawTexture({texture});
    EXPECT_THAT(GetQuarters(), AreColors({kRed, kWhite, kBlue, kYellow}));

    m_Device.DeleteTexture(texture);
    EXPECT_FALSE(m_Device.IsTexture(texture));
    // The deleted ID is used again, now with another size and with levels, and nothing of the old
    // picture may remain.
    DrawTexture({UploadLevels(texture)});
    EXPECT_TRUE(m_Device.IsTexture(texture));
    EXPECT_THAT(GetQuarters(), testing::Each(IsColor(kRed)));
}

TEST_P(Textures, FilterAndWrapAsTold)
{
    const TextureID texture = MakeTexture(2, {kRed, kGreen});
    const auto sampleAt = [&](float u) {
        // The scale of 0 puts the whole quad at the coordinate (u, 0.5). The height is one texel,
        // so 0.5 is its centre and filtering mixes nothing in from above or below.
        DrawTexture({.texture = texture, .matrix = Matrix4x4f().SetTranslate({u, 0.5f, 0})}, {0, 0, 1}, 0);
        return GetCenter();
    };
    // The texel centres are at 0.25 and 0.75. Clamped, 1.25 stays on the green edge; repeated, it
    // becomes 0.25, the centre of red. At 0.5 linear filtering takes half of each.
    EXPECT_THAT(sampleAt(1.25f), IsColor(kGreen));
    m_Device.SetTextureParams(texture, TextureDimension::Tex2D,
                              {TextureFilterMode::Trilinear, TextureWrapMode::Repeat});
    EXPECT_THAT(sampleAt(1.25f), IsColor(kRed));
    EXPECT_THAT(sampleAt(0.5f), IsColor(kYellow * 0.5f));
    // A border colour also has to end the repetition: repeated, u = 2 would be another seam
    // between green and red.
    m_Device.SetTextureBorderColor(texture, TextureDimension::Tex2D, kBlue);
    EXPECT_THAT(sampleAt(2), IsColor(kBlue));
}

TEST_P(Textures, SampleTheSlicesOfAVolume)
{
    const TextureID volume = NewTextureID();
    const Bytes levels = Join({Repeat(ToBytes({kRed}), 4), Repeat(ToBytes({kGreen}), 4), ToBytes({kBlue, kBlue})});
    m_Device.UploadTexture3D({volume, levels, 2, 2, 2, TextureFormat::RGBA32, 2});
    UsePointFilter(volume, TextureDimension::Tex3D, true);

    // The third coordinate of 0.75 is the centre of the second of two slices.
    DrawTexture({volume, TextureDimension::Tex3D}, {0, 0, 1}, 1, 0.75f);
    EXPECT_THAT(GetCenter(), IsColor(kGreen));
    DrawTexture({.texture = volume, .dimension = TextureDimension::Tex3D, .mipBias = 8});
    EXPECT_THAT(GetCenter(), IsColor(kBlue));

    // Lights read their falloff from the alpha of such a volume, with or without a two-channel format.
    for (const bool hasTwoChannels : {true, false}) {
        GetGraphicsCaps().hasA8L8Texture = hasTwoChannels;
        const TextureID samples = NewTextureID();
        // Both bytes are 0x66, so the alpha is 0.4 whether all 16 bits count or just one byte:
        // 0x6666 / 0xFFFF equals 0x66 / 0xFF.
        m_Device.UploadTexture3D({samples, Bytes{0x66, 0x66}, 1, 1, 1, TextureFormat::Alpha16, 1});
        DrawTexture({samples, TextureDimension::Tex3D});
        EXPECT_NEAR(GetCenter().a, 0.4f, kColorTolerance) << hasTwoChannels;
    }
}

TEST_P(Textures, TakeCoordinatesFromPositions)
{
    // The half turn shows in eye space only. The quad's own coordinates are all zero.
    const Matrix4x4f toUnitSquare = Matrix4x4f().SetTranslate({0.5f, 0.5f, 0}).Scale({0.5f, 0.5f, 1});
    const TextureID texture = MakeQuartersTexture();
    m_Device.SetWorldMatrix(Matrix4x4f().SetScale({-1, -1, 1}));

    // Eye positions include the half turn, so the lower left of the screen is at (-1, -1) and maps
    // to (0, 0), red. In object space the same corner is (1, 1) and maps to (1, 1), yellow, which
    // turns the picture round.
    DrawTexture({texture, TextureDimension::Tex2D, TexGenMode::EyeLinear, toUnitSquare}, {0, 0, 1}, 0);
    EXPECT_THAT(GetQuarters(), AreColors(kQuarters));
    DrawTexture({texture, TextureDimension::Tex2D, TexGenMode::ObjectLinear, toUnitSquare}, {0, 0, 1}, 0);
    EXPECT_THAT(GetQuarters(), AreColors({kYellow, kBlue, kGreen, kRed}));
    DrawTexture({texture}, {0, 0, 1}, 0);
    EXPECT_THAT(GetQuarters(), testing::Each(IsColor(kRed)));
}

TEST_P(Textures, AreProjectedFromTheEye)
{
    // Whatever the world matrix was when the state was last reset.
    m_Device.SetWorldMatrix(Matrix4x4f().SetTranslate({0, 0, 7}));
    m_Device.InvalidateState();
    ResetState();

    // u = (x + 1) / -z at z = -4: from 0 to a half across the view.
    Matrix4x4f projector;
    projector.SetColumns({1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, -1}, {1, 0, 0, 0});
    m_Device.SetProjectionMatrix(Matrix4x4f().SetOrtho(-1, 1, -1, 1, 1, 10));
    m_Device.SetWorldMatrix(Matrix4x4f().SetTranslate({0, 0, -4}));
    // Only the first two of the four texels are reached, red up to u = 0.25 and green up to 0.5.
    // Without the division by -z, u would run from 0 to 2.
    DrawTexture({MakeTexture(4, kQuarters), TextureDimension::Tex2D, TexGenMode::EyeLinear, projector});
    EXPECT_THAT(GetQuarters(), AreColors({kRed, kGreen, kRed, kGreen}));
}

TEST_P(Textures, TakeCoordinatesFromNormals)
{
    // From afar, every point of the quad is seen along negative z.
    m_Device.SetProjectionMatrix(Matrix4x4f().SetOrtho(-1, 1, -1, 1, 1, 200));
    m_Device.SetWorldMatrix(Matrix4x4f().SetTranslate({0, 0, -100}));
    const auto getColor = [&](TextureID texture, TextureDimension dimension, TexGenMode mode, const Vector3f& normal) {
        DrawTexture({texture, dimension, mode}, normal, 0);
        return GetCenter();
    };

    const TextureID cube = MakeCube();
    // The largest part of the normal picks the face: 0.8 along +z gives cyan, and -0.8 along y
    // gives yellow.
    EXPECT_THAT(getColor(cube, TextureDimension::Cube, TexGenMode::CubeNormal, {0.6f, 0, 0.8f}), IsColor(kCyan));
    EXPECT_THAT(getColor(cube, TextureDimension::Cube, TexGenMode::CubeNormal, {0, -0.8f, 0.6f}), IsColor(kYellow));
    // The view (0, 0, -1) reflected at this normal is (0, 0, -1) + 1.6 * (0.6, 0, 0.8) = (0.96, 0,
    // 0.28), which points to the +x face.
    EXPECT_THAT(getColor(cube, TextureDimension::Cube, TexGenMode::CubeReflect, {0.6f, 0, 0.8f}), IsColor(kRed));

    const TextureID map = MakeQuartersTexture();
    // The reflection is (0.768, -0.576, 0.28). Divided by 2 * sqrt(0.768^2 + 0.576^2 + 1.28^2) =
    // 3.2 and moved by 0.5, it gives (0.74, 0.32), in the lower right quarter. The opposite tilt
    // below gives (0.26, 0.68), in the upper left.
    EXPECT_THAT(getColor(map, TextureDimension::Tex2D, TexGenMode::SphereMap, {0.48f, -0.36f, 0.8f}), IsColor(kGreen));
    EXPECT_THAT(getColor(map, TextureDimension::Tex2D, TexGenMode::SphereMap, {-0.48f, 0.36f, 0.8f}), IsColor(kBlue));
}

TEST_P(Textures, OutliveAChangeOfResolution)
{
    const TextureID texture = MakeQuartersTexture();
    DrawTexture({texture});
    // The texture has to survive without a new upload; only the state is set again for the new
    // size.
    m_Window.Resize({200, 120});
    ResetState();
    DrawTexture({texture});
    EXPECT_THAT(GetQuarters(), AreColors(kQuarters));
    // The last pixel of the new size is yellow, so the picture reaches the far corner and Capture
    // counts rows from the bottom.
    EXPECT_THAT(m_Window.Capture().At(199, 119), IsColor(kYellow));
}

} // namespace
} // namespace Vorna
