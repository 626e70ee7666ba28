#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"

namespace Vorna {
namespace {

constexpr std::string_view kName = "input";
constexpr int kFrames = 8;

double gRealTime = 0;

/// The frames of the player, short of scripts and physics.
void Play()
{
    TimeManager& time = GetTimeManager();
    time.SetRealClock([] { return gRealTime; });
    for (int frame = 0; frame < kFrames; ++frame) {
        gRealTime += 0.05;
        time.Update();
        ParticleEmitter::UpdateAllParticleSystems();
        Renderer::UpdateAllRenderers();
        GetRenderManager().RenderCameras();
        GetScene().ClearIntermediateRenderers();
    }
}

} // namespace
} // namespace Vorna

/// Loads the input as a level, then plays and draws it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    if (!SerializedFile::Open(std::make_unique<SpanCacher>(std::span(data, size))))
        return 0;

    const std::vector<const uint8_t*> blocks = MemoryBlockCacher::BlocksOf(std::span(data, size));
    const HeadlessEngine engine;
    PersistentManager& manager = GetPersistentManager();
    manager.LoadMemoryStream(kName, blocks, static_cast<int32_t>(size));
    manager.LoadFileCompletely(kName);
    Play();
    manager.UnloadStream(kName);
    return 0;
}
