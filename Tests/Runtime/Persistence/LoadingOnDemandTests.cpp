/*
 * Describes small data files, writes them with WriteGame and checks how the manager reads objects
 * from them by path, by reference or a whole file at a time. Following a reference loads its
 * target, so reading a pointer in a test can itself cause a load. Other tests check what remains
 * after a stream is unloaded or an object is deleted, cut off from its file or destroyed.
 */
#include "Platform/System/FileSystem.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Runtime/Persistence/StoredFiles.h"

namespace Vorna {
namespace {

using namespace testing;
using LoadingOnDemand = StoredFiles;

TEST_F(LoadingOnDemand, FollowsAChainThroughMoreFilesThanHandlesOneObjectAtATime)
{
    constexpr int kFileCount = 8;
    const auto getName = [](int index) { return FormatString("File%d", index % kFileCount); };
    // Large enough that the second round cannot be served from the blocks that the first left behind.
    const std::vector<int16_t> ballast(10000, 7);
    for (int i = 0; i < kFileCount; ++i) {
        DataFile& file = game.AddFile(getName(i));
        const bool isLast = i + 1 == kFileCount;
        // The chain visits First in File0 to File7, then returns to File0 for Second and passes
        // through the files again, 16 objects in all, until path ID 0 ends it. The first round
        // spells the names in lower case, so the lookup must ignore case.
        AddParcel(file, "First", 1).Set("next", StoredReference{ToLower(getName(i + 1)), isLast ? 3 : 1});
        AddParcel(file, "Unused", 2).Set("sizes", ballast);
        AddParcel(file, "Second", 3).Set("next", StoredReference{getName(i + 1), isLast ? 0 : 3});
    }
    WriteGame();

    const size_t countBefore = GetLoadedObjectCount();
    size_t visited = 0;
    for (const Parcel* parcel = Load({"File0", 1}); parcel; parcel = parcel->next) {
        EXPECT_EQ(parcel->GetName(), visited < kFileCount ? "First" : "Second");
        // Each step may add one object and no more, so Unused must stay unread.
        EXPECT_EQ(GetLoadedObjectCount(), countBefore + ++visited);
        EXPECT_THAT(parcel->awakenings, ElementsAre(LoadMode::FromDisk));
        EXPECT_TRUE(parcel->IsPersistent() && !parcel->IsDirty() && !parcel->wasChecked);
    }
    EXPECT_EQ(visited, 2u * kFileCount);
    EXPECT_EQ(manager.InstanceIDToPathName(GetID({"FILE0", 1})), "File0");
}

TEST_F(LoadingOnDemand, MakesAReferenceToAnUnknownFileNull)
{
    DataFile& file = game.AddFile("file");
    // The file lists no other files, so index 1 is past the end of its list and -1 is before the
    // start.
    for (const int32_t fileID : {-1, 1}) {
        const Field next = Field::Record("next", "Link", {{"m_FileID", fileID}, {"m_PathID", 1}});
        AddParcel(file, "Lost").fields.RemoveField("next").AddField(next);
    }
    WriteGame({.hasTypeTrees = false});

    EXPECT_EQ(Load({"file", 1})->next.GetInstanceID(), 0);
    EXPECT_EQ(Load({"file", 2})->next.GetInstanceID(), 0);
}

TEST_F(LoadingOnDemand, TriesAMissingFileAgain)
{
    const StoredObject& parcel = AddParcel(game.AddFile("late"), "Late");
    // The file is not on disk yet. This failure must not be remembered, or the load after
    // WriteGame would fail too.
    EXPECT_FALSE(Load(parcel));
    EXPECT_FALSE(manager.LoadFileCompletely("late"));
    WriteGame();
    EXPECT_TRUE(Load(parcel));
}

TEST_F(LoadingOnDemand, LeavesTheDataFolderOnlyForALoadedStream)
{
    AddParcel(game.AddFile("Inner/inside"), "Inside");
    AddParcel(game.AddFile("../outside"), "Outside");
    WriteGame();

    EXPECT_TRUE(Load({"Inner/inside", 1}));
    // One spelling is absolute, one climbs out directly and one goes by way of a folder inside.
    for (const std::string& name : {folder / "outside", std::string("../outside"), std::string("Inner/../../outside")})
        EXPECT_FALSE(Load({name, 1})) << name;

    // Registering the stream with its real path is what makes this name loadable.
    ASSERT_TRUE(manager.LoadFileStream("../outside", folder / "outside"));
    EXPECT_TRUE(manager.HasExternalStream("../outside"));
    EXPECT_TRUE(manager.LoadFileStream("../outside", folder / "outside"));
    EXPECT_THAT(log.Take(), ElementsAre("Tryng to load a stream which is already loaded."));
    Parcel* parcel = Load({"../outside", 1});
    ASSERT_TRUE(parcel);

    manager.UnloadStream("../OUTSIDE");
    EXPECT_FALSE(manager.HasExternalStream("../outside") || manager.IsStreamLoaded("../outside"));
    // The parcel outlives its stream, but its data can no longer be found.
    manager.ReloadFromDisk(*parcel);
    EXPECT_THAT(log.Take(), ElementsAre("Trying to reload asset but can't find object on disk"));
}

TEST_F(LoadingOnDemand, HidesTheBuiltinResourcesAndFindsThemThroughTheAlias)
{
    AddParcel(game.GetBuiltinResources(), "Builtin", 10202);
    WriteGame();
    manager.SetPathAlias(kBuiltinResourcesName, PathToAbsolutePath(kBuiltinResourcesPath));

    const Parcel* parcel = Load({"Library/vorna default resources", 10202});
    ASSERT_TRUE(parcel);
    EXPECT_EQ(parcel->GetHideFlags(), HideFlags::All);
}

TEST_F(LoadingOnDemand, TellsUnloadingForgettingAndDestroyingApart)
{
    const StoredObject& stored = AddParcel(game.AddFile("file"), "Stored");
    WriteGame();

    const PPtr<Parcel> first = Load(stored);
    // Deleting frees the object but not its place in the file, so the reference below loads it
    // afresh. The new object's awakenings count that load and the reload, which makes two.
    DeleteObjectInternal(first);
    ASSERT_TRUE(first.IsValid());
    first->SetName("Changed");
    manager.ReloadFromDisk(*first);
    EXPECT_EQ(first->GetName(), "Stored");
    EXPECT_EQ(first->awakenings.size(), 2u);

    manager.MakeFileObjectsUnpersistent("file");
    EXPECT_FALSE(first->IsPersistent());
    manager.ReloadFromDisk(*first);
    EXPECT_THAT(log.Take(), ElementsAre("Trying to reload asset from disk that is not stored on disk"));

    // The first parcel is cut off from the file, so the stored one arrives as a second object with
    // another ID.
    const PPtr<Parcel> second = Load(stored);
    ASSERT_TRUE(second.IsValid());
    EXPECT_NE(second, first);
    // Unlike deleting, destroying also makes the ID unavailable, so the object cannot be loaded
    // again.
    DestroyObject(second);
    EXPECT_FALSE(manager.IsObjectAvailable(second.GetInstanceID()));
    EXPECT_FALSE(Load(stored));
}

TEST_F(LoadingOnDemand, LoadsAWholeFileInOrderWhateverItsObjectsDo)
{
    DataFile& file = game.AddFile("file");
    for (const char* name : {"Early", "Doomed", "Closer", "Last"})
        AddParcel(file, name);
    file.AddRaw(ClassID::Rigidbody, {});
    WriteGame();
    const std::vector<int32_t> instanceIDs = manager.GetInstanceIDsOfFile("file");
    // Five objects are stored, but the raw Rigidbody gets no ID.
    ASSERT_EQ(instanceIDs.size(), 4u);
    Load({"file", 1});
    EXPECT_THAT(manager.GetLoadedInstanceIDsOfFile("file"), ElementsAre(instanceIDs[0]));

    std::vector<std::string> woken;
    // Early is already in memory and does not wake again. Closer unloads the stream in the middle
    // of the load, yet Last must still arrive.
    Parcel::onAfterLoad = [&](Parcel& parcel) {
        woken.push_back(parcel.GetName());
        if (woken.back() == "Doomed")
            DestroyObject(&parcel);
        if (woken.back() == "Closer")
            manager.UnloadStream("file");
    };
    EXPECT_TRUE(manager.LoadFileCompletely("file"));
    EXPECT_THAT(woken, ElementsAre("Doomed", "Closer", "Last"));
}

TEST_F(LoadingOnDemand, MendsABrokenHierarchyAndNothingElse)
{
    DataFile& file = game.AddFile("scene", FileKind::Scene);
    const StoredGameObject root = file.AddGameObject("Root", {.rotation = {0, 0, 0, 2}});
    const StoredGameObject child = root.AddChild("Child");
    // Root and child now name each other as father. Loading must cut this cycle, which leaves a
    // depth of 0 or 1.
    root.transform.Set("m_Father", child.transform);
    // The added components are null, missing and owned by another object, and all three must be
    // dropped. The rotation with w = 2 is kept as stored, not normalised.
    root.object["m_Component"].Append(ClassID::Transform, StoredReference());
    root.object["m_Component"].Append(ClassID::Transform, StoredReference{"scene", 999});
    root.object["m_Component"].Append(ClassID::Transform, child.transform);
    WriteGame();

    const GameObject* gameObject = Load<GameObject>(root);
    ASSERT_EQ(gameObject->GetComponentCount(), 1u);
    Transform& transform = *gameObject->QueryComponent<Transform>();
    EXPECT_LE(transform.GetDepth(), 1);
    EXPECT_EQ(transform.GetLocalRotation().w, 2);
    EXPECT_THAT(log.Take(), SizeIs(4));
}

} // namespace
} // namespace Vorna
