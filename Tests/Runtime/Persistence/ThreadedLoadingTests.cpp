/*
 * Loads objects on a second thread and checks how they reach the main thread. The loader reads
 * them into a queue, where they are available by ID but not yet found as live objects. The main
 * thread then activates them through timed integration, full integration or a direct request for
 * one. Whichever thread asks first, an object must be read and awakened once. Parcel's static
 * callbacks serve as hooks into both steps, and semaphores or a join fix the order where a check
 * depends on it.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Runtime/Persistence/StoredFiles.h"

#include <semaphore>
#include <thread>

namespace Vorna {
namespace {

using namespace testing;

// The mode an object awakens with when the loader read it; one read by the main thread itself gets
// FromDisk alone.
constexpr LoadMode kThreadedLoad = LoadMode::FromDisk | LoadMode::Threaded;

class ThreadedLoading : public StoredFiles {
protected:
    /// Writes a file in which each parcel refers to the next, and the last to the first.
    std::vector<int32_t> WriteRing(int32_t count)
    {
        DataFile& file = game.AddFile("ring");
        std::vector<int32_t> instanceIDs;
        for (int32_t pathID = 1; pathID <= count; ++pathID) {
            // The remainder closes the ring: with a count of 4, parcel 3 refers to 3 % 4 + 1 = 4
            // and parcel 4 to 4 % 4 + 1 = 1. With a count of 1 the parcel refers to itself.
            AddParcel(file, "Link", pathID).Set("next", StoredReference{"ring", pathID % count + 1});
            instanceIDs.push_back(GetID({"ring", pathID}));
        }
        WriteGame();
        return instanceIDs;
    }

    // Joins before it returns, so the queue is complete when the test goes on.
    static void RunOnLoader(const std::function<void()>& work) { std::thread(work).join(); }
};

TEST_F(ThreadedLoading, ReadsEachObjectOnceAndActivatesOneThatIsAskedForAtOnce)
{
    const std::vector<int32_t> ids = WriteRing(4);
    // Loaded by the main thread up front, so the loader has to find this one instead of reading it
    // again.
    const Parcel* early = PPtr<Parcel>(ids[3]);
    int threadedCount = 0;
    Parcel::onAfterThreadedLoad = [&](Parcel& parcel) {
        ++threadedCount;
        // Following the reference on the loader brings in ids[2], which the request below leaves
        // out.
        EXPECT_TRUE(InstanceIDToObjectThreadSafe(parcel.next.GetInstanceID()));
        EXPECT_EQ(InstanceIDToObjectThreadSafe(parcel.GetInstanceID()), &parcel);
    };
    RunOnLoader([&] {
        manager.LoadObjectsThreaded(std::vector{ids[0], 0, ids[1], ids[3], ids[0]}, ActivationQueue::Incremental);
    });
    // The ring's four less the early one; the zero ID and the repeated ids[0] add nothing.
    EXPECT_EQ(threadedCount, 3);
    EXPECT_FALSE(FindObject(ids[1]));
    EXPECT_TRUE(IsInstanceIDAvailable(ids[1]));

    const Parcel* asked = PPtr<Parcel>(ids[1]);
    ASSERT_TRUE(asked);
    // A budget of 0 still activates one object per call: first ids[0], then ids[2], as ids[1] left
    // the queue when it was asked for.
    manager.IntegrateThreadedObjects(0);
    EXPECT_TRUE(FindObject(ids[0]));
    EXPECT_FALSE(FindObject(ids[2]));
    manager.IntegrateThreadedObjects(0);
    EXPECT_TRUE(FindObject(ids[2]));
    EXPECT_FALSE(manager.HasObjectsToActivate());

    EXPECT_THAT(asked->awakenings, ElementsAre(kThreadedLoad));
    EXPECT_THAT(early->awakenings, ElementsAre(LoadMode::FromDisk));
    EXPECT_EQ(asked->readCount + early->readCount, 2);
}

TEST_F(ThreadedLoading, StopsActivatingAtAnObjectThatIsStillBeingRead)
{
    const std::vector<int32_t> ids = WriteRing(2);
    std::binary_semaphore isReading(0), mayGoOn(0);
    Parcel::onAfterThreadedLoad = [&](Parcel& parcel) {
        if (parcel.GetInstanceID() == ids[0]) {
            // Has ids[1] read to its end while ids[0] is still held in this callback.
            InstanceIDToObjectThreadSafe(ids[1]);
            isReading.release();
            mayGoOn.acquire();
        }
    };
    // Declared after the semaphores, so that its joining destructor runs while they exist. The
    // checks before the release are EXPECTs: an early return would leave that join waiting
    // forever.
    const std::jthread loader([&] { manager.LoadObjectsThreaded(ids, ActivationQueue::Incremental); });
    isReading.acquire();

    manager.IntegrateThreadedObjects(1000);
    EXPECT_FALSE(FindObject(ids[0]) || FindObject(ids[1]));
    EXPECT_FALSE(manager.ActivateFromQueue(ids[0]));
    EXPECT_THAT(log.Take(), ElementsAre(HasSubstr("Internal thread activation error.")));

    mayGoOn.release();
    // The loader may still be busy with ids[0] here, so the check below relies on this call
    // waiting for it.
    manager.IntegrateAllThreadedObjects();
    EXPECT_TRUE(FindObject(ids[0]) && FindObject(ids[1]));
}

TEST_F(ThreadedLoading, NamesAnObjectThatTakesLongToActivate)
{
    const std::vector<int32_t> ids = WriteRing(1);
    RunOnLoader([&] { manager.LoadObjectsThreaded(ids, ActivationQueue::Incremental); });
    Parcel::onAfterLoad = [](Parcel&) { std::this_thread::sleep_for(std::chrono::milliseconds(35)); };
    testing::internal::CaptureStdout();
    manager.IntegrateThreadedObjects(0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                MatchesRegex("Long thread activation time .[0-9]+ ms. for object Link .Parcel.\n"));
}

TEST_F(ThreadedLoading, NeverMakesASecondCopyWhileTheMainThreadAsksToo)
{
    const std::vector<int32_t> ids = WriteRing(300);
    std::binary_semaphore hasBegun(0);
    Parcel::onAfterThreadedLoad = [&](Parcel& parcel) {
        // Only one object may release: a second release could push the binary semaphore past its
        // maximum of 1.
        if (parcel.GetInstanceID() == ids[0])
            hasBegun.release();
    };
    std::jthread loader([&] {
        for (const int32_t instanceID : ids)
            manager.LoadObjectsThreaded({&instanceID, 1}, ActivationQueue::Incremental);
    });
    hasBegun.acquire();
    // The main thread asks for every other object while the loader works through all of them; the
    // rest arrive by integration.
    for (size_t i = 0; i < ids.size(); i += 2) {
        EXPECT_TRUE(InstanceIDToObject(ids[i]));
        manager.IntegrateThreadedObjects(0);
    }
    loader.join();
    manager.IntegrateAllThreadedObjects();

    const std::vector<Parcel*> parcels = FindObjectsOfType<Parcel>();
    EXPECT_EQ(parcels.size(), ids.size());
    EXPECT_THAT(parcels, Each(Pointee(testing::Field(&Parcel::awakenings, SizeIs(1)))));
}

TEST_F(ThreadedLoading, CutsAPreallocatedSceneLooseFromItsFileButNotItsAssets)
{
    DataFile& scene = game.AddFile("scene", FileKind::Scene);
    const StoredGameObject root = scene.AddGameObject("Root");
    root.AddChild("Child");
    const StoredObject& asset = AddParcel(game.AddFile("assets"), "Asset");
    AddParcel(scene, "User").Set("next", asset);
    WriteGame();

    std::vector<int32_t> pathIDs = manager.GetAllFileIDs("scene");
    // Keeps Root and what was added after it, and drops the objects with lower IDs that the scene
    // file also holds.
    std::erase_if(pathIDs, [&](int32_t pathID) { return pathID < root.object.reference.pathID; });
    RunOnLoader([&] {
        EXPECT_TRUE(
            manager.LoadFileCompletelyThreaded("scene", pathIDs, ActivationQueue::Deferred, FileBinding::Preallocated));
        EXPECT_FALSE(manager.LoadFileCompletelyThreaded("none", ActivationQueue::Deferred, FileBinding::Persistent));
    });
    // However large the budget, timed integration leaves the deferred queue alone; only the full
    // integration activates it.
    manager.IntegrateThreadedObjects(1000);
    EXPECT_FALSE(FindTransformByPath("Root"));
    manager.IntegrateAllThreadedObjects();

    const Transform* child = FindTransformByPath("/Root/Child");
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->IsPersistent() || manager.BelongsToFile(child->GetInstanceID()));
    EXPECT_EQ(FindObjectsOfType<Transform>().size(), 2u);
    EXPECT_TRUE(FindObjectsOfType<Parcel>().at(0)->next->IsPersistent());
}

TEST_F(ThreadedLoading, FreesWhatWasNeverActivated)
{
    game.AddFile("prefab").AddGameObject("Root").AddChild("Child");
    WriteGame();
    RunOnLoader(
        [&] { manager.LoadFileCompletelyThreaded("prefab", ActivationQueue::Incremental, FileBinding::Preallocated); });
    // The leak checker sees to the rest.
    EXPECT_TRUE(manager.HasObjectsToActivate());
}

} // namespace
} // namespace Vorna
