/*
 * Checks how textures behave when loaded from a data file. A test adds objects to the file, often
 * overwriting a stored field with Set, calls Write, and then loads each one with Find, which looks
 * it up by file name and path ID. The checks then compare the loaded object, the log and what
 * reached the recording device. Data, manager and temporary folder belong to the fixture, so each
 * test starts with an empty file.
 */
#include "Platform/System/FileSystem.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/GameData.h"

namespace Vorna {
namespace {

using enum TextureFormat;

class StoredTextures : public TextureFixture {
protected:
    StoredTextures() { SetBasePath(folder / "Data"); }

    // ASSERT_TRUE leaves just this function when it fails; the test that called it goes on.
    void Write(const FileOptions& options = {}) { ASSERT_TRUE(game.Write(GetBasePath(), options)); }

    // Call it after Write, since the object comes from the file on disk.
    template <class T = Texture2D> PPtr<T> Find(const StoredReference& stored)
    {
        return PPtr<T>(manager.GetInstanceIDForPathID(stored.fileName, stored.pathID));
    }

    TemporaryFolder folder;
    PlayerPersistentManager manager;
    GameData game;
    // Refers into game, so it has to be declared after it: members are initialized in order of
    // declaration.
    DataFile& file = game.AddFile("textures");
};

TEST_F(StoredTextures, ThatAreUnreadableFreeTheirPixelsAndComeBackFromDisk)
{
    const StoredObject& stored = file.Add(MakeTexture(6, 4, RGB24, true, kBlue)).Set("m_IsReadable", false);
    Write();
    // Drops the original, so that what Find returns has to come from the file.
    DestroyAllObjects();

    Texture2D& texture = *Find(stored);
    EXPECT_FALSE(texture.GetImageReference().HasData());
    EXPECT_EQ(texture.GetStorageMemorySize(), 0);
    // Set before the next upload, so that the check in the loop shows the sampler settings
    // surviving it.
    texture.SetFilterMode(TextureFilterMode::Point);

    // Skipping a level makes the textures upload again, although their pixels are no longer in
    // memory. They have to be read from disk once more, and are not kept afterwards either.
    Texture::SetMasterTextureLimit(1);
    for (const TextureID id : {texture.GetTextureID(), texture.GetUnscaledTextureID()}) {
        EXPECT_EQ(device->textures.at(id).skipLevels, 1);
        EXPECT_EQ(ReadUploaded(id, 7, 3), kBlue);
        EXPECT_EQ(device->samplers.at(id).filter, TextureFilterMode::Point);
    }
    EXPECT_FALSE(texture.GetImageReference().HasData());
}

TEST_F(StoredTextures, InABigEndianFileHaveTheirWordsSwapped)
{
    const auto add = [&](TextureFormat format) -> StoredReference {
        Texture2D& texture = MakeTexture(1, 1, format);
        std::memcpy(texture.GetImage().data, "AB", 2);
        return file.Add(texture);
    };
    const StoredReference colors = add(RGB565), alphas = add(Alpha16);
    Write({.byteOrder = ByteOrder::BigEndian});
    // The two bytes of the RGB565 word come back exchanged. Alpha16 is as wide but keeps its
    // order.
    EXPECT_EQ(Find(colors)->GetImage().data[0], 'B');
    EXPECT_EQ(Find(alphas)->GetImage().data[0], 'A');
}

TEST_F(StoredTextures, WhoseFieldsLieAreLeftEmpty)
{
    // Each row spoils one field of a 4 x 4 texture. Some values are picked for arithmetic that
    // wraps: a height of 1 << 30 times the width of 4 is 2^32, which is 0 in 32 bits, so a plain
    // product could look harmless.
    const std::pair<const char*, int32_t> lies[] = {
        {"m_Width", 5},
        {"m_Width", -4},
        {"m_Height", 1 << 30},
        {"m_TextureFormat", 13},
        {"m_TextureFormat", 6},
        {"m_CompleteImageSize", 65},
        {"m_CompleteImageSize", -64},
        {"m_ImageCount", 1 << 26},
        {"m_ImageCount", -1},
        {"m_TextureDimension", 99},
    };
    std::vector<StoredReference> stored;
    for (const auto& [field, value] : lies)
        stored.push_back(file.Add(MakeTexture(4, 4)).Set(field, value));
    Write();
    for (const StoredReference& reference : stored) {
        EXPECT_EQ(Find(reference)->GetDataWidth(), 0);
        EXPECT_THAT(TakeLog(), testing::StartsWith("Texture has an invalid size"));
    }
    // The fields are rejected before anything is sent to the device, not after.
    EXPECT_THAT(device->uploads, testing::IsEmpty());
}

TEST_F(StoredTextures, OfACubeMapAreLaidOutAsATexture2DAndNeedSixFaces)
{
    Cubemap& cube = MakeObject<Cubemap>();
    cube.InitTexture(2, 2, RGB24);
    StoredObject& whole = file.Add(cube);
    // Same cube, but one face short of six. It still loads as an object and just gets no device
    // texture.
    const StoredObject& lacking = file.Add(cube).Set("m_ImageCount", 5);
    EXPECT_EQ(whole.fields.BuildTypeTree().typeName, "Texture2D");
    Write();

    EXPECT_EQ(device->textures.at(Find(whole)->GetTextureID()).dimension, TextureDimension::Cube);
    EXPECT_FALSE(device->IsTexture(Find(lacking)->GetTextureID()));
    EXPECT_EQ(TakeLog(), "GetGLWidth() != GetGLHeight() || m_ImageCount != 6");
}

TEST_F(StoredTextures, OfRenderTexturesAreNormalized)
{
    // Gives back the stored object so that a row can chain further fields. The wrap mode of 0 is
    // Repeat, as the rows that keep it show.
    const auto add = [&](int32_t width, int32_t height) -> StoredObject& {
        return file.Add(ClassID::RenderTexture)
            .Set("m_Width", width)
            .Set("m_Height", height)
            .Set("m_MipMap", true)
            .Set("m_TextureSettings.m_WrapMode", 0);
    };
    using enum TextureWrapMode;
    // Powers of two go to the nearest one: 100 becomes 128 and 300 becomes 256. A cube map takes
    // its height from its width, so 96 x 5 becomes 128 x 128. Colour format 1 loses its mip
    // levels, a width of -3 is lifted to 1, and Repeat stays only in the first two rows.
    const std::tuple<StoredReference, int32_t, int32_t, bool, TextureWrapMode> cases[] = {
        {add(100, 300).Set("m_IsPowerOfTwo", true), 128, 256, true, Repeat},
        {add(96, 5).Set("m_IsPowerOfTwo", true).Set("m_IsCubemap", true), 128, 128, true, Repeat},
        {add(8, 8).Set("m_IsPowerOfTwo", true).Set("m_ColorFormat", 1), 8, 8, false, Clamp},
        {add(-3, 30), 1, 30, true, Clamp},
    };
    Write();
    for (const auto& [stored, width, height, mipMap, wrap] : cases) {
        RenderTexture& texture = *Find<RenderTexture>(stored);
        EXPECT_EQ(std::tuple(texture.GetDataWidth(), texture.GetDataHeight(), texture.HasMipMap(),
                             texture.GetSettings().m_WrapMode),
                  std::tuple(width, height, mipMap, wrap));
        EXPECT_TRUE(texture.Create());
    }
    EXPECT_EQ(RenderTexture::GetCreatedRenderTextureCount(), 4);
}

TEST_F(StoredTextures, OfLightmapsAreLoadedAndNamedByIndex)
{
    const StoredReference lightmap = file.Add(MakeTexture(4, 4));
    StoredObject& stored = file.Add(ClassID::LightmapSettings);
    // Path ID 99 does not exist in the file. The entry still takes up slot 0, so the real lightmap
    // keeps index 1.
    stored["m_Lightmaps"].Append(
        Field::Record("data", "LightmapData", {{"m_Lightmap", StoredReference{"textures", 99}}}));
    stored["m_Lightmaps"].Append(Field::Record("data", "LightmapData", {{"m_Lightmap", lightmap}}));
    Write();

    LightmapSettings& settings = *Find<LightmapSettings>(stored);
    EXPECT_TRUE(device->IsTexture(settings.GetLightmapTextureID(1)));
    // Below the list, the slot whose texture is not there, and one past the end: each gives None
    // instead of failing.
    for (const int32_t index : {-1, 0, 2})
        EXPECT_EQ(settings.GetLightmapTextureID(index), TextureID::None);
    settings.SetLightmaps({});
    EXPECT_EQ(settings.GetLightmapTextureID(1), TextureID::None);
}

} // namespace
} // namespace Vorna
