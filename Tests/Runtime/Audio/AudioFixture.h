/*
 * Gives audio tests an engine in which time and mixing advance only by request, so results don't
 * depend on how fast the machine runs. Helpers make clips and sources, Frame moves the clock,
 * updates the audio manager and returns the mix, and Left and Right measure how strong one
 * frequency is in it. The clock is shared by all fixtures and is set again for each test.
 */
#pragma once

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Sound/FakeDownload.h"
#include "Tests/Support/Sound/SoundFixtures.h"

namespace Vorna {

/// An engine whose audio manager mixes only when the test renders, with a clock that the test advances.
class AudioFixture : public EngineFixture {
protected:
    static constexpr int32_t kRate = 44100;

    AudioFixture()
    {
        s_RealTime = 10;
        // A lambda without captures can read the time because it is a static member. The update
        // that follows makes the time manager start from 10 instead of the real time.
        GetTimeManager().SetRealClock([] { return s_RealTime; });
        GetTimeManager().Update();
    }

    /// A clip of a tone, decompressed, 2D unless asked.
    AudioClip& MakeToneClip(float frequency, float seconds = 1, bool is3D = false)
    {
        const std::vector<uint8_t> wave = MakeWaveFile(MakeTone(frequency, kRate, 1, seconds), kRate, 1);
        AudioClip& clip = MakeObject<AudioClip>();
        clip.InitWithData(wave.data(), wave.size(), is3D, true, false, AudioKit::SoundType::Wav,
                          AudioKit::SoundFormat::Pcm16);
        return clip;
    }

    AudioSource& MakeSource(AudioClip* clip, const Vector3f& position = Vector3f::kZero)
    {
        GameObject& gameObject = MakeGameObject<Transform>("Speaker");
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        AudioSource& source = AttachComponent<AudioSource>(gameObject);
        // Nothing sounds until the test calls Play.
        source.SetPlayOnAwake(false);
        source.SetAudioClip(clip);
        return source;
    }

    /// One frame of `seconds`, its audio update, and the mix of that time.
    std::vector<float> Frame(float seconds = 0.1f)
    {
        // The clock must move before the time manager reads it, and the sources must be updated
        // before the mix, or the mix would lag a frame behind the changes.
        s_RealTime += seconds;
        GetTimeManager().Update();
        audio.Update();
        return RenderSeconds(*audio.GetSystem(), seconds);
    }

    static float Left(const std::vector<float>& mix, float frequency)
    {
        // The mix is interleaved stereo: channel 0 of 2 here, channel 1 for Right.
        return ToneAmplitude(mix, 0, 2, frequency, kRate);
    }
    static float Right(const std::vector<float>& mix, float frequency)
    {
        return ToneAmplitude(mix, 1, 2, frequency, kRate);
    }

    static inline double s_RealTime = 0;
    LogCapture log;
    // Initialized after the base class has started the engine, on which it relies for a manager to
    // exist.
    AudioManager& audio = *GetAudioManager();
};

} // namespace Vorna
