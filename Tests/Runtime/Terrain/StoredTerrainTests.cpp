/*
 * Builds terrains with the data builder, writes them to a temporary folder and loads them back
 * through the persistent manager, to check that what is stored is what the runtime gets. A test
 * describes a terrain, adds it and the assets it refers to, calls Write once, and only then calls
 * Load. One test reads on the main thread and on a second thread alike. Another alters stored
 * fields before writing, to see that damage in the heightmap or the detail map stays within that
 * part.
 */
#include "Platform/System/FileSystem.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MathMatchers.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/GameData.h"
#include "Tools/DataBuilder/Terrain/TerrainWriter.h"

#include <gmock/gmock.h>
#include <thread>

namespace Vorna {
namespace {

using testing::ElementsAre;

class StoredTerrains : public TerrainFixture {
protected:
    // The members exist by the time the body runs, so the folder can be used here. Write puts the
    // files under this path and the manager reads from it.
    StoredTerrains() { SetBasePath(folder / "Data"); }

    // Whatever a test wants stored has to be added before this call. ASSERT_TRUE returns from the
    // function it stands in, which is why this one is void.
    void Write() { ASSERT_TRUE(game.Write(GetBasePath())); }

    int32_t GetID(const StoredReference& stored)
    {
        return manager.GetInstanceIDForPathID(stored.fileName, stored.pathID);
    }

    /// On the main thread, or read on another as the loader thread reads, and woken on this one.
    TerrainData* Load(const StoredReference& stored, bool threaded)
    {
        // The ID is worked out on the calling thread. Joining at once keeps the captured
        // references valid and ensures that the read has ended before the object is looked up
        // below.
        const int32_t id = GetID(stored);
        if (threaded)
            std::thread([&] { manager.LoadObjectThreaded(id); }).join();
        return dynamic_pptr_cast<TerrainData*>(InstanceIDToObject(id));
    }

    static Texture2D& MakeTexture(int32_t side, ColorRGBA32 color)
    {
        Texture2D& texture = MakeObject<Texture2D>();
        texture.InitTexture(side, side, TextureFormat::ARGB32);
        texture.GetImageReference().ClearImage(color);
        return texture;
    }

    /// A 65-sample hill with two splats, a grass layer and a tree.
    TerrainDescription MakeMeadow()
    {
        // The textures go into a file of their own, so the terrain's references to them cross from
        // one file to another and loading has to resolve them.
        Texture2D& grass = MakeTexture(16, {40, 200, 40, 255});
        Texture2D& sand = MakeTexture(16, {220, 200, 120, 255});
        Texture2D& blades = MakeTexture(8, {10, 255, 10, 255});
        for (Texture2D* texture : {&grass, &sand, &blades})
            textures.Add(*texture);
        TerrainDescription meadow;
        meadow.name = "Meadow";
        meadow.heightmapResolution = 65;
        meadow.size = {128, 16, 64};
        // A fraction of the terrain height: at the far corner 0.5 * 16 = 8, in the middle 0.5 *
        // 0.25 * 16 = 2.
        meadow.height = [](float u, float v) { return 0.5f * u * v; };
        meadow.splats = {{.texture = &grass}, {.texture = &sand, .tileSize = {4, 4}}};
        meadow.splatWeights = [](float u, float, std::span<float> weights) {
            weights[0] = 1 - u;
            weights[1] = u;
        };
        meadow.detailResolution = 64;
        meadow.detailPrototypes.resize(1);
        meadow.detailPrototypes[0].prototypeTexture = &blades;
        meadow.detailCount = [](int32_t, float u, float) { return u < 0.5f ? 3 : 0; };
        // A tree without a prefab, which says so once each load.
        meadow.treePrototypes.resize(1);
        // The tree is given height 0 on purpose; the builder has to lift it to the ground.
        meadow.trees = {TreeInstance{.position = {0.5f, 0, 0.5f}}};
        return meadow;
    }

