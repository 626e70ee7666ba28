/*
 * Starts the engine over a game written to a temporary folder, then checks what startup takes from
 * the data and how it fails. Start() returns the first error as text, or an empty string, so each
 * failure test damages the data or the state beforehand and compares that text.
 */
#include "Tests/Runtime/Player/EngineStartUp.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Persistence/AsyncLoading.h"
#include "Runtime/Settings/QualitySettings.h"

#include <gmock/gmock.h>
#include <thread>

namespace Vorna {
namespace {

TEST_F(EngineStartUp, RunsAGameFromItsDataFolderAndLeavesNothingBehind)
{
    game.GetManager(ClassID::TimeManager).Set("Fixed Timestep", 0.5f);
    mainData.AddGameObject("Title").AddChild("Text");
    game.AddLevel("Track").AddGameObject("Car");
    // Written and closed before the start, so that the engine finds the saved quality level as if
    // from an earlier run.
    PlayerPrefs::Open("YourCompanyName", "Racer_Data");
    PlayerPrefs::SetInt(QualitySettings::kPreferenceName, 0);
    PlayerPrefs::Close();

    ASSERT_EQ(Start(), "");
    InitializeEngineGraphics();
    EXPECT_EQ(GetTimeManager().GetFixedDeltaTime(), 0.5f);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1) << "from the remembered level, Fastest";

    // A value that no step here asks for, so the 1 below shows that loading the scene applies the
    // quality level again.
    Texture::SetMasterTextureLimit(3);
    LoadScene(kMainDataName, AfterLoad::KeepAssets);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    ASSERT_EQ(FindObjectsOfType<GameObject>().size(), 2u);
    EXPECT_GT(FindObjectsOfType<GameObject>()[0]->GetInstanceID(), 10000);

    const AsyncOperationPtr load = LoadLevelAsync("level0", "", 1, false);
    for (; !load->IsDone(); std::this_thread::yield())
        GetPreloadManager().UpdatePreloading();
    // The load isn't additive: Title and Text are gone, and only Car is left.
    ASSERT_EQ(FindObjectsOfType<GameObject>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<GameObject>()[0]->GetName(), "Car");
}

TEST_F(EngineStartUp, MakesAManagerThatTheFileLacks)
{
    // The TextAsset takes over the path ID, and as it is no manager the engine makes its own,
    // which belongs to no file.
    StoreInPlaceOf(ClassID::TimeManager, ClassID::TextAsset);
    ASSERT_EQ(Start(), "");
    EXPECT_FALSE(GetTimeManager().IsPersistent());
}

TEST_F(EngineStartUp, StopsAtAPreloadedManagerOfTheWrongClass)
{
    StoreInPlaceOf(ClassID::InputManager, ClassID::TagManager);
    // Preloading stops here, so slot 1 stays empty and the later managers are never loaded.
    EXPECT_EQ(Start(), "Could not preload global game manager #1");
    EXPECT_EQ(GetManagerFromContext(1), nullptr);
    EXPECT_EQ(FindManager<QualitySettings>(), nullptr);
}

TEST_F(EngineStartUp, StopsAtAnyOtherManagerOfTheWrongClass)
{
    // This manager isn't among the preloaded ones, so the error comes from the second step,
    // PlayerLoadGlobalManagers.
    StoreInPlaceOf(ClassID::TimeManager, ClassID::TagManager);
    EXPECT_EQ(Start(), "Could not load global game manager #7\n");
}

TEST_F(EngineStartUp, RefusesTwoManagersOfOneClass)
{
    // Exists before the start, so the one in the file becomes the second.
    CreateGameManager(ClassID::TimeManager);
    EXPECT_EQ(Start(), "PlayerLoadGlobalManagers:  Too many instances of TimeManager\n");
}

} // namespace
} // namespace Vorna
