/*
 * Writes and reads detail counts on a small terrain and checks how they are spread over patches,
 * then how the prototypes' textures are packed into one atlas. Counts go in and out as rectangles
 * of cells, which are cut off at the map's edge, and changes mark the patches they touch. The
 * atlas tests build prefabs, store a database and load it into a second terrain, first on a loader
 * thread and then on the main thread, in that order. Log captures show which requests were
 * refused.
 */
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Serialize/Streams.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MathMatchers.h"

#include <gmock/gmock.h>
#include <thread>

namespace Vorna {
namespace {

using testing::Each;
using testing::ElementsAre;

class DetailDatabaseTests : public TerrainFixture {
protected:
    /// A 33-sample heightmap with a detail map of 32 cells a side: 4 x 4 patches of 8 x 8 cells.
    DetailDatabaseTests()
    {
        // Has to come first: the detail resolution is rounded up to a multiple of the heightmap's
        // 32 cells.
        data.GetHeightmap().SetResolution(0);
        details.SetDetailResolution(32);
        // Three prototypes make layers 0 to 2 valid.
        details.SetDetailPrototypes(std::vector<DetailPrototype>(3));
    }

    /// `width` x `height` counts, all `value`.
    static std::vector<int32_t> Map(int32_t width, int32_t height, int32_t value)
    {
        return std::vector<int32_t>(static_cast<size_t>(width) * height, value);
    }

    // The colour is uniform, so a sample from the atlas tells which texture it came from.
    static Texture2D& MakeTexture(int32_t side, ColorRGBA32 color)
    {
        Texture2D& texture = MakeObject<Texture2D>();
        texture.InitTexture(side, side, TextureFormat::ARGB32);
        texture.GetImageReference().ClearImage(color);
        return texture;
    }

