/*
 * Plays a clip on one main channel and any number of overlapping one-shots, and keeps their
 * volume, pitch and motion up to date. A play takes a paused channel from the clip, sets it up,
 * unpauses it and links the source into the manager's playing list, whose updates then refresh the
 * channels. Setters mostly store a value that the next update applies. `Stop` ends all channels
 * and unlinks the source. Play state and time go through the reproduction log, so that a replay
 * sees the recorded answers.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/MovieAudioFeed.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace Vorna {
namespace {

using AudioKit::Result;

// The earliest possible run of a delayed call.
constexpr float kPlayOnAwakeDelay = -10.0f;

Vector3f GetWorldPosition(const Component& component)
{
    const Transform* transform = component.QueryComponent<Transform>();
    return transform ? transform->GetPosition() : Vector3f::kZero;
}

uintptr_t OneShotWord(const OneShot& oneShot)
{
    // The set lowest bit tells the manager's rolloff callback that this is a `OneShot` and not an
    // `AudioSource`.
    return reinterpret_cast<uintptr_t>(&oneShot) | 1;
}

} // namespace

template <class Visitor> void AudioSource::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    // The two fields around this call differ in size: the bool is padded so that the floats after
    // it start aligned.
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_MinVolume, "m_MinVolume");
    transfer.Transfer(m_MaxVolume, "m_MaxVolume");
    transfer.Transfer(m_RolloffFactor, "m_RolloffFactor");
    transfer.Transfer(m_Loop, "Loop");
}

VORNA_REGISTER_CLASS(AudioSource);

AudioSource::~AudioSource()
{
    // The channels carry this source's address as user data, which the rolloff callback follows,
    // so they must end before the source does.
    Stop();
    m_Node.remove_from_list();
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip.Get();
}

void AudioSource::ActivateComponent(ActivationMode mode)
{
    Super::ActivateComponent(mode);
    // The first velocity is measured from here and not from the place where the source was last
    // active.
    m_LastPosition = GetWorldPosition(*this);
}

void AudioSource::DeactivateComponent(ActivationMode mode)
{
    // A source kept across a level load plays on.
    if (mode == ActivationMode::Internal)
        return;
    Super::DeactivateComponent(mode);
    Stop();
}

void AudioSource::AddToManager()
{
    // The sound does not start here but in a delayed call after the update, which checks the
    // conditions again.
    if (m_PlayOnAwake && IsWorldPlaying())
        ScheduleDelayedCall(PlayOnAwake, GetInstanceID(), kPlayOnAwakeDelay, nullptr, 0, nullptr,
                            DelayedCallMode::AfterUpdate);
}

void AudioSource::RemoveFromManager()
{
    Stop();
}

void AudioSource::PlayOnAwake(Object* object, void*)
{
    auto* source = static_cast<AudioSource*>(object);
    // Between scheduling and this call a script may have started the source, deactivated its
    // GameObject or cleared the flag.
    if (!IsWorldPlaying() || source->IsPlayingNotPaused())
        return;
    const GameObject* gameObject = source->GetGameObjectPtr();
    if (gameObject && gameObject->IsActive() && source->m_PlayOnAwake)
        source->Play();
}

void AudioSource::Play()
{
    AudioClip* clip = m_AudioClip.Get();
    // An external clip may not have its sound yet; the play is then dropped, not queued.
    if (!clip || !clip->ReadyToPlay())
        return;
    AudioManager* manager = GetAudioManager();
    if (!manager)
        return;
    // A paused channel resumes where it was. One that still plays, or whose handle is no longer
    // valid, is stopped and a new one starts from the beginning; `Stop` also ends the one-shots.
    if (m_Channel) {
        bool paused = false;
        if (m_Channel.GetPaused(paused) == Result::Ok && paused) {
            m_Channel.SetPaused(false);
            // One-shots that were paused with it resume with it.
            for (const auto& oneShot : m_OneShots)
                oneShot->channel.SetPaused(false);
            manager->AddPlayingSource(*this);
            return;
        }
        Stop();
    }
    // The channel arrives paused. Group, user data, volume and position are all set before it is
    // unpaused, so nothing is heard with the wrong settings.
    m_Channel = clip->CreateChannel();
    if (m_Channel) {
        manager->SetChannelGroup(m_Channel, m_IgnoreListenerVolume);
        // The plain address has its lowest bit clear, which marks the main channel for the rolloff
        // callback.
        m_Channel.SetUserData(reinterpret_cast<uintptr_t>(this));
        Vector3f position, velocity;
        ComputeMotion(position, velocity);
        ApplyChannelAttributes(m_Channel, nullptr, position, velocity);
        if (MovieAudioFeed* movie = clip->GetMoviePlayback())
            movie->SetAudioChannel(m_Channel);
        m_Channel.SetPaused(false);
    }
    // One-shots remain here only if there was no main channel before, since `Stop` clears them;
    // this resumes those that were paused.
    for (const auto& oneShot : m_OneShots)
        oneShot->channel.SetPaused(false);
    manager->AddPlayingSource(*this);
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = GetAudioManager();
    if (!manager)
        return;
    auto oneShot = std::make_unique<OneShot>();
    oneShot->channel = clip.CreateChannel();
    if (!oneShot->channel)
        return;
    manager->SetChannelGroup(oneShot->channel, m_IgnoreListenerVolume);
    // The word points at the heap object, so it stays valid when the pointer moves into the list
    // and when the list grows.
    oneShot->channel.SetUserData(OneShotWord(*oneShot));
    oneShot->clip = &clip;
    oneShot->volumeScale = volumeScale;
    oneShot->source = this;
    // Volume and pitch are set before the channel is heard, so that it does not start at full volume.
    const Vector3f position = GetWorldPosition(*this);
    // The velocity starts at zero and `ComputeMotion` is not called: it would move
    // `m_LastPosition`, and the next update would measure too little movement.
    ApplyChannelAttributes(oneShot->channel, oneShot.get(), position, Vector3f::kZero);
    oneShot->channel.SetPaused(false);
    m_OneShots.push_back(std::move(oneShot));
    manager->AddPlayingSource(*this);
}

void AudioSource::Stop()
{
    if (m_Channel)
        m_Channel.Stop();
    m_Channel = {};
    for (const auto& oneShot : m_OneShots)
        oneShot->channel.Stop();
    m_OneShots.clear();
    // Unlinking works for the playing and the paused list alike, and the manager's destructor
    // relies on it to empty both.
    m_Node.remove_from_list();
}

void AudioSource::Pause()
{
    // The source stays in its list; the manager moves it to the paused list itself when the pause
    // is global.
    if (m_Channel)
        m_Channel.SetPaused(true);
    for (const auto& oneShot : m_OneShots)
        oneShot->channel.SetPaused(true);
}

bool AudioSource::IsPlayingNotPaused() const
{
    // Only the main channel counts; a source with nothing but one-shots reports that it is not
    // playing.
    if (!m_Channel)
        return false;
    bool playing = false, paused = false;
    m_Channel.IsPlaying(playing);
    return playing && m_Channel.GetPaused(paused) == Result::Ok && !paused;
}

bool AudioSource::IsPlaying() const
{
    const bool playing = IsPlayingNotPaused();
    // While recording, the real state is written and returned. In a replay the recorded state is
    // returned instead; logs up to version 3 are not read for it. If the next entry has another
    // tag, the error is logged and the real state is used.
    if (std::ostream* const out = GetReproductionOutStream()) {
        *out << "Audio_IsPlaying " << (playing ? 1 : 0) << '\n';
        // Flushing each entry keeps it in the log even if the program ends abruptly afterwards.
        out->flush();
    } else if (std::istream* const in = GetReproductionInStream(); in && GetReproductionVersion() > 3) {
        if (ReadReproductionTag(*in, "Audio_IsPlaying"))
            return ReadReproductionInt(*in) != 0;
        LogError("Reading an audio source's play state, the reproduction log holds another entry");
    }
    return playing;
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Setting the same clip again does not interrupt it.
    if (m_AudioClip == clip)
        return;
    // Only the main channel stops. One-shots carry their own clip and play to their end.
    if (m_Channel)
        m_Channel.Stop();
    m_Channel = {};
    m_AudioClip = clip;
    SetDirty();
}

void AudioSource::SetVolume(float volume)
{
    // Values outside the range are cut, so 1.5 becomes 1. A playing channel takes the new volume
    // at its next update.
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    SetDirty();
}

void AudioSource::SetMinVolume(float volume)
{
    // The minimum is not compared with the maximum; where the two cross, the code that applies
    // them decides which wins.
    m_MinVolume = std::clamp(volume, 0.0f, 1.0f);
    SetDirty();
}

void AudioSource::SetMaxVolume(float volume)
{
    m_MaxVolume = std::clamp(volume, 0.0f, 1.0f);
    SetDirty();
}

void AudioSource::SetPitch(float pitch)
{
    // Unlike the volumes, the pitch is stored without limits.
    m_Pitch = pitch;
    SetDirty();
}

void AudioSource::SetRolloffFactor(float factor)
{
    m_RolloffFactor = factor;
    SetDirty();
}

void AudioSource::SetLoop(bool loop)
{
    // The main channel changes its loop mode at its next update; one-shots are not affected.
    m_Loop = loop;
    SetDirty();
}

void AudioSource::SetPlayOnAwake(bool playOnAwake)
{
    m_PlayOnAwake = playOnAwake;
    SetDirty();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    // This takes effect at once, on the main channel and on the one-shots. The flag is not
    // transferred, so nothing is marked dirty.
    m_IgnoreListenerVolume = ignore;
    AudioManager* manager = GetAudioManager();
    if (!manager)
        return;
    manager->SetChannelGroup(m_Channel, ignore);
    for (const auto& oneShot : m_OneShots)
        manager->SetChannelGroup(oneShot->channel, ignore);
}

float AudioSource::GetTime() const
{
    uint32_t milliseconds = 0;
    if (m_Channel)
        m_Channel.GetPosition(milliseconds, AudioKit::TimeUnit::Milliseconds);
    // A position of 1500 ms gives 1.5; without a channel the time is 0. Recording and replay work
    // as in `IsPlaying`.
    float seconds = static_cast<float>(milliseconds) / 1000.0f;
    if (std::ostream* const out = GetReproductionOutStream()) {
        *out << "Audio_Position ";
        WriteReproductionFloat(*out, seconds);
        *out << '\n';
        out->flush();
    } else if (std::istream* const in = GetReproductionInStream(); in && GetReproductionVersion() > 3) {
        if (ReadReproductionTag(*in, "Audio_Position"))
            return ReadReproductionFloat(*in);
        LogError("Reading an audio source's position, the reproduction log holds another entry");
    }
    return seconds;
}

void AudioSource::SetTime(float seconds)
{
    // The time is cut to whole milliseconds: 1.2345 s becomes 1234. Without a channel the call has
    // no effect, and the time is not kept for the next play.
    if (m_Channel)
        m_Channel.SetPosition(static_cast<uint32_t>(seconds * 1000), AudioKit::TimeUnit::Milliseconds);
}

uint32_t AudioSource::GetTimeSamples() const
{
    uint32_t samples = 0;
    if (m_Channel)
        m_Channel.GetPosition(samples, AudioKit::TimeUnit::Samples);
    return samples;
}

void AudioSource::SetTimeSamples(uint32_t samples)
{
    if (m_Channel)
        m_Channel.SetPosition(samples, AudioKit::TimeUnit::Samples);
}

void AudioSource::ComputeMotion(Vector3f& position, Vector3f& velocity)
{
    position = GetWorldPosition(*this);
    // A body's own velocity is used when there is one. Otherwise it is measured: 0.2 units in 0.1
    // s gives 0.2 * 10 = 2 units per second.
    if (const Rigidbody* body = QueryComponent<Rigidbody>())
        velocity = body->GetVelocity();
    else
        velocity = (position - m_LastPosition) * GetTimeManager().GetInvDeltaTime();
    // Because the position is stored here, a second call in the same update would measure no
    // movement.
    m_LastPosition = position;
}

bool AudioSource::ApplyChannelAttributes(AudioKit::Channel channel, const OneShot* oneShot, const Vector3f& position,
                                         const Vector3f& velocity)
{
    bool playing = false;
    // An invalid handle means the kit has given up the channel, and the caller must drop it.
    if (channel.IsPlaying(playing) == Result::InvalidHandle)
        return false;
    const AudioClip* clip = oneShot ? oneShot->clip : m_AudioClip.Get();
    // Pitch scales the clip's own rate: 44100 Hz at pitch 2 plays at 88200 Hz.
    if (clip)
        channel.SetFrequency(static_cast<float>(clip->GetFrequency()) * m_Pitch);
    // A source at 0.5 with a one-shot scale of 0.5 plays at 0.25, before the limits.
    float volume = m_Volume * (oneShot ? oneShot->volumeScale : 1.0f);
    if (clip && !clip->Is3D()) {
        // In 2D the maximum wins over the minimum; in 3D the rolloff gain holds both, the other way round.
        if (volume < m_MinVolume)
            volume = m_MinVolume;
        if (volume > m_MaxVolume)
            volume = m_MaxVolume;
    }
    channel.SetVolume(volume);
    // One-shots keep the mode of their sound, which the manager creates with looping off.
    if (!oneShot)
        channel.SetMode(m_Loop ? AudioKit::kLoopNormal : AudioKit::kLoopOff);
    channel.Set3DAttributes(position, velocity);
    return true;
}

void AudioSource::UpdateChannels()
{
    // The motion of this update, once for all channels.
    Vector3f position, velocity;
    ComputeMotion(position, velocity);
    // The index advances only past a one-shot that is kept. Erasing number 1 moves number 2 into
    // its place, and the next pass looks at the same index again.
    for (size_t i = 0; i < m_OneShots.size();) {
        OneShot& oneShot = *m_OneShots[i];
        bool playing = false;
        if (oneShot.channel.IsPlaying(playing) == Result::Ok && playing &&
            ApplyChannelAttributes(oneShot.channel, &oneShot, position, velocity)) {
            ++i;
            continue;
        }
        oneShot.channel.Stop();
        m_OneShots.erase(m_OneShots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (m_Channel) {
        bool paused = false;
        const Result result = m_Channel.GetPaused(paused);
        // A dropped handle lets the next `Play` start a new channel. A channel that is only paused
        // keeps its handle, and its attributes are not refreshed until it plays again.
        if (result == Result::InvalidHandle)
            m_Channel = {};
        else if (!paused)
            ApplyChannelAttributes(m_Channel, nullptr, position, velocity);
    }
}

void AudioSource::Update()
{
    // The mode is decided once and then kept, so a `Rigidbody` added later does not change it by
    // itself.
    if (m_VelocityUpdateMode == VelocityUpdateMode::Undecided)
        m_VelocityUpdateMode = DecideVelocityUpdateMode(*this);
    if (m_VelocityUpdateMode != VelocityUpdateMode::Dynamic)
        return;
    VORNA_PROFILE("AudioSource.Update", Audio);
    UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == VelocityUpdateMode::Undecided)
        m_VelocityUpdateMode = DecideVelocityUpdateMode(*this);
    if (m_VelocityUpdateMode == VelocityUpdateMode::Fixed)
        UpdateChannels();
}

} // namespace Vorna
