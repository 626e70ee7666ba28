/*
 * Times one update of the audio manager while a hundred looping sources circle a moving listener.
 * All sources share one generated clip, and each timed call moves every source and the listener
 * before it updates the manager, so the cost of setting positions is part of the figure. The
 * result is in microseconds, or empty if there is no sound system or no timing.
 */
#include "Benchmarks/Timing.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ClipCallbacks.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/SoundConfig.h"
#include "Tests/Support/TemporaryFolder.h"

#include <cmath>

namespace Vorna {
namespace {

constexpr int32_t kSourceCount = 100;

// One second of a 16-bit mono sine. At 0.1 radians a sample and 22,050 samples a second the tone
// is about 351 Hz, with a peak of 8000 out of 32767.
AudioClip& MakeLoopClip()
{
    constexpr int32_t kRate = 22050;
    std::vector<uint8_t> samples(kRate * 2);
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        const auto value = static_cast<int16_t>(8000 * std::sin(0.1 * double(i)));
        // A wave file stores the low byte first: the value -2, which is 0xFFFE, becomes FE and
        // then FF.
        samples[i * 2] = static_cast<uint8_t>(value);
        samples[i * 2 + 1] = static_cast<uint8_t>(uint16_t(value) >> 8);
    }
    const std::vector<uint8_t> wave = WrapInWave(samples, 1, kRate, 16);
    AudioClip& clip = MakeObject<AudioClip>();
    clip.InitWithData(wave.data(), wave.size(), true, true, false, AudioKit::SoundType::Wav,
                      AudioKit::SoundFormat::Pcm16);
    return clip;
}

} // namespace

Figure MeasureAudio()
{
    // No device, as on a machine without a sound card: the silent output mixes in real time.
    const TemporaryFolder config;
    WriteSoundConfig(config.GetPath());
    // Must be set before the engine is constructed below, so that the engine starts with this
    // configuration. Destruction runs in reverse, so the engine is gone before the variable and
    // the folder are.
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", config.GetPath());
    const ScopedEngine engine;
    AudioManager& audio = *GetAudioManager();
    if (!audio.GetSystem())
        return std::nullopt;

    AudioClip& clip = MakeLoopClip();
    std::vector<Transform*> sources;
    for (int32_t i = 0; i < kSourceCount; ++i) {
        GameObject& gameObject = MakeGameObject<Transform>("Source");
        AudioSource& source = AttachComponent<AudioSource>(gameObject);
        source.SetAudioClip(&clip);
        source.SetLoop(true);
        source.Play();
        sources.push_back(gameObject.QueryComponent<Transform>());
    }
    GameObject& head = MakeGameObject<Transform>("Listener");
    AttachComponent<AudioListener>(head);
    Transform& listener = *head.QueryComponent<Transform>();

    float time = 0;
    const Figure nanoseconds = TimeCall([&] {
        time += 0.016f;
        for (int32_t i = 0; i < kSourceCount; ++i) {
            // A step of 0.0628 over 100 sources makes 6.28 radians, one full circle of radius 20.
            // Heights rise from 0 to 9.9, and each call turns the ring by 0.016 radians.
            const float angle = time + 0.0628f * float(i);
            sources[i]->SetPosition({20 * std::cos(angle), 0.1f * float(i), 20 * std::sin(angle)});
        }
        listener.SetPosition({std::sin(time), 0, std::cos(time)});
        audio.Update();
    });
    return nanoseconds ? std::optional(*nanoseconds / 1000) : std::nullopt;
}

} // namespace Vorna
