/*
 * Starts the sound kit, makes sounds and channels for clips and sources, and drives listeners and
 * sources. Sources and listeners are linked through a node of their own, so moving between the
 * playing and paused lists only relinks them. Failed kit calls leave their text and code under a
 * lock, and the sound and channel makers then return null handles. Rolloff runs the other way: the
 * kit calls back with a channel, whose user data leads to the source that plays it.
 */
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ClipCallbacks.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Utilities/Log.h"

#include <cstdio>

namespace Vorna {
namespace {

using AudioKit::Result;

constexpr int32_t kChannelCount = 100;
constexpr uint32_t kStreamBufferBytes = 64000;
constexpr uint32_t kDownloadDecodeBytes = 0x4000;
constexpr uint32_t kMovieDecodeBytes = 0x1000;
constexpr int32_t kDeviceListChanged = 0;

// The constructor starts the kit only while this is set, so class initialisation has to come
// before the manager is created.
bool gIsClassInitialized = false;

Result OnDeviceChanged(AudioKit::System* system, int32_t type, void*, void*)
{
    if (type != kDeviceListChanged)
        return Result::Ok;
    int32_t drivers = 0;
    if (const Result result = system->GetDriverCount(drivers); result != Result::Ok)
        return result;
    // With no device left there is nothing to switch to, and this is not reported as an error.
    if (drivers == 0)
        return Result::Ok;
    // Driver 0 is chosen whenever the device list changes, whichever driver was in use before.
    const Result result = system->SetDriver(0);
    if (result != Result::Ok) {
        char message[256];
        std::snprintf(message, sizeof message, "FMOD failed to initialize default device...(%s)",
                      AudioKit::GetErrorText(result));
        LogMessage(message, LogMode::Error);
    }
    return result;
}

/// The gain of a 3D channel: the source's volume over the distance, held between its minimum and maximum volume.
float OnRolloff(AudioKit::Channel channel, float distance)
{
    // The user data is an `AudioSource` address, or a `OneShot` address with its lowest bit set,
    // as `Play` and `PlayOneShot` store it. Both objects are aligned, so that bit is free to be
    // the mark and is masked off before use. A channel without user data gets gain 0.
    uintptr_t word = 0;
    if (channel.GetUserData(word) != Result::Ok || word == 0)
        return 0;
    const AudioSource* source = (word & 1) != 0 ? reinterpret_cast<const OneShot*>(word & ~uintptr_t(1))->source
                                                : reinterpret_cast<const AudioSource*>(word);
    return ComputeRolloffGain(distance, source->GetVolume(), source->GetMinVolume(), source->GetMaxVolume(),
                              source->GetRolloffFactor());
}

} // namespace

float ComputeRolloffGain(float distance, float volume, float minVolume, float maxVolume, float rolloffFactor)
{
    float gain = 1;
    // At distance 1 the divisor is 1, whatever the factor. At distance 3 with factor 0.5 it is (3
    // - 1) * 0.5 + 1 = 2, so a volume of 0.8 gives a gain of 0.4. Closer than 1 the gain rises
    // above the volume: distance 0.6 with factor 2 gives 1 / 0.2 = 5 before the limits. Where the
    // divisor would be zero or less, the gain stays 1.
    const float d = (distance - 1) * rolloffFactor + 1;
    if (d > 0)
        gain = 1 / d;
    gain *= volume;
    if (gain > maxVolume)
        gain = maxVolume;
    if (minVolume > gain)
        gain = minVolume;
    return gain;
}

template <class Visitor> void AudioManager::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    // Only the settings are transferred; the volume set by scripts and the pause state are not.
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
}

VORNA_REGISTER_CLASS(AudioManager);

void AudioManager::InitializeClass()
{
    gIsClassInitialized = true;
}

void AudioManager::CleanupClass()
{
    gIsClassInitialized = false;
}

AudioManager::AudioManager(ObjectCreation creation) : Super(creation)
{
    if (gIsClassInitialized)
        Init();
}

