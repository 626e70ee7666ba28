/*
 * Builds game data in memory, writes it to a temporary folder and loads it back through the
 * engine's own persistence code, so that builder and reader are checked against each other. A test
 * fills the game, calls Write and then follows stored references with Load. The fixture also fails
 * a test that leaves messages in the log.
 */
#include "Platform/System/FileSystem.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Persistence/AssetBundle.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Runtime/Persistence/PreloadData.h"
#include "Runtime/Persistence/ResourceManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/GameData.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

// Members are constructed in the order of their declaration, so the log capture is in place before
// the manager and the engine start, and it is the last to go.
class DataBuilder : public testing::Test {
protected:
    DataBuilder() { SetBasePath(folder.GetPath()); }
    // This body runs before the members are destroyed, so messages from their teardown are not
    // part of the check.
    ~DataBuilder() override { EXPECT_THAT(log.GetMessages(), testing::IsEmpty()); }

    template <class T> T* Load(const StoredReference& stored)
    {
        // The file name and path id become an instance id first, and the PPtr then turns that into
        // the object.
        return PPtr<T>(manager.GetInstanceIDForPathID(stored.fileName, stored.pathID));
    }

    LogCapture log;
    TemporaryFolder folder;
    PlayerPersistentManager manager;
    ScopedEngine engine;
    GameData game;
};

TEST_F(DataBuilder, DescribesEveryClassAsTheClassDoesSoThatItIsReadExactly)
{
    DataFile& file = game.AddFile("file");
    for (const ClassID classID : CollectDerivedClassIDs(ClassID::Object, ClassFilter::OnlyConcrete)) {
        // The object is made unregistered with instance id 0, just to describe its layout, and is
        // deleted by hand right after.
        Object* object = CreateObjectFromClassID(classID, 0, ObjectCreationMode::CreateUnregistered);
        TypeTree expected;
        BuildObjectTypeTree(*object, expected, TransferOptions::SerializedFile | TransferOptions::ComparisonTree);
        DeleteObjectInternal(object);
        EXPECT_TRUE(HaveSameLayout(file.Add(classID).fields.BuildTypeTree(), expected)) << ClassIDToName(classID);
    }
}

TEST_F(DataBuilder, PutsLevelsResourcesAndBundlesWhereThePlayerLooks)
{
    using testing::ElementsAre;
    game.AddLevel("Menu");
    const StoredGameObject hero = game.AddLevel("Cave").AddGameObject("Hero");
    // Index 1 stands for the file sharedassets1.assets, from which the preload data is read below.
    const StoredObject& text = game.GetSharedAssets(1).Add(ClassID::TextAsset);
    game.AddResource("Texts/Intro", text);
    game.AddToPreload(1, text);
    StoredBundle bundle = game.AddBundle("bundle");
    const StoredObject& packed = bundle.file.Add(ClassID::TextAsset);
    bundle.SetMainAsset(text);
    // The text lies outside the bundle and is listed as a dependency, so the preloads of "Packed"
    // must hold the text first and then the packed object itself.
    bundle.AddAsset("Packed", packed, {text});
    ASSERT_TRUE(game.Write(folder.GetPath()));

    // Managers are found by fixed path ids in mainData: 12 must give the build settings, and 15
    // further down the resource manager.
    const auto* settings = Load<BuildSettings>({"mainData", 12});
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->GetLevelPathByName("Cave"), hero.file.GetName());
    EXPECT_EQ(settings->GetVersionNumber(), 0x02618003);
    EXPECT_TRUE(Load<GameObject>(hero)->IsActive());

    const PPtr<Object> loadedText = Load<Object>(text);
    // Stored as "Texts/Intro" and asked for as "texts/INTRO", so the lookup must ignore case.
    const auto resources = Load<ResourceManager>({"mainData", 15})->GetPathRange("texts/INTRO");
    ASSERT_FALSE(resources.empty());
    EXPECT_EQ(resources.begin()->second, loadedText);
    EXPECT_EQ(Load<PreloadData>({"sharedassets1.assets", 1})->GetAssets()[0], loadedText);

    const auto* contents = Load<AssetBundle>({"bundle", 1});
    ASSERT_FALSE(contents->GetPathRange("packed").empty());
    const auto preloads = contents->GetPreloads(contents->GetPathRange("packed").begin()->second);
    EXPECT_THAT(std::vector(preloads.begin(), preloads.end()), ElementsAre(loadedText, PPtr(Load<Object>(packed))));
    EXPECT_EQ(contents->GetMainAsset().asset, loadedText);
}

TEST_F(DataBuilder, StoresAHierarchyFromMemoryAsAnInactivePrefab)
{
    GameObject& root = MakeGameObject<Transform>("Root");
    Transform& child = *MakeGameObject<Transform>("Child").QueryComponent<Transform>();
    child.SetParent(root.QueryComponent<Transform>());
    child.SetLocalPosition({1, 2, 3});
    const StoredObject& stored = game.AddFile("prefab").AddHierarchy(root);
    // The live objects go before the write, so the file has to come from the stored copies alone.
    // The child was never passed to AddHierarchy, which must reach it from the root.
    DestroyObject(&root);
    ASSERT_TRUE(game.Write(folder.GetPath()));

    const GameObject* prefab = Load<GameObject>(stored);
    ASSERT_TRUE(prefab);
    const Transform* loadedChild = FindRelativeTransformWithPath(*prefab->QueryComponent<Transform>(), "Child");
    ASSERT_TRUE(loadedChild);
    EXPECT_EQ(loadedChild->GetLocalPosition().z, 3);
    EXPECT_FALSE(prefab->IsActive() || loadedChild->IsActive());
}

TEST_F(DataBuilder, WritesHandMadeContainersAndRecords)
{
    DataFile& file = game.AddFile("file");
    const StoredObject& child = file.Add(ClassID::Transform);
    Field children = Field::Container("m_Children", "vector", Field::Reference("", "Transform"));
    // The link between the two is made in two steps. The child exists first and goes into the
    // father's list, and its m_Father can be set only once the father has a path id.
    children.Append(child);
    // The record has just three fields, one of them three raw bytes called "gone", and the scale
    // behind them must still arrive as (4, 5, 6).
    const StoredObject& father = file.AddRaw(
        ClassID::Transform,
        {Field::Typeless("gone", std::vector<uint8_t>{1, 2, 3}), children, {"m_LocalScale", Vector3f(4, 5, 6)}});
    file.Find(child.reference.pathID)->Set("m_Father", father);
    // Big-endian output makes the reader swap bytes on a little-endian machine.
    ASSERT_TRUE(game.Write(folder.GetPath(), {.byteOrder = ByteOrder::BigEndian}));

    EXPECT_EQ(Load<Transform>(father)->GetLocalScale().y, 5);
    EXPECT_EQ(Load<Transform>(father)->GetChild(0), Load<Transform>(child));
}

TEST_F(DataBuilder, EndsTheProgramOnAMistake)
{
    StoredObject& object = game.AddFile("file").Add(ClassID::GameObject);
    // A death test runs its statement in a child process, so the object in this one stays as it
    // was for the second check.
    EXPECT_DEATH(object.Set("m_Nmae", "Typo"), "has no field 'm_Nmae'");
    EXPECT_DEATH(object.Set("m_Layer", "Text"), "cannot take a string");
}

} // namespace
} // namespace Vorna
