#pragma once

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/GrowingDownload.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Sound/SoundFixtures.h"

#include <atomic>
#include <mutex>

namespace Vorna {

/// A download that a test fills piece by piece.
class FakeDownload final : public GrowingDownload {
public:
    explicit FakeDownload(std::vector<uint8_t> whole) : m_Whole(std::move(whole)) {}

    void Retain() override { ++m_References; }
    void Release() override { --m_References; }
    void LockPartialData() override { m_Lock.lock(); }
    void UnlockPartialData() override { m_Lock.unlock(); }
    const uint8_t* GetPartialData() const override { return m_Whole.data(); }
    size_t GetPartialSize() const override { return m_Arrived; }
    float GetProgress() const override { return float(m_Arrived) / float(m_Whole.size()); }
    bool IsDone() const override { return m_Arrived == m_Whole.size(); }
    float GetETA() const override { return IsDone() ? 0.0f : 1.0f; }

    /// Lets `bytes` more arrive.
    void Arrive(size_t bytes)
    {
        const std::lock_guard guard(m_Lock);
        m_Arrived = std::min(m_Whole.size(), m_Arrived + bytes);
    }
    int GetReferences() const { return m_References; }

private:
    std::vector<uint8_t> m_Whole;
    std::atomic<size_t> m_Arrived = 0;
    std::mutex m_Lock;
    std::atomic<int> m_References = 0;
};

/// An engine whose audio manager mixes only when the test renders, with a clock that the test advances.
class AudioFixture : public EngineFixture {
protected:
    static constexpr int32_t kRate = 44100;

    AudioFixture()
    {
        s_RealTime = 10;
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
        source.SetPlayOnAwake(false);
        source.SetAudioClip(clip);
        return source;
    }

    /// One frame of `seconds`, its audio update, and the mix of that time.
    std::vector<float> Frame(float seconds = 0.1f)
    {
        s_RealTime += seconds;
        GetTimeManager().Update();
        audio.Update();
        return RenderSeconds(*audio.GetSystem(), seconds);
    }

    static float Left(const std::vector<float>& mix, float frequency)
    {
        return ToneAmplitude(mix, 0, 2, frequency, kRate);
    }
    static float Right(const std::vector<float>& mix, float frequency)
    {
        return ToneAmplitude(mix, 1, 2, frequency, kRate);
    }

    static inline double s_RealTime = 0;
    LogCapture log;
    AudioManager& audio = *GetAudioManager();
};

} // namespace Vorna
