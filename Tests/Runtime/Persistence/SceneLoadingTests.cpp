/*
 * Checks what a change of scene keeps, drops, replaces and reports. The usual course is to fill
 * the levels and shared assets, call StartGame to write them and load the first scene, then load
 * another and compare the objects in memory, the managers and the host's notes in told. Stored
 * data has to be complete before StartGame, which writes it. LevelChange puts the same
 * expectations to the synchronous and the asynchronous way.
 */
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Persistence/AsyncLoading.h"
#include "Runtime/Persistence/SceneLoading.h"
#include "Runtime/Persistence/SceneManagers.h"
#include "Runtime/Profiler/Profiler.h"
#include "Tests/Runtime/Persistence/StoredScenes.h"

namespace Vorna {
namespace {

using testing::ElementsAre;
using Scenes = StoredScenes;

/// Every test runs once on the main thread and once through the loader thread.
class LevelChange : public StoredScenes, public testing::WithParamInterface<bool> {
protected:
    // Hides the Load of StoredFiles, so a test here that wants a stored object has to call
    // StoredFiles::Load by its full name.
    static void Load(std::string_view path, bool additive = false)
    {
        if (GetParam()) {
            LoadLevelAsync(path, "", 0, additive);
            FinishLoading();
        } else if (additive) {
            LoadSceneAdditive(path);
        } else {
            // LoadScene does not take down the old scene, so that has to come first. An additive
            // load leaves this step out, as the old objects stay.
            CleanupScene();
            LoadScene(path, AfterLoad::UnloadUnusedAssets);
        }
    }
};

INSTANTIATE_TEST_SUITE_P(, LevelChange, testing::Bool(), [](auto& info) { return info.param ? "Async" : "Sync"; });

TEST_P(LevelChange, KeepsWhatIsPinnedOrUsedAndDropsTheRest)
{
    const StoredObject& shared = AddParcel(assets, "shared");
    const StoredObject& old = AddParcel(assets, "old");
    firstLevel.AddGameObject("Old").AddChild("Old child");
    AddCarrier(secondLevel, "New", shared);
    AddCarrier(secondLevel, "Newer", AddParcel(assets, "new"));
    StartGame();
    const LazyPtr<Parcel> sharedBefore = StoredFiles::Load(shared);
    // Both assets must be in memory before the change, or the absence of "old" afterwards would
    // prove nothing.
    ASSERT_TRUE(StoredFiles::Load(old));
    MakeObject<Parcel>().SetName("run time");
    MakeGameObject("Pinned").SetHideFlags(HideFlags::DontSave);
    const ManagerContext before = GetManagerContext();
    const PPtr<BehaviourManager> oldBehaviours = &GetManager<BehaviourManager>();

    Load("level0");
    EXPECT_THAT(GetNames(ClassID::GameObject), ElementsAre("New", "Newer", "Pinned"));
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre("new", "shared"));
    EXPECT_TRUE(sharedBefore.GetIfResolved());
    // Global managers live through the change, while this one is replaced. An id above 0 marks the
    // new one as read from the file; one made at run time has a negative id.
    EXPECT_TRUE(oldBehaviours.IsNull());
    EXPECT_GT(GetManager<BehaviourManager>().GetInstanceID(), 0) << "from the file";
    EXPECT_FALSE(GetManager<BehaviourManager>().IsPersistent());
    for (size_t slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
        EXPECT_EQ(GetManagerFromContext(slot), before.managers[slot]);
    for (const Carrier* carrier : FindObjectsOfType<Carrier>())
        EXPECT_TRUE(carrier->IsAddedToManager() && !carrier->IsPersistent());
}

TEST_P(LevelChange, TellsTheHostAndRunsWaitingCallsBeforeTheLastStep)
{
    StartGame();
    // The first load has neither clean up nor unloading, as StartGame calls LoadScene alone and
    // keeps the assets. Taking the notes also empties the list for the next comparison.
    EXPECT_THAT(std::exchange(told, {}), ElementsAre("load", "input", "loaded"));
    const auto note = [](Object*, void* list) { static_cast<decltype(told)*>(list)->emplace_back("call"); };
    // Tied to the time manager, which is still there after the change.
    ScheduleDelayedCall(note, GetTimeManager().GetInstanceID(), 0, &told, 0, nullptr, DelayedCallMode::AfterLevelLoad);
    Load("level0");
    EXPECT_THAT(told, ElementsAre("clean up", "load", "input", "unloaded", "call", "loaded"));
}

TEST_P(LevelChange, TheFirstSceneCanBeAddedAndLoadedAgainWithoutASecondSetOfManagers)
{
    firstLevel.AddGameObject("Root").AddChild("Child");
    StartGame();
    const std::vector<int32_t> managers = FindAllDerivedObjects(ClassID::GameManager);
    const PPtr<TimeManager> time = &GetTimeManager();

    told.clear();
    Load("mainData", true);
    Load("mainData", true);
    // One pair comes from StartGame and one from each additive load.
    EXPECT_THAT(GetNames(ClassID::GameObject), ElementsAre("Child", "Child", "Child", "Root", "Root", "Root"));
    EXPECT_EQ(FindAllDerivedObjects(ClassID::GameManager), managers);
    EXPECT_THAT(told, ElementsAre());

    Load("mainData");
    EXPECT_THAT(GetNames(ClassID::GameObject), ElementsAre("Child", "Root"));
    // Managers that belong to the level may be new objects after a full load, so only the number
    // is compared. The time manager has to be the very same object.
    EXPECT_EQ(FindAllDerivedObjects(ClassID::GameManager).size(), managers.size());
    EXPECT_TRUE(time == &GetTimeManager() && time->IsPersistent());
}

TEST_P(LevelChange, AMissingFileGivesAnEmptySceneWithDefaultManagers)
{
    firstLevel.AddGameObject("Old");
    StartGame();
    Load("level7");
    EXPECT_THAT(GetNames(ClassID::GameObject), ElementsAre());
    EXPECT_LT(GetManager<BehaviourManager>().GetInstanceID(), 0);
    // The asynchronous way must log nothing here, as the fixture fails on a line left over.
    if (!GetParam())
        EXPECT_THAT(log.Take(), ElementsAre("couldn't load scene: level7"));
}

/// The samples of that name anywhere below the sample, and how many of them have samples below them.
std::pair<int32_t, int32_t> CountSamples(const ProfilerSample& sample, std::string_view name)
{
    // The sample itself counts as well, and the walk goes on below a match. A match with one more
    // match under it gives {2, 1}.
    std::pair<int32_t, int32_t> found{0, 0};
    if (sample.info->name == name) {
        ++found.first;
        found.second += sample.firstChild != nullptr;
    }
    for (const ProfilerSample* child = sample.firstChild; child; child = child->nextSibling) {
        const auto [count, withChildren] = CountSamples(*child, name);
        found.first += count;
        found.second += withChildren;
    }
    return found;
}

TEST_F(Scenes, TheProfilerSeesEachObjectThatALoadCutsLooseFromItsFile)
{
    secondLevel.AddGameObject("Root").AddChild("Child");
    StartGame();
    const int32_t globalManagers = static_cast<int32_t>(FindAllDerivedObjects(ClassID::GlobalGameManager).size());
    // Every object of a level leaves its file; the global managers of "mainData" stay in theirs.
    ProfilerStores stores;
    for (const auto& [path, kept] : {std::pair{"level0", 0}, {"mainData", globalManagers}}) {
        const auto fileObjects = static_cast<int32_t>(GetPersistentManager().GetAllFileIDs(path).size());
        CreateProfiler();
        static constexpr ProfilerSampleInfo kLoad{"Load"};
        GetProfiler()->OpenFrame(stores, kLoad);
        CleanupScene();
        LoadScene(path, AfterLoad::UnloadUnusedAssets);
        ProfilerSample* root = GetProfiler()->CloseFrame();
        ASSERT_NE(root, nullptr);
        // The 0 demands that none of these samples has a child.
        EXPECT_EQ(CountSamples(*root, "Loading.MakeObjectUnpersistent"), std::pair(fileObjects - kept, 0)) << path;
        stores.FreeSampleTree(root);
        DestroyProfiler();
    }
}

TEST_F(Scenes, SurplusManagersGoAndThoseInUseStay)
{
    // With a game object stored before them, the two managers below are not among those at the
    // head of the file.
    secondLevel.AddGameObject("Ends the leading managers");
    secondLevel.Add(ClassID::TimeManager);
    secondLevel.Add(ClassID::BehaviourManager);
    StartGame();
    const PPtr<TimeManager> time = &GetTimeManager();

    LoadLevelAsync("level0", "", 1, false);
    FinishLoading();
    EXPECT_THAT(log.Take(), ElementsAre("Removing duplicate game manager (TimeManager)!",
                                        "Removing duplicate game manager (BehaviourManager)!"));
    // FindManager gives nothing when a class has two instances, so these lines also show that just
    // one is left.
    EXPECT_EQ(FindManager<TimeManager>(), time.Get());
    EXPECT_NE(FindManager<BehaviourManager>(), nullptr);
}

TEST_F(Scenes, ValidationReportsOnlyGlobalSlots)
{
    // One global manager too few and one too many each get their part of the message.
    // BehaviourManager is doubled too, but has no global slot and goes unmentioned.
    DestroyObject(&GetManager<DelayedCallManager>());
    CreateGameManager(ClassID::TimeManager);
    CreateGameManager(ClassID::BehaviourManager);
    EXPECT_EQ(ValidateManagerContext(), " Too many instances of TimeManager Missing DelayedCallManager");
    EXPECT_EQ(FindManager<TimeManager>(), nullptr);
    EXPECT_EQ(FindManager<BehaviourManager>(), nullptr);
}

class Litterer final : public Component {
    VORNA_TEST_CLASS(Litterer, Component, 246)

public:
    // Runs while the scene is being taken down, so the clean up itself brings in a new object.
    void DeactivateComponent(ActivationMode) override { MakeGameObject("Litter"); }
};
VORNA_REGISTER_CLASS(Litterer);

TEST_F(Scenes, WhatIsMadeDuringTheCleanUpIsReportedAndStays)
{
    MakeGameObject<Litterer>();
    CleanupScene();
    EXPECT_THAT(log.Take(), ElementsAre("Some objects were not cleaned up when closing the scene"));
    // The object that carried the Litterer is gone, but what it made is not destroyed in a second
    // pass.
    EXPECT_THAT(GetNames(ClassID::GameObject), ElementsAre("Litter"));
}

} // namespace
} // namespace Vorna
