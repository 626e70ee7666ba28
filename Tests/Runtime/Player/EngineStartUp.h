#pragma once

#include "Platform/System/FileSystem.h"
#include "Runtime/Diagnostics/ProfilerHistory.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Persistence/SceneLoading.h"
#include "Runtime/Player/EngineLifetime.h"
#include "Runtime/Player/GlobalManagers.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Settings/PlayerPrefs.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/SoundConfig.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/DataBuilder/GameData.h"

#include <optional>
#include <string>

#include <gmock/gmock.h>

namespace Vorna {

/// The engine started as the player starts it, over a game that a test writes into a folder of its own. At the end it
/// cleans up, and no object nor logged message may be left.
class EngineStartUp : public testing::Test {
protected:
    EngineStartUp()
    {
        SetBasePath(folder / "Racer_Data");
        WriteSoundConfig(folder / "config");
        InitializeEngineNoGraphics();
    }

    ~EngineStartUp() override
    {
        GetPreloadManager().Stop();
        CleanupEngine();
        PlayerPrefs::Close();
        DestroyProfilerHistory();
        DestroyProfiler();
        EXPECT_EQ(GetLoadedObjectCount(), 0u);
        EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
    }

    /// Writes the game, and starts graphics and the global managers on a recording device. The first error, or empty.
    std::string Start()
    {
        EXPECT_TRUE(game.Write(GetBasePath()));
        const std::string error = PreloadGlobalManagers(kMainDataName);
        device.emplace();
        InitializeEngineGraphics();
        return error.empty() ? PlayerLoadGlobalManagers(kMainDataName) : error;
    }

    void StoreInPlaceOf(ClassID manager, ClassID other)
    {
        const int32_t pathID = game.GetManager(manager).reference.pathID;
        mainData.Remove(game.GetManager(manager));
        mainData.Add(other, pathID);
    }

    LogCapture log;
    TemporaryFolder folder;
    ScopedEnvironment preferences{"XDG_CONFIG_HOME", folder / "config"};
    PlayerPersistentManager files;
    std::optional<ScopedRecordingDevice> device;
    GameData game;
    DataFile& mainData = game.AddLevel("Menu");
};

} // namespace Vorna
