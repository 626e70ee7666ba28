#pragma once

#include "Platform/System/FileSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Tests/Support/Engine/EngineFixture.h"

namespace Vorna {

/// All that objects of any class need in order to be loaded, over a data folder that holds nothing.
class HeadlessEngine {
    static bool PrepareProcess()
    {
        SetBasePath("/dev/null");
        return InitializeGfxDevice({.mode = GfxDeviceMode::Batch}, {.null = CreateNullGfxDevice},
                                   [](std::string_view) {});
    }

    struct Process {
        Process() { [[maybe_unused]] static const bool isPrepared = PrepareProcess(); }
    };

    Process m_Process;
    PlayerPersistentManager m_Manager;
    ScopedEngine m_Engine;
};

} // namespace Vorna