    TerrainData& data = MakeObject<TerrainData>();
    DetailDatabase& details = data.GetDetailDatabase();
};

TEST_F(DetailDatabaseTests, TheResolutionIsAWholeNumberOfCellsToEachHeightmapCell)
{
    data.GetHeightmap().SetResolution(513);
    struct Case {
        int32_t requested, resolution;
    };
    // 512 heightmap cells a side: 10 rounds up to one detail cell each, 1100 to two, 1900 to four.
    for (const Case& c : {Case{10, 512}, {-3, 512}, {1100, 1024}, {1900, 2048}}) {
        // 1900 gets four cells, not three: the factor goes up in powers of two. At 2048 there are
        // 256 patches a side.
        details.SetDetailResolution(c.requested);
        EXPECT_EQ(details.GetResolution(), c.resolution) << c.requested;
        EXPECT_EQ(details.GetPatchSamples(), 8);
        EXPECT_EQ(details.GetPatchCount(), c.resolution / 8);
        EXPECT_EQ(details.GetPatches().size(), static_cast<size_t>(c.resolution / 8 * (c.resolution / 8)));
    }

    // A map whose patches alone would not fit in memory is refused.
    const LogCapture log;
    // Both are past the limit of 4096: the first would round up beyond an int32_t, the second to
    // 8192. A refused request keeps 2048 and logs one message.
    details.SetDetailResolution(INT32_MAX);
    details.SetDetailResolution(4096 + 512);
    EXPECT_EQ(details.GetResolution(), 2048);
    details.SetDetailResolution(4096);
    EXPECT_EQ(details.GetResolution(), 4096);
    EXPECT_EQ(log.GetMessages().size(), 2u);
}

TEST_F(DetailDatabaseTests, CountsAreClampedToAByteAndOnlyChangesMarkPatchesDirty)
{
    // Cells 6..9 along x span patches 0 and 1; row 2 lies in patch row 0.
    details.SetLayer(6, 2, 4, 1, 1, std::vector<int32_t>{300, -4, 7, 255});
    // Filled with -1, which no stored count can be, so cells that were not written show.
    std::vector<int32_t> read = Map(4, 1, -1);
    details.GetLayer(6, 2, 4, 1, 1, read);
    EXPECT_THAT(read, ElementsAre(255, 0, 7, 255));
    EXPECT_TRUE(details.IsPatchDirty(0, 0));
    EXPECT_TRUE(details.IsPatchDirty(1, 0));
    EXPECT_FALSE(details.IsPatchDirty(2, 0));
    EXPECT_FALSE(details.IsPatchEmpty(0, 0));
    EXPECT_TRUE(details.IsPatchEmpty(0, 1));
    // Off the map a patch is empty and clean.
    EXPECT_TRUE(details.IsPatchEmpty(4, 0));
    EXPECT_FALSE(details.IsPatchDirty(-1, 0));

    details.ResetDirtyDetails();
    // The same values as stored after clamping, so nothing changes and no patch is marked.
    details.SetLayer(6, 2, 4, 1, 1, std::vector<int32_t>{255, 0, 7, 255});
    EXPECT_FALSE(details.IsPatchDirty(0, 0));
    EXPECT_FALSE(details.IsPatchDirty(1, 0));
    // A layer added to a patch stays there even when all its counts go back to zero.
    details.SetLayer(6, 2, 4, 1, 1, Map(4, 1, 0));
    EXPECT_FALSE(details.IsPatchEmpty(0, 0));
    const DetailPatch& patch = details.GetPatches()[0];
    EXPECT_THAT(patch.layerIndices, ElementsAre(1));
    // One layer of 8 x 8 counts.
    EXPECT_EQ(patch.numberOfObjects.size(), 64u);
}

TEST_F(DetailDatabaseTests, ARectanglePastTheEdgeTouchesOnlyTheCellsOnTheMap)
{
    // From (30, 30), 4 x 4: only cells 30..31 of patch (3, 3) are on the map.
    std::vector<int32_t> ones = Map(4, 4, 1);
    details.SetLayer(30, 30, 4, 4, 0, ones);
    std::vector<int32_t> read = Map(4, 4, -1);
    details.GetLayer(30, 30, 4, 4, 0, read);
    // Rows of four: the first two cells of the first two rows lie on the map, the others keep
    // their -1.
    EXPECT_THAT(read, ElementsAre(1, 1, -1, -1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(details.IsPatchEmpty(x, y), x != 3 || y != 3) << x << ", " << y;

    // Rectangles that start beyond the far edge, or end before the near one, meet nothing, and leave the map alone.
    for (const auto& [x, y] : {std::pair{40, 0}, {0, 33}, {-8, 0}, {0, -4}}) {
        details.SetLayer(x, y, 4, 4, 2, ones);
        read = Map(4, 4, -1);
        details.GetLayer(x, y, 4, 4, 0, read);
        EXPECT_THAT(read, Each(-1));
        EXPECT_EQ(details.GetSupportedLayers(x, y, 4, 4, {}), 0);
    }
    // Index 15 is patch (3, 3), 3 * 4 + 3. It still has layer 0 alone, so none of the writes to
    // layer 2 ended up there.
    EXPECT_EQ(details.GetPatches()[15].layerIndices.size(), 1u);

    // A rectangle from before the map reaches into it.
    details.SetLayer(-2, -2, 4, 4, 2, Map(4, 4, 9));
    read = Map(4, 4, -1);
    details.GetLayer(-2, -2, 4, 4, 2, read);
    // The rectangle covers cells -2 to 1, so cell 0 is the third in its row and column: indices
    // 10, 11, 14 and 15.
    EXPECT_THAT(read, ElementsAre(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9, 9, -1, -1, 9, 9));
}

TEST_F(DetailDatabaseTests, SupportedLayersAreThePrototypesPresentInAscendingOrder)
{
    details.SetLayer(0, 0, 1, 1, 2, std::vector<int32_t>{1});
    // Cell 9 lies in the second patch, so going by patches would meet layer 2 first; the result
    // must still be sorted by layer.
    details.SetLayer(9, 0, 1, 1, 0, std::vector<int32_t>{1});
    std::vector<int32_t> layers(3, -1);
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 16, 8, layers), 2);
    // The third entry stays -1, as nothing is written past the layers found.
    EXPECT_THAT(layers, ElementsAre(0, 2, -1));
    EXPECT_EQ(details.GetSupportedLayers(8, 0, 8, 8, layers), 1);
    EXPECT_EQ(layers[0], 0);

    // Layers that the prototypes no longer reach are left out; reading a layer a patch lacks leaves the map alone.
    details.SetDetailPrototypes(std::vector<DetailPrototype>(1));
    // Layer 2 has lost its prototype. An empty span is enough to get the count.
    EXPECT_EQ(details.GetSupportedLayers(0, 0, 16, 8, {}), 1);
    std::vector<int32_t> read = Map(1, 1, 42);
    // The first patch holds layer 2 and no layer 0.
    details.GetLayer(0, 0, 1, 1, 0, read);
    EXPECT_THAT(read, ElementsAre(42));
}

TEST_F(DetailDatabaseTests, BadLayersAndAMissingDetailMapAreReportedAndChangeNothing)
{
    // With 300 prototypes, 256 does have a prototype and is still refused, because layers stop at
    // 255; 300 is one past the last prototype.
    details.SetDetailPrototypes(std::vector<DetailPrototype>(300));
    const LogCapture log;
    for (const int32_t layer : {-1, 256, 300})
        details.SetLayer(0, 0, 1, 1, layer, std::vector<int32_t>{1});
    EXPECT_THAT(log.GetMessages(), Each(testing::HasSubstr("Detail index out of bounds in DetailDatabase.SetLayers")));
    // Each also passes on an empty list, so the count is checked too.
    EXPECT_EQ(log.GetMessages().size(), 3u);
    for (const DetailPatch& patch : details.GetPatches())
        EXPECT_TRUE(patch.layerIndices.empty());

    TerrainData& bare = MakeObject<TerrainData>();
    // This terrain was given no detail resolution, so there are no patches to reach; each of the
    // three calls below logs once and returns.
    DetailDatabase& none = bare.GetDetailDatabase();
    none.SetDetailPrototypes(std::vector<DetailPrototype>(1));
    const LogCapture zero;
    std::vector<int32_t> map = Map(1, 1, 5);
    none.SetLayer(0, 0, 1, 1, 0, map);
    none.GetLayer(0, 0, 1, 1, 0, map);
    EXPECT_EQ(none.GetSupportedLayers(0, 0, 1, 1, {}), 0);
    EXPECT_THAT(zero.GetMessages(), ElementsAre(testing::HasSubstr("Terrain has zero detail resolution"),
                                                testing::HasSubstr("Terrain has zero detail resolution"),
                                                testing::HasSubstr("Terrain has zero detail resolution")));
    EXPECT_THAT(map, ElementsAre(5));

    const LogCapture editor;
    // Both calls log and leave the list at 300.
    details.RemoveDetailPrototype(0);
    details.RemoveTreePrototype(0);
    EXPECT_THAT(editor.GetMessages(), Each(testing::HasSubstr("only implemented in editor")));
    EXPECT_EQ(details.GetDetailPrototypes().size(), 300u);
}

TEST_F(DetailDatabaseTests, APrototypeStoredBeforeItsMeshFlagDrawsThePrefabItNames)
{
    GameObject& prefab = MakeGameObject("Prefab");
    for (const auto& [prototype, drawsPrefab] : {std::pair{PPtr<GameObject>(&prefab), 1}, {PPtr<GameObject>(), 0}}) {
        auto reference = prototype;
        // Version 1 has no mesh flag, so the reader derives it: 1 if a prefab is named, 0 if the
        // reference is null.
        Fields stored{[&](auto& transfer) {
            transfer.SetVersion(1);
            transfer.Transfer(reference, "prototype");
        }};
        DetailPrototype read;
        ASSERT_TRUE(Migrate(stored, read));
        EXPECT_EQ(read.prototype, prototype);
        EXPECT_EQ(read.usePrototypeMesh, drawsPrefab);
    }
}

TEST_F(DetailDatabaseTests, TreesAreKeptOnTheTerrainAndOnTheirPrototypes)
{
    std::vector<TreeInstance>& trees = details.EditTreeInstances();
    trees = {TreeInstance{.position = {-1, 0.5f, 2}, .index = -3},
             TreeInstance{.position = {0.2f, 0.3f, 0.4f}, .index = 7}};
    details.ValidateTreeInstances();
    // Without prototypes the index has nowhere to go: it is left one below the list.
    EXPECT_EQ(trees[1].index, -1);

    // Set again, since the first validation has overwritten it. Setting the prototypes validates
    // once more: with two of them 7 becomes 1, the last, and a negative index 0.
    trees[1].index = 7;
    details.SetTreePrototypes(std::vector<TreePrototype>(2));
    // x goes from -1 to 0 and z from 2 to 1, while the y inside the range is kept.
    EXPECT_THAT(trees[0].position, IsNear(Vector3f(0, 0.5f, 1)));
    EXPECT_EQ(trees[0].index, 0);
    EXPECT_EQ(trees[1].index, 1);
}

class PlantAtlasTests : public DetailDatabaseTests {
protected:
    /// A prefab with a mesh and the given number of materials, whose first has `texture` as its main texture.
    GameObject& MakePrefab(int32_t materialCount, Texture2D* texture, size_t vertexCount = 3)
    {
        GameObject& prefab = MakeGameObject<MeshFilter, MeshRenderer>("Plant");
        Mesh& mesh = MakeObject<Mesh>();
        std::vector<Vector3f> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        std::vector<Vector2f> uvs{{0, 0}, {1, 0}, {0, 1}};
        // Vertices beyond the third are padding that no triangle uses; they just raise the count.
        vertices.resize(vertexCount);
        uvs.resize(vertexCount);
        mesh.SetVertices(vertices);
        mesh.SetUV(uvs);
        mesh.SetTriangles(std::vector<uint32_t>{0, 1, 2});
        prefab.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
        MeshRenderer& renderer = *prefab.QueryComponent<MeshRenderer>();
        renderer.ResizeMaterials(materialCount);
        for (int32_t i = 0; i < materialCount; ++i) {
            Material& material = MakeObject<Material>();
            // As a stored material holds it.
            material.GetSavedProperties().m_TexEnvs[FastPropertyName("_MainTex")].texture = texture;
            renderer.SetMaterial(&material, i);
        }
        return prefab;
    }

