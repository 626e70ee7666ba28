/*
 * Checks how TreeDatabase turns the prototypes and trees stored in DetailDatabase into its own
 * lists. A refresh builds a record per prototype, with private material copies and their billboard
 * twins. AddTree and RemoveTrees change the stored list and the database's own list together, then
 * tell the terrain's users. Edits made directly through DetailDatabase reach the database only at
 * the next such call, refresh or load, and several tests depend on that delay.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Tests/Runtime/Terrain/TreeFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const FastPropertyName kColor("_Color"), kCutoff("_Cutoff");

/// Notes every "OnTerrainChanged" it hears.
class TreeListener final : public Component {
    VORNA_TEST_CLASS(TreeListener, Component, 238)

public:
    static void InitializeClass()
    {
        // The callback is registered for the class, so a message sent to a GameObject reaches the
        // listener it carries.
        RegisterMessageCallback<&TreeListener::OnTerrainChanged>(MessageID::OnTerrainChanged);
    }
    void OnTerrainChanged(int32_t flags) { heard.push_back(flags); }
    // Hands over what was heard and leaves the list empty, so each check sees only the messages
    // since the last one.
    std::vector<int32_t> Take() { return std::exchange(heard, {}); }

    std::vector<int32_t> heard;
};
VORNA_REGISTER_CLASS(TreeListener);

class TreeDatabaseTests : public TreeFixture {
protected:
    // The listener belongs to a new GameObject, which has to be a user of the terrain data to be
    // told of changes. Call it after the setup, so that the setup's own changes are not heard.
    TreeListener& AddListener()
    {
        GameObject& user = MakeGameObject<TreeListener>("User");
        data.AddUser(&user);
        return *user.QueryComponent<TreeListener>();
    }

    LogCapture log;
};

TEST_F(TreeDatabaseTests, ARecordHoldsPrivateMaterialsTheirBillboardTwinsAndTheTreesSize)
{
    Shader& billboard = AddShader("Leaves Imposter", "SubShader { Pass {} }");
    // The tag names the shader of the billboard twin, so a shader of that name has to exist before
    // the prototypes are set.
    Material& leaves = *Material::CreateMaterial(AddShader("Leaves", R"(
        Properties { _Color ("", Color) = (1,1,1,1) _Cutoff ("", Float) = 0.5 }
        SubShader { Tags { "BillboardShader" = "Leaves Imposter" } Pass {} })"));
    leaves.SetColor(kColor, {1, 0, 0, 1});
    leaves.SetFloat(kCutoff, 0.25f);
    Shader& plain = AddShader("Plain", "SubShader { Pass {} }");
    Material& bark = *Material::CreateMaterial(plain);
    // The box reaches farthest from the pivot at z = -2 and rises to y = 4. The width expected
    // below is 1.9 times that 2, or 3.8, and the aspect is 3.8 / 4 = 0.95.
    GameObject& prefab = MakePrefab({-1, 0, -2}, {0.5f, 4, 1}, {&leaves, &bark});

    SetPrototypes({{.prefab = &prefab, .bendFactor = 0.3f}});

    ASSERT_EQ(trees.GetPrototypes().size(), 1u);
    const TreeDatabase::Prototype& tree = trees.GetPrototypes()[0];
    EXPECT_EQ(tree.prefab, PPtr<GameObject>(&prefab));
    EXPECT_EQ(tree.treeHeight, 4);
    EXPECT_FLOAT_EQ(tree.treeWidth, 2 * 1.9f);
    EXPECT_FLOAT_EQ(tree.treeAspectRatio, 2 * 1.9f / 4);
    EXPECT_EQ(tree.bendFactor, 0.3f);
    // 0.5 / 0.25 gives 2 for the leaves. The bark's shader has neither property, so it falls back
    // to 1 here and to white below.
    EXPECT_THAT(tree.halfOverCutoff, ElementsAre(2, 1));
    EXPECT_THAT(tree.materialColors, ElementsAre(ColorRGBA(1, 0, 0, 1), ColorRGBA(1, 1, 1, 1)));
    ASSERT_EQ(tree.materials.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        for (Material* copy : {tree.materials[i], tree.imposterMaterials[i]}) {
            // The records must never hold the prefab's own materials, since a refresh destroys
            // what they hold.
            EXPECT_NE(copy, i == 0 ? &leaves : &bark);
            EXPECT_EQ(copy->GetHideFlags(), HideFlags::HideAndDontSave);
        }
    }
    EXPECT_EQ(tree.imposterMaterials[0]->GetShader(), &billboard);
    // Without a billboard shader the twin keeps the material's own, and the prefab is named.
    EXPECT_EQ(tree.imposterMaterials[1]->GetShader(), &plain);
    // Exactly one message: the leaves name a billboard shader, so only the bark causes it.
    EXPECT_THAT(log.Take(), ElementsAre(HasSubstr("The tree Pine must use the Nature/Soft Occlusion shader")));

    // A refresh replaces the copies; the old ones go.
    const PPtr<Material> oldCopy(tree.materials[0]), oldTwin(tree.imposterMaterials[0]);
    trees.RefreshTreePrototypes();
    EXPECT_TRUE(oldCopy.IsNull());
    EXPECT_TRUE(oldTwin.IsNull());

    // Copies that went first, as in the clean-up of every object, are not destroyed again.
    DestroyObject(trees.GetPrototypes()[0].materials[1]);
    DestroyObject(trees.GetPrototypes()[0].imposterMaterials[0]);
    trees.RefreshTreePrototypes();
    EXPECT_EQ(trees.GetPrototypes()[0].materials.size(), 2u);
}

TEST_F(TreeDatabaseTests, APrototypeThatCannotBeUsedKeepsItsPlaceWithoutMaterialsAndSaysWhy)
{
    Material& material = *Material::CreateMaterial(AddShader("Plain", "SubShader { Pass {} }"));
    GameObject& bare = MakeGameObject<Transform>("Bare");
    GameObject& meshless = MakePrefab({}, {1, 1, 1}, {&material});
    meshless.QueryComponent<MeshFilter>()->SetSharedMesh(nullptr);
    // The second material slot is null while the mesh is sound, so this is the one case where the
    // record still has its mesh.
    GameObject& gap = MakePrefab({-1, 0, -1}, {1, 2, 1}, {&material, nullptr});
    struct Case {
        PPtr<GameObject> prefab;
        const char* message;
        bool keepsMesh;
    };
    const Case cases[] = {
        {{}, "A tree couldn't be loaded because the prefab is missing", false},
        {&bare, "The tree Bare couldn't be instanced because the prefab contains no valid mesh renderer", false},
        {&meshless, "The tree Pine couldn't be instanced because the prefab contains no valid mesh renderer", false},
        {&gap, "The tree Pine couldn't be instanced because one of the materials is missing", true},
    };
    for (const Case& c : cases) {
        // Drops earlier messages, so that the check below counts those of this case alone.
        log.Take();
        // The same prefab is set twice to show that a failure does not end the refresh: both
        // records exist and each gives its own message. Trees refer to prototypes by index, so a
        // dropped record would shift the ones after it.
        SetPrototypes({{.prefab = c.prefab}, {.prefab = c.prefab}});
        ASSERT_EQ(trees.GetPrototypes().size(), 2u);
        for (const TreeDatabase::Prototype& tree : trees.GetPrototypes()) {
            EXPECT_FALSE(tree.HasMaterials()) << c.message;
            EXPECT_TRUE(tree.imposterMaterials.empty()) << c.message;
            EXPECT_EQ(tree.mesh.IsValid(), c.keepsMesh) << c.message;
        }
        EXPECT_THAT(log.Take(), ElementsAre(HasSubstr(c.message), HasSubstr(c.message)));
    }
    SetPrototypes({});
    EXPECT_TRUE(trees.GetPrototypes().empty());
}

TEST_F(TreeDatabaseTests, AMeshThatDoesNotRiseAboveItsPivotHasNoAspect)
{
    Material& material = *Material::CreateMaterial(AddShader("Plain", "SubShader { Pass {} }"));
    // The height is measured from the pivot to the top of the box. At 0 the ratio would divide by
    // zero and at -1 it would be negative, so both give 0.
    for (const float top : {0.0f, -1.0f}) {
        GameObject& prefab = MakePrefab({-1, top - 1, -1}, {1, top, 1}, {&material});
        SetPrototypes({{.prefab = &prefab}});
        EXPECT_EQ(trees.GetPrototypes()[0].treeAspectRatio, 0) << top;
    }
}

TEST_F(TreeDatabaseTests, AnAddedTreeStandsOnTheGroundInsideTheTerrainAndIsToldToTheUsers)
{
    Heightmap& heightmap = data.GetHeightmap();
    heightmap.SetSize({32, 600, 32});
    // The ground is flat at a quarter of the terrain's height, which is the normalised y that an
    // added tree must take.
    heightmap.SetHeights(0, 0, 33, 33, std::vector<float>(33 * 33, 0.25f), false);
    // Empty prototypes are enough, since only their number matters: it makes 1 the highest valid
    // index.
    SetPrototypes({{}, {}});
    DetailDatabase& details = data.GetDetailDatabase();
    // A change to the stored list since the last refresh is kept.
    details.EditTreeInstances() = {TreeInstance{.position = {0.1f, 0, 0.1f}, .index = 1}};
    TreeListener& listener = AddListener();

    // The given height of 0.9 is not kept; the tree is set down on the ground at 0.25.
    trees.AddTree({.position = {0.5f, 0.9f, 0.5f}, .index = 0});
    // Each part is out of range and is clamped: x from -3 to 0, z from 1.5 to 1, and index 7 to
    // the last prototype, 1.
    trees.AddTree({.position = {-3, 0, 1.5f}, .index = 7});

    ASSERT_EQ(details.GetTreeInstances().size(), 3u);
    const std::vector<TreeInstance>& added = trees.GetInstances();
    ASSERT_EQ(added.size(), 3u);
    // The tree written straight into the stored list comes first, so AddTree took over that edit
    // before appending.
    EXPECT_EQ(added[0].position.x, 0.1f);
    EXPECT_NEAR(added[1].position.y, 0.25f, 1e-4f);
    EXPECT_EQ(added[2].position.x, 0);
    EXPECT_EQ(added[2].position.z, 1);
    EXPECT_EQ(added[2].index, 1);
    EXPECT_EQ(details.GetTreeInstances()[2].index, 1);
    // One message for each added tree, both with the same flag.
    EXPECT_THAT(listener.Take(), ElementsAre(4, 4));
}

TEST_F(TreeDatabaseTests, RemovingTakesTheTreesOfThePrototypeWithinTheRadiusAndKeepsTheOrder)
{
    SetPrototypes({{}, {}});
    DetailDatabase& details = data.GetDetailDatabase();
    // Around (0.5, 0.5) the distances are 0, about 0.57, 0.1, 0.05 and about 0.57, so a radius of
    // 0.15 reaches the first, third and fourth tree.
    const std::vector<TreeInstance> planted = {
        {.position = {0.5f, 0, 0.5f}, .index = 0}, {.position = {0.1f, 0, 0.1f}, .index = 0},
        {.position = {0.5f, 0, 0.6f}, .index = 1}, {.position = {0.55f, 0, 0.5f}, .index = 0},
        {.position = {0.9f, 0, 0.9f}, .index = 1},
    };
    const auto xsLeft = [&] {
        std::vector<float> xs;
        for (const TreeInstance& tree : trees.GetInstances())
            xs.push_back(tree.position.x);
        return xs;
    };
    TreeListener& listener = AddListener();

    details.EditTreeInstances() = planted;
    // The third tree is near enough but has prototype 1, so only the first and fourth go.
    EXPECT_EQ(trees.RemoveTrees({0.5f, 0.5f}, 0.15f, 0), 2);
    EXPECT_THAT(xsLeft(), ElementsAre(0.1f, 0.5f, 0.9f));
    // Two trees went, but the users are told once per call.
    EXPECT_THAT(listener.Take(), ElementsAre(4));

    details.EditTreeInstances() = planted;
    // A prototype of -1 matches every tree, so the third one goes as well.
    EXPECT_EQ(trees.RemoveTrees({0.5f, 0.5f}, 0.15f, -1), 3);
    EXPECT_THAT(xsLeft(), ElementsAre(0.1f, 0.9f));

    // Radius 0 takes only a tree at the very point.
    details.EditTreeInstances() = planted;
    // The distance is compared inclusively, or a radius of 0 could never take a tree.
    EXPECT_EQ(trees.RemoveTrees({0.5f, 0.5f}, 0, -1), 1);
    EXPECT_EQ(trees.GetInstances().size(), 4u);
    // Clears the messages of the last two removals, so that the silence checked below belongs to
    // the next call.
    listener.Take();

    // Nothing near: nothing changes and nobody is told.
    details.EditTreeInstances() = planted;
    EXPECT_EQ(trees.RemoveTrees({0.3f, 0.8f}, 0.01f, -1), 0);
    EXPECT_EQ(details.GetTreeInstances().size(), 5u);
    EXPECT_TRUE(listener.Take().empty());
}

TEST_F(TreeDatabaseTests, LoadingRefreshesBothLists)
{
    Material& material = *Material::CreateMaterial(AddShader("Plain", "SubShader { Pass {} }"));
    GameObject& prefab = MakePrefab({-1, 0, -1}, {1, 2, 1}, {&material});
    DetailDatabase& details = data.GetDetailDatabase();
    details.SetTreePrototypes({{.prefab = &prefab}});
    details.EditTreeInstances() = {TreeInstance{.position = {0.5f, 0, 0.5f}}};
    // Setting the stored prototypes directly does not refresh the database, so what follows can
    // only come from the load.
    EXPECT_TRUE(trees.GetPrototypes().empty());

    data.OnAfterLoad(LoadMode::FromDisk);

    ASSERT_EQ(trees.GetPrototypes().size(), 1u);
    EXPECT_TRUE(trees.GetPrototypes()[0].HasMaterials());
    EXPECT_EQ(trees.GetInstances().size(), 1u);
}

} // namespace
} // namespace Vorna