AudioManager::~AudioManager()
{
    if (m_System) {
        // `Stop` unlinks the source from its list, which is what ends these loops. They run before
        // the system is released because `Stop` still calls into the source's channels.
        while (!m_PlayingSources.empty())
            m_PlayingSources.front().Stop();
        while (!m_PausedSources.empty())
            m_PausedSources.front().Stop();
        m_System->Release();
        m_System.reset();
    }
    // Sources and listeners can be linked even when there is no system, so the lists are emptied
    // in either case.
    m_PlayingSources.clear();
    m_PausedSources.clear();
    m_Listeners.clear();
    const std::lock_guard guard(m_ErrorLock);
    m_LastErrorText.clear();
}

bool AudioManager::FailInit(Result result, const char* message)
{
    // True means failure, so that calls chained with `||` stop at the first step that fails and
    // the later ones do not run.
    if (result == Result::Ok)
        return false;
    StoreError(result);
    LogMessage(std::string(message) + AudioKit::GetErrorText(result), LogMode::Error);
    return true;
}

bool AudioManager::Init()
{
    std::unique_ptr<AudioKit::System> system;
    if (FailInit(AudioKit::System::Create(system), "FMOD failed to initialize ... "))
        return false;
    m_System = std::move(system);
    int32_t drivers = 0;
    m_System->GetDriverCount(drivers);
    // A machine without a sound device gets the silent output, chosen before `Init`, so that
    // start-up can go on.
    if (drivers == 0 &&
        FailInit(m_System->SetOutput(AudioKit::OutputType::NoSound), "FMOD failed to initialize nosound device... "))
        return false;
    if (FailInit(m_System->Init(kChannelCount, 0), "FMOD failed to initialize ... ") ||
        FailInit(m_System->SetStreamBufferSize(kStreamBufferBytes, AudioKit::TimeUnit::RawBytes),
                 "FMOD failed to initialize ... ") ||
        FailInit(m_System->SetCallback(OnDeviceChanged), "FMOD failed to setup system callbacks ... ") ||
        FailInit(m_System->Set3DRolloffCallback(OnRolloff), "FMOD failed to setup channel callbacks ... "))
        return false;
    // Channels are sorted into these two groups by `SetChannelGroup`; `SetVolume` changes only the
    // master group.
    if (FailInit(m_System->CreateChannelGroup("ignore", m_IgnoreGroup), "FMOD failed to setup channel groups ... ") ||
        FailInit(m_System->GetMasterChannelGroup(m_MasterGroup), "FMOD failed to setup channel groups ... "))
        return false;
    return true;
}

void AudioManager::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    if (!m_System)
        return;
    // The stored setting becomes the starting listener volume, replacing whatever a script had set
    // before the load.
    m_AppliedVolume = m_Volume;
    m_MasterGroup.SetVolume(m_Volume);
    m_System->Set3DSettings(m_DopplerFactor, 1, 1);
}

void AudioManager::StoreError(Result result)
{
    const std::lock_guard guard(m_ErrorLock);
    m_LastErrorText = AudioKit::GetErrorText(result);
    m_LastErrorCode = result;
}

std::string AudioManager::GetLastErrorText() const
{
    const std::lock_guard guard(m_ErrorLock);
    // The text is copied while the lock is held, so the caller's string cannot change when another
    // thread stores an error.
    return m_LastErrorText;
}

AudioKit::Result AudioManager::GetLastErrorCode() const
{
    const std::lock_guard guard(m_ErrorLock);
    return m_LastErrorCode;
}

void AudioManager::SetVolume(float volume)
{
    if (!m_System)
        return;
    // `m_Volume` is left alone, so a script's change does not alter the setting that is
    // transferred.
    m_AppliedVolume = volume;
    m_MasterGroup.SetVolume(volume);
}