    /// A terrain whose detail database holds what `source` stores, as a load leaves it: no geometry, no atlas.
    DetailDatabase& LoadCopyOf(DetailDatabase& source)
    {
        TerrainData& loaded = MakeObject<TerrainData>();
        // Set on the new terrain as in the fixture, since the bytes carry the detail database
        // alone.
        loaded.GetHeightmap().SetResolution(0);
        const Bytes bytes = Write(Fields{[&](auto& transfer) { source.Transfer(transfer); }});
        DetailDatabase& copy = loaded.GetDetailDatabase();
        EXPECT_TRUE(ReadFast(Fields{[&](auto& transfer) { copy.Transfer(transfer); }}, bytes));
        return copy;
    }

    static TerrainData& OwnerOf(DetailDatabase& database)
    {
        // The database is part of its terrain, so comparing addresses finds the owner. Without one
        // there is no reference to return, hence the abort.
        for (TerrainData* data : FindObjectsOfType<TerrainData>())
            if (&data->GetDetailDatabase() == &database)
                return *data;
        std::abort();
    }
};

TEST_F(PlantAtlasTests, GrassQuadsAndSoundPrefabMeshesGoIntoTheAtlasAndOthersAreEmptied)
{
    Texture2D& grass = MakeTexture(16, {0, 255, 0, 255});
    Texture2D& bark = MakeTexture(16, {120, 60, 0, 255});
    std::vector<DetailPrototype> prototypes(5);
    prototypes[0].prototypeTexture = &grass;
    // No texture: nothing to draw.
    prototypes[2].usePrototypeMesh = 1;
    // One material and three vertices: the one prefab here that is fit for the atlas.
    prototypes[2].prototype = &MakePrefab(1, &bark);
    prototypes[3].usePrototypeMesh = 1;
    // The second material is what rules this one out.
    prototypes[3].prototype = &MakePrefab(2, &bark);
    // More vertices than the detail meshes' 16-bit indices reach.
    prototypes[4].usePrototypeMesh = 1;
    // 16-bit indices reach 65536 vertices, 0 to 65535; this is one more.
    prototypes[4].prototype = &MakePrefab(1, &bark, 65537);
    details.SetDetailPrototypes(prototypes);

    const std::vector<DetailPrototype>& made = details.GetDetailPrototypes();
    ASSERT_EQ(made[0].vertices.size(), 4u);
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_THAT(made[0].triangles, ElementsAre(0, 1, 2, 3, 2, 0));
    EXPECT_EQ(made[0].colors[0], ColorRGBA32(160, 160, 160, 0));
    EXPECT_EQ(made[0].colors[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_TRUE(made[1].vertices.empty());
    // A mesh without colours or normals gets white and up.
    ASSERT_EQ(made[2].vertices.size(), 3u);
    EXPECT_THAT(made[2].colors, Each(ColorRGBA32(255, 255, 255, 255)));
    EXPECT_THAT(made[2].normals, Each(IsNear(Vector3f(0, 1, 0))));
    EXPECT_THAT(made[2].triangles, ElementsAre(0, 1, 2));
    EXPECT_TRUE(made[3].vertices.empty());
    EXPECT_TRUE(made[3].triangles.empty());
    EXPECT_TRUE(made[4].vertices.empty());

    // One entry for each prototype, null where nothing is drawn, so the positions match the
    // prototype list.
    EXPECT_THAT(details.GetAtlasSources(),
                ElementsAre(PPtr(&grass), PPtr<Texture2D>(), PPtr(&bark), PPtr<Texture2D>(), PPtr<Texture2D>()));
    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    // A nonzero ID means that the atlas is a registered object; the flags keep it hidden and out
    // of saves.
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), HideFlags::HideAndDontSave);
    // Each quad's UVs now lie in its texture's rectangle: the grass's top corner is green in the atlas.
    const std::vector<Rectf>& rectangles = details.GetAtlasRectangles();
    ASSERT_EQ(rectangles.size(), 5u);
    EXPECT_THAT(made[0].uvs[2],
                IsNear(Vector2f(rectangles[0].x + rectangles[0].width, rectangles[0].y + rectangles[0].height)));
    // Corners 0 and 2 are opposite, so this is the middle of the rectangle, where filtering does
    // not mix in a neighbour.
    const Vector2f inside = (made[0].uvs[0] + made[0].uvs[2]) * 0.5f;
    EXPECT_EQ(ColorRGBA32(atlas->GetPixelBilinear(inside.x, inside.y)), ColorRGBA32(0, 255, 0, 255));
}

TEST_F(PlantAtlasTests, TheLoaderThreadPacksTheStoredTexturesUnregisteredAndTheMainThreadRegistersThem)
{
    Texture2D& grass = MakeTexture(16, {0, 255, 0, 255});
    Texture2D& flowers = MakeTexture(8, {255, 0, 255, 255});
    std::vector<DetailPrototype> prototypes(2);
    prototypes[0].prototypeTexture = &grass;
    prototypes[1].prototypeTexture = &flowers;
    details.SetDetailPrototypes(prototypes);
    // A copy, kept to compare with what the loader thread packs.
    const std::vector<Vector2f> packedOnMain = details.GetDetailPrototypes()[1].uvs;

    // Stored along with the prototypes and in their order, for the loader thread to pack from.
    details.SetPreloadTextureAtlasData({&grass, &flowers});
    DetailDatabase& stored = LoadCopyOf(details);
    TerrainData& loaded = OwnerOf(stored);
    // The load alone makes neither UVs nor an atlas, so whatever appears next is the thread's
    // work.
    ASSERT_TRUE(stored.GetDetailPrototypes()[1].uvs.empty());
    ASSERT_EQ(stored.GetAtlasTexture(), nullptr);

    // Joined before the checks, so the two threads do not touch the terrain at the same time.
    std::thread([&] { loaded.OnAfterThreadedLoad(); }).join();
    Texture2D* atlas = stored.GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    // ID 0: the atlas exists but is not yet registered.
    EXPECT_EQ(atlas->GetInstanceID(), 0);

    loaded.OnAfterLoad(LoadMode::FromDisk | LoadMode::Threaded);
    // The main thread has to keep this very atlas and not pack a second one.
    ASSERT_EQ(stored.GetAtlasTexture(), atlas);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(FindObject(atlas->GetInstanceID()), atlas);
    EXPECT_EQ(atlas->GetHideFlags(), HideFlags::HideAndDontSave);
    // Packing on either thread has to give exactly the same layout.
    EXPECT_THAT(stored.GetDetailPrototypes()[1].uvs, testing::Pointwise(testing::Eq(), packedOnMain));
    // The grass draws from the atlas on the device, as it would after a load on the main thread.
    ASSERT_TRUE(device->textures.contains(atlas->GetTextureID()));
    EXPECT_EQ(device->textures.at(atlas->GetTextureID()).width, atlas->GetGLWidth());
}

TEST_F(PlantAtlasTests, StoredTexturesThatDoNotMatchThePrototypesArePackedOnTheMainThread)
{
    Texture2D& grass = MakeTexture(16, {0, 255, 0, 255});
    Texture2D& flowers = MakeTexture(8, {255, 0, 255, 255});
    std::vector<DetailPrototype> prototypes(2);
    // Prototype 0 has no texture, so the grass stored below fits neither of the two.
    prototypes[1].prototypeTexture = &flowers;
    details.SetDetailPrototypes(prototypes);
    // One texture, of another prototype, where two were expected.
    details.SetPreloadTextureAtlasData({&grass});
    DetailDatabase& stored = LoadCopyOf(details);
    TerrainData& loaded = OwnerOf(stored);

    std::thread([&] { loaded.OnAfterThreadedLoad(); }).join();
    // Whatever the thread did, after this call the atlas has to follow the prototypes' own
    // textures.
    loaded.OnAfterLoad(LoadMode::FromDisk | LoadMode::Threaded);
    Texture2D* atlas = stored.GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_THAT(stored.GetAtlasSources(), ElementsAre(PPtr<Texture2D>(), PPtr(&flowers)));
    ASSERT_EQ(stored.GetAtlasRectangles().size(), 2u);
    const std::vector<Vector2f>& uvs = stored.GetDetailPrototypes()[1].uvs;
    const Vector2f inside = (uvs[0] + uvs[2]) * 0.5f;
    // Magenta is the flowers' colour; green would mean that the stored grass was packed.
    EXPECT_EQ(ColorRGBA32(atlas->GetPixelBilinear(inside.x, inside.y)), ColorRGBA32(255, 0, 255, 255));
}

} // namespace
} // namespace Vorna
