/*
 * Declares a component that plays clips through kit channels and keeps its settings as plain
 * fields, which the inline getters return without asking the kit. The main sound has a single
 * channel member, while overlapping sounds have a record each in a vector. The private motion step
 * yields a position and a velocity, and the attribute step takes such a pair together with a
 * channel. Joining and leaving the manager follow the enabled and active state that `Behaviour`
 * tracks.
 */
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <memory>
#include <vector>

namespace Vorna {

class AudioClip;
class AudioSource;

/// One play of `PlayOneShot`. Its channel's user data is the record's address with bit 0 set.
struct OneShot {
    // A record holds pointers, so its address is even and bit 0 is free as a mark: 0x1000 is
    // stored as 0x1001. The bit must be cleared before the value is used as an address.
    AudioKit::Channel channel;
    AudioClip* clip = nullptr;
    float volumeScale = 1.0f;
    AudioSource* source = nullptr;
};

/// Plays an `AudioClip` at its GameObject's position: one main channel for `Play`, any number of one-shots. The
/// audio manager calls its updates while it is in the manager's playing list. Main thread only.
class AudioSource final : public Behaviour {
    VORNA_CLASS(AudioSource, Behaviour)

public:
    using VelocityUpdateMode = AudioListener::VelocityUpdateMode;

    ~AudioSource() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    // The base versions do the joining and leaving, so an override that kept the call to itself
    // would leave the source in the wrong list state.
    void ActivateComponent(ActivationMode mode) override;
    void DeactivateComponent(ActivationMode mode) override;
    void Update() override;
    void FixedUpdate() override;

    void Play();
    void Stop();
    void Pause();
    void PlayOneShot(AudioClip& clip, float volumeScale);
    bool IsPlaying() const;
    bool IsPlayingNotPaused() const;

    AudioClip* GetAudioClip() const;
    void SetAudioClip(AudioClip* clip);
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetMinVolume() const { return m_MinVolume; }
    void SetMinVolume(float volume);
    float GetMaxVolume() const { return m_MaxVolume; }
    void SetMaxVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    float GetRolloffFactor() const { return m_RolloffFactor; }
    void SetRolloffFactor(float factor);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool playOnAwake);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    float GetTime() const;
    void SetTime(float seconds);
    uint32_t GetTimeSamples() const;
    void SetTimeSamples(uint32_t samples);
    VelocityUpdateMode GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(VelocityUpdateMode mode) { m_VelocityUpdateMode = mode; }

    AudioKit::Channel GetChannel() const { return m_Channel; }
    // Counts the records still held, so a sound that has ended counts until its record is erased.
    size_t GetOneShotCount() const { return m_OneShots.size(); }

private:
    friend class AudioManager;
    void AddToManager() override;
    void RemoveFromManager() override;
    static void PlayOnAwake(Object* object, void* userData);
    void UpdateChannels();
    bool ApplyChannelAttributes(AudioKit::Channel channel, const OneShot* oneShot, const Vector3f& position,
                                const Vector3f& velocity);
    /// The world position and the velocity of this update; moves the last position.
    void ComputeMotion(Vector3f& position, Vector3f& velocity);
    void PauseChannels();

    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    float m_RolloffFactor = 0.1f;
    bool m_Loop = false;
    // Held by pointer because the channels' user data contains record addresses: the vector may
    // move its elements as it grows, but the records stay where they are.
    std::vector<std::unique_ptr<OneShot>> m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    AudioKit::Channel m_Channel;
    ListNode<AudioSource> m_Node{this};
    float m_MinVolume = 0.0f;
    float m_MaxVolume = 1.0f;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    VelocityUpdateMode m_VelocityUpdateMode = VelocityUpdateMode::Undecided;
    // Carried over between calls of `ComputeMotion`, which moves it, so a second call within one
    // update would start from the place the first had just stored.
    Vector3f m_LastPosition = Vector3f::kZero;
};

} // namespace Vorna
