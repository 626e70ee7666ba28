/*
 * Drives the loader thread with scripted operations and real level loads and checks their order,
 * locking, callbacks and shutdown. An operation runs on the loader thread and is then finished on
 * the main thread, whether by updates, by Stop or by taking a ScopedPreloadLock. Where a test
 * needs an operation to be under way, a semaphore holds the main thread until it has begun, so the
 * result does not depend on timing.
 */
#include "Runtime/Persistence/AsyncLoading.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Persistence/SceneLoading.h"
#include "Runtime/Threads/Semaphore.h"
#include "Tests/Runtime/Persistence/StoredScenes.h"

#include <thread>

namespace Vorna {
namespace {

using testing::ElementsAre;

class ScriptedOperation final : public PreloadOperation {
public:
    ScriptedOperation(std::function<void()> run, std::function<void()> finish) : m_Run(run), m_Finish(finish) {}

private:
    void Run() override { m_Run(); }
    bool NeedsMainThread() const override { return true; }
    std::string GetDisplayName() const override { return "Scripted"; }
    // Done is marked after the callback, so IsDone stays false while m_Finish runs.
    void FinishOnMainThread() override
    {
        m_Finish();
        MarkDone();
    }

    std::function<void()> m_Run;
    std::function<void()> m_Finish;
};

class LoaderThread : public StoredScenes {
protected:
    // The loader may start the operation before this returns. The functions can capture a test's
    // locals by reference, so the test has to see the operation through before it ends.
    AsyncOperationPtr Queue(std::function<void()> run, std::function<void()> finish = [] {})
    {
        OperationPtr<PreloadOperation> operation(new ScriptedOperation(run, finish));
        loader.AddToQueue(*operation);
        return operation;
    }

    /// Notes "called" and "cleaned".
    void Await(AsyncOperation& operation, Object& waiter)
    {
        operation.SetFinishCallback(
            [](Object*, void* test) { static_cast<LoaderThread*>(test)->events.emplace_back("called"); }, &waiter, this,
            [](void* test) { static_cast<LoaderThread*>(test)->events.emplace_back("cleaned"); });
    }