    TemporaryFolder folder;
    PlayerPersistentManager manager;
    GameData game;
    // The files belong to game, which must therefore be declared first. Tests add further files
    // while these references are in use, so AddFile has to keep earlier files where they are.
    DataFile& file = game.AddFile("terrain");
    DataFile& textures = game.AddFile("textures");
};

TEST_F(StoredTerrains, ABuiltTerrainLoadsAsItWasMadeOnEitherPath)
{
    const StoredObject& stored = AddTerrainData(file, MakeMeadow());
    Write();

    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "main thread");
        TerrainData* data = Load(stored, threaded);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), "Meadow");

        // The heights, and the errors and bounds that the builder computed: loading computes none.
        const Heightmap& heightmap = data->GetHeightmap();
        ASSERT_EQ(heightmap.GetWidth(), 65);
        EXPECT_THAT(heightmap.GetSize(), IsNear(Vector3f(128, 16, 64)));
        // Sample 64 is the last of 65, at u = v = 1. The same 8 is expected as the top of patch
        // (0, 0) at level 2, which shows that this patch reaches the far corner.
        EXPECT_NEAR(heightmap.GetHeight(64, 64), 8, 1e-3f);
        EXPECT_NEAR(heightmap.GetInterpolatedHeight(0.5f, 0.5f), 2, 1e-2f);
        EXPECT_GT(heightmap.GetMaximumHeightError(0, 0, 2), 0);
        EXPECT_NEAR(heightmap.GetPatchBounds(0, 0, 2).GetMax().y, 8, 1e-3f);
        EXPECT_NE(heightmap.GetHeightField(), nullptr);

        // The alphamap the builder painted, not one repainted with the first splat.
        const SplatDatabase& splats = data->GetSplatDatabase();
        ASSERT_EQ(splats.GetAlphaTextureCount(), 1);
        std::vector<float> weights(2);
        // The last column of the first row has u = 1, so all weight is on the second splat. A
        // repaint with the first splat would give (1, 0) instead.
        splats.GetAlphamaps(splats.GetAlphamapResolution() - 1, 0, 1, 1, weights);
        EXPECT_THAT(weights, ElementsAre(0, 1));

        // The detail map, and the plant atlas packed from the stored textures and registered on this thread.
        const DetailDatabase& details = data->GetDetailDatabase();
        EXPECT_EQ(details.GetResolution(), 64);
        std::vector<int32_t> counts(2);
        details.GetLayer(0, 10, 2, 1, 0, counts);
        EXPECT_THAT(counts, ElementsAre(3, 3));
        EXPECT_EQ(details.GetPreloadTextureAtlasData().size(), 1u);
        // The update changes the database, while the test holds it by const reference, hence the
        // cast. The atlas is asked for only after this step.
        const_cast<DetailDatabase&>(details).UpdateDetailPrototypesIfDirty();
        Texture2D* atlas = details.GetAtlasTexture();
        ASSERT_NE(atlas, nullptr);
        EXPECT_NE(atlas->GetInstanceID(), 0);
        const std::vector<Vector2f>& uvs = details.GetDetailPrototypes()[0].uvs;
        ASSERT_EQ(uvs.size(), 4u);
        // The midpoint of corners 0 and 2 lies inside the plant's own area of the atlas, away from
        // its edges, so filtering does not mix in other colours.
        const Vector2f inside = (uvs[0] + uvs[2]) * 0.5f;
        EXPECT_EQ(ColorRGBA32(atlas->GetPixelBilinear(inside.x, inside.y)), ColorRGBA32(10, 255, 10, 255));

        // The tree stands on the ground.
        ASSERT_EQ(details.GetTreeInstances().size(), 1u);
        // Tree positions are fractions of the terrain size: 0.5 * 0.5 * 0.5 = 0.125, which is 2 of
        // the 16 units of height.
        EXPECT_NEAR(details.GetTreeInstances()[0].position.y, 0.125f, 1e-2f);

        // Both rounds load the same ID. Without this deletion the second would find the first
        // terrain in memory and never read it on the other thread.
        DeleteObjectInternal(data);
    }
}

TEST_F(StoredTerrains, ItsTreesAreReadyToDrawOnceLoaded)
{
    Shader& shader = MakeObject<Shader>();
    shader.AssignScript(R"(Shader "Bark" { Properties { _Color ("", Color) = (1,1,1,1) } SubShader { Pass {} } })");
    Material& bark = *Material::CreateMaterial(shader);
    // Differs from the shader's default of white, so the check below can tell the material's
    // stored colour from the default.
    bark.SetColor(FastPropertyName("_Color"), {0.5f, 0.25f, 0, 1});
    Mesh& mesh = MakeObject<Mesh>();
    // The vertices reach from y = 0 to y = 5, which is where the expected tree height of 5 comes
    // from.
    mesh.SetVertices(std::vector<Vector3f>{{-1, 0, -1}, {1, 5, 1}, {0, 5, 0}});
    DataFile& assets = game.AddFile("assets");
    for (Object* asset : std::initializer_list<Object*>{&shader, &bark, &mesh})
        assets.Add(*asset);
    GameObject& pine = MakeTreePrefab({.name = "Pine", .mesh = &mesh, .materials = {&bark}});
    game.AddFile("prefabs").AddHierarchy(pine);
    TerrainDescription meadow = MakeMeadow();
    meadow.treePrototypes[0].prefab = &pine;
    const StoredObject& stored = AddTerrainData(file, meadow);
    // The prefab has to live until both its own file and the terrain have taken what they need
    // from it. It is destroyed before loading, so the prefab found later must come from the stored
    // data.
    DestroyObject(&pine);
    Write();

    TerrainData* data = Load(stored, false);
    ASSERT_NE(data, nullptr);
    const TreeDatabase& trees = data->GetTreeDatabase();
    ASSERT_EQ(trees.GetPrototypes().size(), 1u);
    const TreeDatabase::Prototype& tree = trees.GetPrototypes()[0];
    ASSERT_TRUE(tree.HasMaterials());
    EXPECT_EQ(tree.treeHeight, 5);
    EXPECT_EQ(tree.materialColors[0], ColorRGBA(0.5f, 0.25f, 0, 1));
    const GameObject* loaded = tree.prefab;
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->QueryComponent(ClassID::CapsuleCollider), nullptr);
    EXPECT_EQ(trees.GetInstances().size(), 1u);
}