void AudioManager::SetPause(bool pause)
{
    m_IsPaused = pause;
    if (pause) {
        for (auto it = m_PlayingSources.begin(); it != m_PlayingSources.end();) {
            // The iterator moves on first, because joining the paused list takes the source's node
            // out of this one.
            AudioSource& source = *it++;
            // A source that a script had already paused stays in the playing list, so lifting the
            // global pause does not start it.
            if (!source.IsPlayingNotPaused())
                continue;
            source.Pause();
            m_PausedSources.push_back(source.m_Node);
        }
    } else {
        // `Play` moves each source back into the playing list.
        for (auto it = m_PausedSources.begin(); it != m_PausedSources.end();)
            (*it++).Play();
    }
}

void AudioManager::SetChannelGroup(AudioKit::Channel channel, bool ignoreListenerVolume)
{
    // Callers may pass a null channel, as a source does when it changes its group while it has no
    // main channel.
    if (!m_System || !channel)
        return;
    channel.SetChannelGroup(ignoreListenerVolume ? m_IgnoreGroup : m_MasterGroup);
}

AudioKit::Sound AudioManager::CreateSoundFromMemory(const uint8_t* data, uint32_t size, bool is3D, bool hardware,
                                                    AudioKit::SoundType type, AudioKit::SoundFormat format,
                                                    int32_t frequency, int32_t channels, bool stream)
{
    if (!m_System)
        return {};
    uint32_t mode = AudioKit::kLoopNormal | (is3D ? AudioKit::k3D : AudioKit::k2D) |
                    (hardware ? AudioKit::kHardware : AudioKit::kSoftware) | AudioKit::kOpenMemory |
                    AudioKit::kMpegSearch | AudioKit::kCustomRolloff;
    // Raw data has no header to describe it, so the kit relies on the format, channel count and
    // frequency given below.
    if (type == AudioKit::SoundType::Raw)
        mode |= AudioKit::kOpenRaw;
    if (stream)
        mode |= AudioKit::kCreateStream;
    AudioKit::CreateSoundInfo info;
    info.length = size;
    info.channelCount = channels;
    info.defaultFrequency = frequency;
    info.format = format;
    info.suggestedType = type;
    AudioKit::Sound sound;
    if (const Result result = m_System->CreateSound(data, mode, &info, sound); result != Result::Ok) {
        StoreError(result);
        return {};
    }
    // The sound itself does not loop. A source turns looping on for its main channel only, so
    // one-shots of the same sound end by themselves.
    sound.SetMode(AudioKit::kLoopOff);
    return sound;
}

AudioKit::Sound AudioManager::CreateSoundFromWWW(GrowingDownload& download, bool is3D, AudioKit::SoundType type,
                                                 AudioKit::SoundFormat format, int32_t frequency, int32_t channels)
{
    if (!m_System)
        return {};
    // A download is opened as a stream, because its bytes may still be arriving.
    uint32_t mode = AudioKit::kLoopNormal | AudioKit::kSoftware | AudioKit::kCreateStream | AudioKit::kIgnoreTags |
                    AudioKit::kCustomRolloff | (is3D ? AudioKit::k3D : AudioKit::k2D);
    if (type == AudioKit::SoundType::Raw)
        mode |= AudioKit::kOpenRaw;
    AudioKit::CreateSoundInfo info;
    info.channelCount = channels;
    info.defaultFrequency = frequency;
    info.format = format;
    info.decodeBufferSize = kDownloadDecodeBytes;
    // The kit keeps this raw pointer, so the download must outlive the sound.
    info.userData = &download;
    info.suggestedType = type;
    // The kit reads through these callbacks instead of opening a file.
    info.file = GetDownloadFileCallbacks();
    AudioKit::Sound sound;
    if (const Result result = m_System->CreateSound(&download, mode, &info, sound); result != Result::Ok) {
        StoreError(result);
        return {};
    }
    sound.SetMode(AudioKit::kLoopOff);
    return sound;
}

