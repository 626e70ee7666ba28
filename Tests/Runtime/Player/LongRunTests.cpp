#include "Tests/Runtime/Player/EngineStartUp.h"

#include "Runtime/Application/Levels.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Persistence/AsyncLoading.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Player/LevelLoading.h"

#include <gmock/gmock.h>
#include <malloc.h>
#include <thread>

namespace Vorna {
namespace {

constexpr int32_t kLevelChanges = 200;
constexpr int32_t kInstantiations = 100'000;
/// Rounds that run before memory is first measured, so that pools and caches have reached their size.
constexpr int32_t kWarmUpLevelChanges = 20;
constexpr int32_t kWarmUpInstantiations = 1'000;
/// What the heap may grow by over all the rounds after the warm-up: less than a kilobyte for each level change.
constexpr size_t kHeapSlack = 128 * 1024;

size_t GetHeapInUse()
{
    return mallinfo2().uordblks;
}

/// A game of two levels, each with a hierarchy of a few objects, played in a long run.
class LongRun : public EngineStartUp {
protected:
    LongRun()
    {
        for (const char* name : {"Track", "Pit"}) {
            const StoredGameObject car = game.AddLevel(name).AddGameObject("Car", {.position = {1, 2, 3}});
            car.AddChild("Wheel").AddChild("Lamp").AddComponent(ClassID::Light).Set("m_Range", 5);
            car.AddChild("Seat");
        }
        EXPECT_EQ(Start(), "");
        PlayerLoadFirstLevel();
    }

    /// As the player changes levels when a script asks; every other change loads on the loader thread.
    static void ChangeLevel(int32_t change)
    {
        if (change % 2 == 0) {
            GetPlayerLevelState().pending = LevelRequest{.index = 1, .path = "level0"};
            PerformPendingLevelLoad();
            return;
        }
        const AsyncOperationPtr load = LoadLevelAsync("level1", "", 2, false);
        for (; !load->IsDone(); std::this_thread::yield())
            GetPreloadManager().UpdatePreloading();
    }
};

TEST_F(LongRun, LevelChangesLeaveMemoryAndTheObjectCountFlat)
{
    for (int32_t change = 0; change < kWarmUpLevelChanges; ++change)
        ChangeLevel(change);
    const size_t objectCount = GetLoadedObjectCount();
    const size_t heap = GetHeapInUse();

    for (int32_t change = kWarmUpLevelChanges; change < kLevelChanges; ++change) {
        ChangeLevel(change);
        ASSERT_EQ(FindObjectsOfType<GameObject>().size(), 4u) << "after change " << change;
    }
    EXPECT_EQ(GetLoadedObjectCount(), objectCount);
    EXPECT_LE(GetHeapInUse(), heap + kHeapSlack);
}

TEST_F(LongRun, InstantiationsAndDestructionsLeaveMemoryAndTheObjectCountFlat)
{
    ChangeLevel(0);
    GameObject& car =
        *FindObjectsOfType<GameObject>().front()->QueryComponent<Transform>()->GetRoot().GetGameObjectPtr();
    const auto instantiateAndDestroy = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            DestroyObject(InstantiateObject(car, {0, 0, static_cast<float>(i)}, {}));
    };
    instantiateAndDestroy(kWarmUpInstantiations);
    const size_t objectCount = GetLoadedObjectCount();
    const size_t heap = GetHeapInUse();

    instantiateAndDestroy(kInstantiations - kWarmUpInstantiations);
    EXPECT_EQ(GetLoadedObjectCount(), objectCount);
    EXPECT_LE(GetHeapInUse(), heap + kHeapSlack);
}

} // namespace
} // namespace Vorna
