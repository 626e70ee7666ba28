#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/List.h"

#include <memory>
#include <mutex>
#include <string>

namespace Vorna {

class AudioClip;
class AudioListener;
class AudioSource;
class GrowingDownload;

/// Owns the sound kit's system for the whole run (a program that runs no class initialisation, such as one that
/// writes game data, starts no kit), its master and "ignore" groups, the listener volume and the pause,
/// and drives every playing source and every listener once a frame and once a fixed step. Without a system (the kit
/// failed to start) every operation does nothing and the game runs silent. Main thread, but for the sound creation
/// of clips read on the loader thread, which keeps the error text under a lock.
class AudioManager final : public GlobalGameManager {
    VORNA_CLASS(AudioManager, GlobalGameManager)

public:
    explicit AudioManager(ObjectCreation creation);
    ~AudioManager() override;

    static void InitializeClass();
    static void CleanupClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;

    /// Starts the kit; false, with the error logged, on the first step that fails.
    bool Init();
    AudioKit::System* GetSystem() const { return m_System.get(); }

    /// The listener volume of scripts. Without a system nothing is stored.
    void SetVolume(float volume);
    float GetVolume() const { return m_AppliedVolume; }
    void SetPause(bool pause);
    bool GetPause() const { return m_IsPaused; }
    float GetDopplerFactor() const { return m_DopplerFactor; }

    void SetChannelGroup(AudioKit::Channel channel, bool ignoreListenerVolume);
    AudioKit::Sound CreateSoundFromMemory(const uint8_t* data, uint32_t size, bool is3D, bool hardware,
                                          AudioKit::SoundType type, AudioKit::SoundFormat format, int32_t frequency,
                                          int32_t channels, bool stream);
    AudioKit::Sound CreateSoundFromWWW(GrowingDownload& download, bool is3D, AudioKit::SoundType type,
                                       AudioKit::SoundFormat format, int32_t frequency, int32_t channels);
    AudioKit::Sound CreateSoundFromMovie(AudioClip& clip, bool is3D);
    /// A paused channel from a free voice, or null.
    AudioKit::Channel PlaySound(AudioKit::Sound sound, bool paused);
    /// The reused channel handle, or null.
    AudioKit::Channel ReplaySound(AudioKit::Sound sound, AudioKit::Channel channel, bool paused);

    void AddPlayingSource(AudioSource& source);
    void RemovePlayingSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                               const Vector3f& forward);

    void Update();
    void FixedUpdate();

    std::string GetLastErrorText() const;
    AudioKit::Result GetLastErrorCode() const;

private:
    friend class AudioSource;
    void StoreError(AudioKit::Result result);
    /// Stores the error and logs the step's message with the kit's text; true when the call failed.
    bool FailInit(AudioKit::Result result, const char* message);

    float m_Volume = 1.0f;
    float m_AppliedVolume = 1.0f;
    float m_SpeedOfSound = 347.0f;
    float m_DopplerFactor = 1.0f;
    bool m_IsPaused = false;
    List<AudioSource> m_PlayingSources;
    List<AudioSource> m_PausedSources;
    List<AudioListener> m_Listeners;
    std::unique_ptr<AudioKit::System> m_System;
    AudioKit::ChannelGroup m_MasterGroup;
    AudioKit::ChannelGroup m_IgnoreGroup;
    mutable std::mutex m_ErrorLock;
    std::string m_LastErrorText;
    AudioKit::Result m_LastErrorCode = AudioKit::Result::Ok;
};

/// The gain of a 3D channel at `distance`: the rolloff of the volume, then held at most at `maxVolume` and at least
/// at `minVolume` (so a minimum above the maximum wins).
float ComputeRolloffGain(float distance, float volume, float minVolume, float maxVolume, float rolloffFactor);

/// Null during start-up and shutdown.
inline AudioManager* GetAudioManager()
{
    return FindManager<AudioManager>();
}

} // namespace Vorna
