#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"

namespace Vorna {
namespace {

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
    Vorna::PlayInputAsLevel(std::span(data, size), Vorna::Play);
    return 0;
}