TEST_F(StoredTerrains, StoredSizesThatLieLeaveThePartTheyDescribeEmpty)
{
    TerrainDescription description = MakeMeadow();
    // Flat ground gives 0.75 * 16 = 12 at any sample, so an intact heightmap is easily told from
    // the flat 0 of one that was emptied.
    description.height = [](float, float) { return 0.75f; };
    struct Lie {
        const char* field;
        std::function<void(StoredObject&)> tell;
        bool heightmapDamaged;
    };
    // Each entry alters one stored field and leaves the rest true. A width of 65 calls for 65 * 65
    // = 4225 samples, so 100 cannot fit. A patch count of 1 << 20 squares to 2 to the power of 40,
    // more than 32 bits hold, so a check has to reject it before multiplying in that width.
    const Lie lies[] = {
        {"width", [](StoredObject& o) { o.Set("m_Heightmap.m_Width", 64); }, true},
        {"height", [](StoredObject& o) { o.Set("m_Heightmap.m_Height", 33); }, true},
        {"levels", [](StoredObject& o) { o.Set("m_Heightmap.m_Levels", 40); }, true},
        {"negative levels", [](StoredObject& o) { o.Set("m_Heightmap.m_Levels", -1); }, true},
        {"samples", [](StoredObject& o) { o.Set("m_Heightmap.m_Heights", std::vector<int16_t>(100)); }, true},
        {"errors", [](StoredObject& o) { o.Set("m_Heightmap.m_PrecomputedError", std::vector<float>(3)); }, true},
        {"patch count", [](StoredObject& o) { o.Set("m_DetailDatabase.m_PatchCount", 9); }, false},
        {"huge patch count", [](StoredObject& o) { o.Set("m_DetailDatabase.m_PatchCount", 1 << 20); }, false},
        {"patch samples", [](StoredObject& o) { o.Set("m_DetailDatabase.m_PatchSamples", 0); }, false},
    };
    std::vector<const StoredObject*> stored;
    for (const Lie& lie : lies) {
        StoredObject& terrain = AddTerrainData(file, description);
        lie.tell(terrain);
        // Pointers are kept while more terrains are added to the same file, so the file must not
        // move the objects it already holds.
        stored.push_back(&terrain);
    }
    // Counts that do not match their layers empty only their own patch.
    StoredObject& counts = AddTerrainData(file, description);
    counts.Set("m_DetailDatabase.m_PatchSamples", 4);
    Write();

    for (size_t i = 0; i < std::size(lies); ++i) {
        SCOPED_TRACE(lies[i].field);
        const LogCapture log;
        TerrainData* data = Load(*stored[i], false);
        ASSERT_NE(data, nullptr);
        // One message is for the tree without a prefab, the other for the damaged part.
        EXPECT_EQ(log.GetMessages().size(), 2u);
        const Heightmap& heightmap = data->GetHeightmap();
        if (lies[i].heightmapDamaged) {
            // A rejected heightmap falls back to 33 x 33 at height 0, the smallest size, while the
            // detail map keeps its 64.
            EXPECT_EQ(heightmap.GetWidth(), 33);
            EXPECT_EQ(heightmap.GetHeight(), 33);
            EXPECT_EQ(heightmap.GetHeight(16, 16), 0);
            EXPECT_EQ(heightmap.GetMaximumHeightError(0, 0, 1), 0);
            EXPECT_EQ(data->GetDetailDatabase().GetResolution(), 64);
        } else {
            EXPECT_EQ(heightmap.GetWidth(), 65);
            EXPECT_NEAR(heightmap.GetHeight(16, 16), 12, 1e-3f);
            EXPECT_EQ(data->GetDetailDatabase().GetResolution(), 0);
            EXPECT_TRUE(data->GetDetailDatabase().GetPatches().empty());
        }
    }

    const LogCapture log;
    const TerrainData* data = Load(counts, false);
    // Again one message belongs to the tree, so all the mismatched patches together log only one.
    EXPECT_EQ(log.GetMessages().size(), 2u);
    const DetailDatabase& details = data->GetDetailDatabase();
    // The altered value is accepted, as it is possible in itself; only the layers whose counts no
    // longer match it are dropped.
    EXPECT_EQ(details.GetPatchSamples(), 4);
    for (const DetailPatch& patch : details.GetPatches())
        EXPECT_TRUE(patch.layerIndices.empty());
}

} // namespace
} // namespace Vorna
