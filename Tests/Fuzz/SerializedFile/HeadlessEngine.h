#pragma once

#include "Platform/System/FileSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Tests/Support/Engine/EngineFixture.h"

namespace Vorna {

/// All that objects of any class need in order to be loaded, over a data folder: by default one that holds nothing.
/// The built-in resources are read from the data folder, as the player reads them.
class HeadlessEngine {
    static bool PrepareDevice()
    {
        return InitializeGfxDevice({.mode = GfxDeviceMode::Batch}, {.null = CreateNullGfxDevice},
                                   [](std::string_view) {});
    }

    struct Process {
        explicit Process(std::string_view dataFolder)
        {
            [[maybe_unused]] static const bool isPrepared = PrepareDevice();
            SetBasePath(dataFolder);
        }
    };

public:
    explicit HeadlessEngine(std::string_view dataFolder = "/dev/null") : m_Process(dataFolder)
    {
        m_Manager.SetPathAlias(kBuiltinResourcesName, PathToAbsolutePath(kBuiltinResourcesPath));
    }

private:
    Process m_Process;
    PlayerPersistentManager m_Manager;
    ScopedEngine m_Engine;
};

} // namespace Vorna
