#pragma once

#include "Platform/System/FileSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Runtime/Persistence/SerializedFile.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <functional>
#include <initializer_list>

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

/// Loads a fuzzer's input into a fresh headless engine as that thread loads it, runs `play` on what was loaded and
/// unloads it. The main thread loads assets; the loader thread loads a scene, whose objects are then integrated.
inline void PlayInput(std::span<const uint8_t* const> blocks, int32_t length, ReadingThread thread,
                      const std::function<void()>& play)
{
    constexpr std::string_view kName = "input";
    const HeadlessEngine engine;
    PersistentManager& manager = GetPersistentManager();
    manager.LoadMemoryStream(kName, blocks, length);
    if (thread == ReadingThread::Main) {
        manager.LoadFileCompletely(kName);
    } else {
        manager.LoadFileCompletelyThreaded(kName, ActivationQueue::Deferred, FileBinding::Preallocated);
        manager.IntegrateAllThreadedObjects();
    }
    play();
    manager.UnloadStream(kName);
}

/// Plays the input as the main thread loads it, or else as each of `threads` does in turn. An input that is no
/// serialized file ends before an engine starts.
inline void PlayInputAsLevel(std::span<const uint8_t> input, const std::function<void()>& play,
                             std::initializer_list<ReadingThread> threads = {ReadingThread::Main})
{
    if (!SerializedFile::Open(std::make_unique<SpanCacher>(input)))
        return;
    const std::vector<const uint8_t*> blocks = MemoryBlockCacher::BlocksOf(input);
    for (const ReadingThread thread : threads)
        PlayInput(blocks, static_cast<int32_t>(input.size()), thread, play);
}

} // namespace Vorna