    PreloadManager& loader = GetPreloadManager();
    // Filled from either thread without a lock of its own, so read it when no operation can be
    // writing to it.
    std::vector<std::string> events;
};

TEST_F(LoaderThread, RunsOperationsByPriorityThenArrivalAndNoneWhileLocked)
{
    StartGame();
    {
        // Holding the lock while queueing also lets all the priorities be set before the first
        // operation starts.
        const ScopedPreloadLock loaderIsIdle;
        for (const auto& [name, priority] : {std::pair{"low", 0}, {"first", 5}, {"second", 5}}) {
            const auto run = [this, name] { events.emplace_back(IsMainThread() ? "wrong thread" : name); };
            Queue(run, [] { EXPECT_TRUE(IsMainThread()); })->SetPriority(priority);
        }
        loader.UpdatePreloading();
        EXPECT_TRUE(loader.IsLoadingOrQueued());
        EXPECT_THAT(events, ElementsAre());
    }
    FinishLoading();
    EXPECT_THAT(events, ElementsAre("first", "second", "low"));
}

TEST_F(LoaderThread, CallsBackOnlyAWaiterThatStillExistsButAlwaysCleansUp)
{
    StartGame();
    Await(*Queue([] {}), MakeGameObject());
    GameObject& doomed = MakeGameObject();
    Await(*Queue([] {}), doomed);
    // Finishing takes the main thread, so this waiter is gone before its operation can finish, and
    // only the cleanup is noted for it.
    DestroyObject(&doomed);
    FinishLoading();
    EXPECT_THAT(events, ElementsAre("called", "cleaned", "cleaned"));
}

TEST_F(LoaderThread, StoppingFinishesThePresentOperationAndDropsTheRest)
{
    StartGame();
    Semaphore hasBegun;
    // Its main-thread part takes the lock, as a script that unloads a bundle in Awake does.
    const AsyncOperationPtr present = Queue([&] { hasBegun.Signal(); }, [] { const ScopedPreloadLock nested; });
    // Without this wait the operation might still be queued when Stop is called, and be dropped
    // with the other.
    hasBegun.Wait();
    const AsyncOperationPtr dropped = UnloadUnusedAssetsAsync();
    Await(*present, MakeGameObject());
    Await(*dropped, MakeGameObject());

    loader.Stop();
    EXPECT_TRUE(present->IsDone());
    // A dropped operation is not marked done, although its cleanup has run.
    EXPECT_FALSE(dropped->IsDone() || loader.IsLoadingOrQueued());
    EXPECT_THAT(events, ElementsAre("called", "cleaned", "cleaned"));
}

TEST_F(LoaderThread, AnObjectThatWakesInASynchronousLoadCanWaitForARunningOne)
{
    const StoredObject& background = AddParcel(assets, "background");
    AddParcel(secondLevel, "waiter");
    StartGame();
    Semaphore hasBegun, mayRead;
    const AsyncOperationPtr running = Queue([&] {
        hasBegun.Signal();
        // Held here until the main thread is inside its own load, so that the two loads overlap.
        mayRead.Wait();
        manager.LoadObjectsThreaded(std::vector{GetID(background)}, ActivationQueue::Incremental);
    });
    hasBegun.Wait();

    Parcel::onAfterLoad = [&](Parcel& parcel) {
        // The background parcel wakes through this callback too, while the lock below is being
        // taken.
        if (parcel.GetName() != "waiter")
            return;
        mayRead.Signal();
        // Taking the lock waits for the running operation, which has to read its object through
        // the manager. The main thread must let go of the manager's mutex meanwhile, or each would
        // wait for the other; afterwards it holds the mutex again, as another thread confirms.
        const ScopedPreloadLock asWhenABundleIsUnloaded;
        EXPECT_TRUE(running->IsDone());
        std::thread([&] { EXPECT_TRUE(manager.GetMutex().IsLocked()); }).join();
    };
    LoadSceneAdditive("level0");
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre("background", "waiter"));
}

TEST_F(LoaderThread, ALevelsAssetsArriveWithinTheBudgetPreloadsFirstAndItsSceneLast)
{
    AddCarrier(secondLevel, "Carrier", AddParcel(assets, "a").Set("next", AddParcel(assets, "b")));
    game.AddToPreload(1, AddParcel(assets, "preloaded"));
    StartGame();
    Parcel::onAfterLoad = [&](Parcel& parcel) {
        EXPECT_THAT(parcel.awakenings, ElementsAre(LoadMode::FromDisk | LoadMode::Threaded));
        EXPECT_THAT(GetNames(ClassID::GameObject), ElementsAre());
        events.push_back(parcel.GetName());
        // Each activation uses up twice the budget, so one update gets through a single object at
        // most.
        Thread::Sleep(2 * loader.GetActivationBudget());
    };

    const AsyncOperationPtr load = LoadLevelAsync("level0", assets.GetName(), 1, false);
    for (; !load->IsDone(); std::this_thread::yield()) {
        EXPECT_THAT(load->GetProgress(), testing::AnyOf(0, 0.9f));
        const size_t before = events.size();
        loader.UpdatePreloading();
        EXPECT_LE(events.size(), before + 1);
    }
    EXPECT_EQ(load->GetProgress(), 1);
    EXPECT_THAT(events, ElementsAre("preloaded", testing::AnyOf("a", "b"), testing::AnyOf("a", "b")));
    // Nothing refers to the preloaded parcel, so it is gone by now, while the carrier holds a and
    // a holds b.
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre("a", "b"));
    EXPECT_FALSE(manager.IsStreamLoaded("level0"));
}

TEST_F(LoaderThread, ASynchronousLoadSeesARunningOneThroughFirst)
{
    AddCarrier(secondLevel, "Second", AddParcel(assets, "a"));
    StartGame();
    Semaphore hasBegun;
    // Signals once the asset is read, while the main thread is still waiting and has activated
    // nothing.
    Parcel::onAfterThreadedLoad = [&](Parcel&) { hasBegun.Signal(); };
    const AsyncOperationPtr load = LoadLevelAsync("level0", assets.GetName(), 1, true);
    hasBegun.Wait();

    // Taking the lock completes the load on this thread, the scene's objects included.
    const ScopedPreloadLock loaderIsIdle;
    EXPECT_TRUE(load->IsDone());
    EXPECT_THAT(GetNames(ClassID::GameObject), ElementsAre("Second"));
}

} // namespace
} // namespace Vorna