AudioKit::Sound AudioManager::CreateSoundFromMovie(AudioClip& clip, bool is3D)
{
    if (!m_System)
        return {};
    // There is no data to open, hence the null source below: the kit asks `ReadMoviePcm` for
    // samples as it needs them.
    const uint32_t mode = AudioKit::kLoopNormal | AudioKit::kSoftware | AudioKit::kCreateStream | AudioKit::kOpenUser |
                          AudioKit::kIgnoreTags | AudioKit::kCustomRolloff | (is3D ? AudioKit::k3D : AudioKit::k2D);
    AudioKit::CreateSoundInfo info;
    info.length = GetMovieSoundLength(clip);
    info.channelCount = clip.GetChannelCount();
    info.defaultFrequency = clip.GetFrequency();
    // Movie sound is declared as 16-bit PCM, whatever format the clip itself reports.
    info.format = AudioKit::SoundFormat::Pcm16;
    info.decodeBufferSize = kMovieDecodeBytes;
    info.userData = &clip;
    info.pcmRead = ReadMoviePcm;
    AudioKit::Sound sound;
    if (const Result result = m_System->CreateSound(nullptr, mode, &info, sound); result != Result::Ok) {
        StoreError(result);
        return {};
    }
    // The kit holds the clip's raw pointer from here on, so the clip must outlive the sound.
    sound.SetUserData(&clip);
    sound.SetMode(AudioKit::kLoopOff);
    return sound;
}

AudioKit::Channel AudioManager::PlaySound(AudioKit::Sound sound, bool paused)
{
    if (!m_System)
        return {};
    AudioKit::Channel channel;
    if (const Result result = m_System->PlaySound(AudioKit::kFreeChannel, sound, paused, channel);
        result != Result::Ok) {
        StoreError(result);
        return {};
    }
    return channel;
}

AudioKit::Channel AudioManager::ReplaySound(AudioKit::Sound sound, AudioKit::Channel channel, bool paused)
{
    if (!m_System)
        return {};
    // The kit writes the handle of the new play into `channel`, a copy of the caller's. The caller
    // must keep the returned handle in place of its old one.
    if (const Result result = m_System->PlaySound(AudioKit::kReuseChannel, sound, paused, channel);
        result != Result::Ok) {
        StoreError(result);
        return {};
    }
    return channel;
}

void AudioManager::AddPlayingSource(AudioSource& source)
{
    // The source may already be linked here or in the paused list. It has one node, so it is in
    // one list at a time.
    m_PlayingSources.push_back(source.m_Node);
}

void AudioManager::RemovePlayingSource(AudioSource& source)
{
    // This takes the source out of whichever list holds it, playing or paused.
    source.m_Node.remove_from_list();
}

void AudioManager::AddListener(AudioListener& listener)
{
    m_Listeners.push_back(listener.m_Node);
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.m_Node.remove_from_list();
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                                         const Vector3f& forward)
{
    if (!m_System)
        return;
    // The kit takes forward before up, the reverse of this method's own parameters. Both are
    // vectors, so the compiler would not notice a swap.
    if (const Result result = m_System->Set3DListenerAttributes(0, position, velocity, forward, up);
        result != Result::Ok)
        StoreError(result);
}

void AudioManager::Update()
{
    VORNA_PROFILE("AudioManager.Update", Audio);
    if (!m_System)
        return;
    // A source may stop itself, and so leave the list, while it updates.
    for (auto it = m_Listeners.begin(); it != m_Listeners.end();)
        (*it++).Update();
    for (auto it = m_PlayingSources.begin(); it != m_PlayingSources.end();)
        (*it++).Update();
    // The kit is updated last, so that it works with the positions and volumes set in this frame.
    m_System->Update();
}

void AudioManager::FixedUpdate()
{
    if (!m_System)
        return;
    // Each object compares its own mode and ignores the step that is not its own. The kit is not
    // updated here; what is set now waits for the next `Update`.
    for (auto it = m_Listeners.begin(); it != m_Listeners.end();)
        (*it++).FixedUpdate();
    for (auto it = m_PlayingSources.begin(); it != m_PlayingSources.end();)
        (*it++).FixedUpdate();
}

} // namespace Vorna
