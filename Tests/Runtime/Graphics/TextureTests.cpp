/*
 * Checks what textures of the different kinds send to the graphics device, and which sizes and
 * formats they refuse. A test changes a texture, usually calls Apply, and then looks up the
 * recorded upload or sampler by texture ID. The anisotropy mode and the master texture limit are
 * static and act on textures that already exist; the fixture puts them back when a test ends.
 */
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureRect.h"
#include "Runtime/ShadeLang/PropertySheet.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"

namespace Vorna {
namespace {

using enum TextureFormat;
using Textures = TextureFixture;

TEST_F(Textures, SendAnisotropyWithinTheGlobalLimits)
{
    using enum AnisotropicFiltering;
    using enum TextureFilterMode;
    // Mode, filter, level asked for and level sent. Forcing raises 1 to 9 but leaves 12 alone, 40
    // is cut to 16, and both the disabled mode and point filtering send 1.
    const std::tuple<AnisotropicFiltering, TextureFilterMode, int32_t, int32_t> cases[] = {
        {PerTexture, Bilinear, 4, 4},     {PerTexture, Bilinear, 40, 16}, {ForceEnable, Bilinear, 1, 9},
        {ForceEnable, Trilinear, 12, 12}, {Disable, Bilinear, 12, 1},     {ForceEnable, Point, 12, 1},
    };
    // Three is not a power of two, so there are two device textures, and both must get the sampler
    // settings.
    Texture2D& texture = MakeTexture(3, 3);
    texture.Apply();
    for (const auto& [mode, filter, asked, sent] : cases) {
        texture.SetFilterMode(filter);
        texture.SetAnisoLevel(asked);
        Texture::SetAnisotropicFilteringMode(mode);
        EXPECT_EQ(device->samplers.at(texture.GetTextureID()).anisoLevel, sent);
        EXPECT_EQ(device->samplers.at(texture.GetUnscaledTextureID()).anisoLevel, sent);
    }

    device->TakeCalls();
    texture.ClearDirty();
    // The last case left the filter at Point, and the limit is 0 already. Setting a value again
    // must neither reach the device nor mark the texture dirty.
    texture.SetFilterMode(Point);
    Texture::SetMasterTextureLimit(0);
    EXPECT_THAT(device->calls, testing::IsEmpty());
    EXPECT_FALSE(texture.IsDirty());
}

TEST_F(Textures, PassTheirMipBiasToTheirEnvironments)
{
    Texture2D& texture = MakeTexture(4, 4);
    ShadeLang::PropertySheet sheet;
    const ShadeLang::TexEnv& env = sheet.SetTexture(FastPropertyName("_MainTex"), &texture);
    // The texture was bound before this change, so the environment can only show the new bias if
    // the texture passes it on.
    texture.SetMipMapBias(-0.5f);
    EXPECT_EQ(env.GetMipBias(), -0.5f);
    EXPECT_EQ(env.GetTextureID(), texture.GetTextureID());
}

TEST_F(Textures, UploadAStretchedAndAPaddedCopyOfAnOddSize)
{
    Texture2D& texture = MakeTexture(100, 60, ARGB32, true);
    // The last 20 of the 100 columns are blue, which lets the two copies be told apart.
    texture.GetImageReference().ClipImage(80, 0, 20, 60).ClearImage(ColorRGBA32(kBlue));
    texture.Apply();

    const TextureID scaled = texture.GetTextureID();
    const TextureID padded = texture.GetUnscaledTextureID();
    EXPECT_EQ(ToUnderlying(padded), texture.GetInstanceID() + 1);
    for (const TextureID id : {scaled, padded}) {
        const RecordedUpload& upload = device->textures.at(id);
        // Both sides go up to the next power of two, and 128 halves to 1 in 8 levels.
        EXPECT_EQ(std::tuple(upload.width, upload.height, upload.mipCount, upload.mode),
                  std::tuple(128, 64, 8, UploadMode::Create));
        EXPECT_EQ(ReadUploaded(id, 127, 63), kBlue);
    }
    // Stretched from 100 to 128 columns, column 90 comes from about 90 * 100 / 128 = 70, which is
    // red. The padded copy keeps column 90 in place and repeats the edge beyond column 99.
    EXPECT_EQ(ReadUploaded(scaled, 90, 0), kRed);
    EXPECT_EQ(ReadUploaded(padded, 90, 0), kBlue);
    EXPECT_EQ(texture.GetTexelSize(), Vector2f(1 / 128.0f, 1 / 64.0f));

    texture.Apply();
    EXPECT_EQ(device->textures.at(padded).mode, UploadMode::Update);
    // Skipping a level changes the size on the device, so the texture is created anew instead of
    // updated.
    Texture::SetMasterTextureLimit(1);
    EXPECT_EQ(device->textures.at(padded).mode, UploadMode::Create);
    EXPECT_EQ(device->textures.at(padded).skipLevels, 1);
    // 64 * 32 texels of 4 bytes, plus a third for the smaller levels: 10922 bytes after the
    // integer division.
    EXPECT_EQ(texture.GetRuntimeMemorySize(), 64 * 32 * 4 * 4 / 3);

    texture.Resize(8, 8);
    texture.Apply();
    // A power of two needs no padded copy, so that one is deleted and both getters return the same
    // ID.
    EXPECT_FALSE(device->IsTexture(padded));
    EXPECT_EQ(texture.GetUnscaledTextureID(), scaled);
}

TEST_F(Textures, StayAsTheyWereWhenADefinitionIsRefused)
{
    Texture2D& texture = MakeTexture(4, 4);
    texture.Apply();
    // Each call must fail for the next to run, and the messages are expected in this order. The
    // last asks for 8192 * 8192 * 4 * 64 = 2^34 bytes, which is 0 in 32 bits.
    EXPECT_FALSE(texture.InitTexture(10001, 4, RGB24) || texture.InitTexture(4, -1, RGB24) ||
                 texture.InitTexture(4, 4, TextureFormat{13}) || texture.Resize(4, 4, DXT1, false) ||
                 texture.InitTexture(8192, 8192, ARGB32, TextureInitFlags::None, 64));
    EXPECT_THAT(log.Take(), testing::ElementsAre("Texture has out of range widht / height",
                                                 "Texture has out of range widht / height", "TextureFormat is invalid!",
                                                 "Can't resize to a compressed texture format",
                                                 "Not enough memory for the texture"));
    EXPECT_EQ(texture.GetPixel(0, 3, 3), kRed);
    EXPECT_TRUE(device->IsTexture(texture.GetTextureID()));

    // A width of 0 is a valid definition that puts nothing on the device; 10000 is still accepted
    // where 10001 was not.
    for (const int32_t width : {0, 10000}) {
        EXPECT_TRUE(texture.InitTexture(width, 3, Alpha8, TextureInitFlags::MipMaps));
        texture.Apply();
        EXPECT_EQ(device->IsTexture(texture.GetTextureID()), width > 0);
    }
}

TEST_F(Textures, OfTheDerivedKindsHaveTheirOwnSizeRulesAndUploads)
{
    Cubemap& cube = MakeObject<Cubemap>();
    Texture3D& volume = MakeObject<Texture3D>();
    TextureRect& rect = MakeObject<TextureRect>();
    EXPECT_FALSE(cube.InitTexture(64, 32, RGB24));
    EXPECT_EQ(TakeLog(), "Cubemap faces must be square");
    EXPECT_FALSE(cube.InitTexture(48, 48, RGB24) || volume.InitTexture(4, 4, RGB24, {}, 3) ||
                 rect.InitTexture(3, 2, RGB24));
    EXPECT_EQ(log.Take(), std::vector<std::string>(3, "Texture has non-power of two size"));

    cube.InitTexture(4, 4, RGB24, TextureInitFlags::MipMaps);
    cube.SetReadable(false);
    cube.SetPixel(5, 0, 0, kRed);
    cube.Apply();
    const RecordedUpload& faces = device->textures.at(cube.GetTextureID());
    // Levels of 16, 4 and 1 texels at 3 bytes make 63 bytes a face, so face 5 starts at byte 315
    // with the red written above.
    EXPECT_EQ(faces.bytesPerFace, (16 + 4 + 1) * 3u);
    EXPECT_EQ(faces.pixels.at(5 * faces.bytesPerFace), 255);
    EXPECT_EQ(device->samplers.at(cube.GetTextureID()).wrap, TextureWrapMode::Clamp);
    // Unlike a 2D texture, the cube map keeps its pixels after the upload although it is not
    // readable.
    EXPECT_TRUE(cube.GetImage().HasPixels());

    // Eight slices of one texel hold no bytes for the further levels of such a column.
    volume.InitTexture(1, 1, Alpha8, TextureInitFlags::MipMaps, 8);
    volume.Apply();
    EXPECT_EQ(device->textures.at(volume.GetTextureID()).depth, 8);
    EXPECT_EQ(device->textures.at(volume.GetTextureID()).mipCount, 1);

    GetGraphicsCaps().hasCubeMaps = false;
    cube.ReloadToGfxDevice();
    EXPECT_FALSE(device->IsTexture(cube.GetTextureID()));
}

} // namespace
} // namespace Vorna
