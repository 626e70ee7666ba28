#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

/// The sound kit: one system, sounds, channels that play them, and channel groups that scale channels. Every
/// operation answers a `Result`; a channel whose sound has ended, or a released sound, answers `InvalidHandle`.
/// Handles are small values that carry a generation, so a stale one is refused, never mistaken for a new one.
/// Positions are in the engine's left-handed space. The calls come from any one thread at a time; the kit's own
/// stream thread calls the file and PCM callbacks, and `System::Update` calls the rolloff callback.
namespace Vorna::AudioKit {

enum class Result : int32_t {
    Ok = 0,
    FileCouldNotSeek = 20,
    FileEndOfFile = 22,
    InvalidHandle = 36,
    InvalidParameter = 37,
    NotReady = 56,
    Unsupported = 80,
    // Codes of our own beyond the callers' set, for failures of the machine below.
    Initialization = 90,
    OutputFailed = 91,
    BadFormat = 92,
    OutOfVoices = 93,
    OutOfMemory = 94,
};

/// The text of a result code, for log lines.
const char* GetErrorText(Result result);

/// Bits of a sound's or a channel's mode.
enum ModeBits : uint32_t {
    kLoopOff = 0x1,
    kLoopNormal = 0x2,
    k2D = 0x8,
    k3D = 0x10,
    kHardware = 0x20,
    kSoftware = 0x40,
    kCreateStream = 0x80,
    kOpenUser = 0x400,
    kOpenMemory = 0x800,
    kOpenRaw = 0x1000,
    kMpegSearch = 0x8000,
    kIgnoreTags = 0x2000000,
    kCustomRolloff = 0x4000000,
};

enum class SoundType : int32_t { Unknown = 0, OggVorbis = 14, Raw = 16, Wav = 20 };
enum class SoundFormat : int32_t { None = 0, Pcm8 = 1, Pcm16 = 2 };
enum class TimeUnit : uint32_t { Milliseconds = 1, Samples = 2, RawBytes = 8 };

enum class OutputType : int32_t {
    Default = 0,
    /// Mixes in real time and discards the mix: clips end and positions move, nothing is heard.
    NoSound = 2,
    /// Mixes only when `System::Render` is called; for tests that listen to the mix.
    Rendered = 100,
};

class System;

/// From now on, the no-sound output of a system mixes only when `System::Render` is called: for tests that listen to
/// what the engine plays where there is no sound card.
void SetSilentOutputRendered(bool rendered);

/// Plays one sound. Null (default) until the kit hands one out.
class Channel {
public:
    Channel() = default;
    explicit operator bool() const { return m_System != nullptr; }
    bool operator==(const Channel&) const = default;

    Result IsPlaying(bool& playing) const;
    Result GetPaused(bool& paused) const;
    Result SetPaused(bool paused) const;
    Result Stop() const;
    Result SetVolume(float volume) const;
    Result SetFrequency(float hertz) const;
    Result SetMode(uint32_t mode) const;
    Result GetMode(uint32_t& mode) const;
    Result SetPosition(uint32_t position, TimeUnit unit) const;
    Result GetPosition(uint32_t& position, TimeUnit unit) const;
    Result SetChannelGroup(class ChannelGroup group) const;
    Result Set3DAttributes(const Vector3f& position, const Vector3f& velocity) const;
    Result SetUserData(uintptr_t word) const;
    Result GetUserData(uintptr_t& word) const;

private:
    friend class System;
    Channel(System* system, uint32_t handle) : m_System(system), m_Handle(handle) {}
    System* m_System = nullptr;
    uint32_t m_Handle = 0;
};

/// Decoded samples, or a stream that decodes while it plays. A stream plays on one channel at a time.
class Sound {
public:
    Sound() = default;
    explicit operator bool() const { return m_System != nullptr; }
    bool operator==(const Sound&) const = default;

    Result SetMode(uint32_t mode) const;
    Result GetDefaults(float& frequency) const;
    Result GetFormat(int32_t& channels, int32_t& bits) const;
    Result GetLength(uint32_t& length, TimeUnit unit) const;
    Result SetUserData(void* data) const;
    Result GetUserData(void*& data) const;
    Result Release() const;

private:
    friend class System;
    Sound(System* system, uint32_t handle) : m_System(system), m_Handle(handle) {}
    System* m_System = nullptr;
    uint32_t m_Handle = 0;
};

/// A gain factor over the channels in it. The master group holds every channel that is put in no other.
class ChannelGroup {
public:
    ChannelGroup() = default;
    explicit operator bool() const { return m_System != nullptr; }
    bool operator==(const ChannelGroup&) const = default;

    Result SetVolume(float volume) const;

private:
    friend class System;
    friend class Channel;
    ChannelGroup(System* system, uint32_t index) : m_System(system), m_Index(index) {}
    System* m_System = nullptr;
    uint32_t m_Index = 0;
};

/// The four calls through which a stream reads a file that is not in memory. `handle` and `userData` are what `open`
/// gave out.
struct FileCallbacks {
    Result (*open)(const void* name, int unicode, uint32_t* fileSize, void** handle, void** userData) = nullptr;
    Result (*close)(void* handle, void* userData) = nullptr;
    Result (*read)(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void* userData) = nullptr;
    Result (*seek)(void* handle, uint32_t position, void* userData) = nullptr;
};

/// Fills `data` with `length` bytes of the sound's PCM; `NotReady` when they have not arrived yet.
using PcmReadCallback = Result (*)(Sound sound, void* data, uint32_t length);

/// What `System::CreateSound` needs besides the data and the mode.
struct CreateSoundInfo {
    int32_t size = 112;
    uint32_t length = 0; ///< Bytes of data in memory; for a user sound, its length in bytes (~0u: unknown).
    int32_t channelCount = 0;
    int32_t defaultFrequency = 0;
    SoundFormat format = SoundFormat::None;
    uint32_t decodeBufferSize = 0; ///< Bytes of PCM a stream decodes at once; 0 for the kit's own.
    void* userData = nullptr;
    SoundType suggestedType = SoundType::Unknown;
    FileCallbacks file;
    PcmReadCallback pcmRead = nullptr;
};

/// Called with type 0 when the list of output devices changes.
using SystemCallback = Result (*)(System* system, int32_t type, void* data1, void* data2);
/// The gain of a 3D channel at a distance, in place of the built-in rolloff.
using RolloffCallback = float (*)(Channel channel, float distance);

inline constexpr int32_t kFreeChannel = -1;
inline constexpr int32_t kReuseChannel = -2;

class SystemState;

/// The mixer over the output device. Made by `Create`, ended by `Release` or its destructor.
class System {
public:
    static Result Create(std::unique_ptr<System>& system);
    ~System();

    Result GetDriverCount(int32_t& count);
    Result SetOutput(OutputType output);
    /// Driver 0 opens the default device again and moves every sound and channel onto it.
    Result SetDriver(int32_t driver);
    Result Init(int32_t maxChannels, uint32_t flags);
    Result SetStreamBufferSize(uint32_t size, TimeUnit unit);
    Result SetCallback(SystemCallback callback);
    Result Set3DRolloffCallback(RolloffCallback callback);
    Result CreateChannelGroup(const char* name, ChannelGroup& group);
    Result GetMasterChannelGroup(ChannelGroup& group);
    Result Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result Set3DListenerAttributes(int32_t listener, const Vector3f& position, const Vector3f& velocity,
                                   const Vector3f& forward, const Vector3f& up);
    /// Once a frame: 3D gains, finished channels, device changes.
    Result Update();
    /// Ends every sound and channel and closes the device.
    Result Release();
    /// `data` is the memory for `kOpenMemory` (copied unless streamed: then it must outlive the sound), or the name
    /// handed to the file callbacks.
    Result CreateSound(const void* data, uint32_t mode, const CreateSoundInfo* info, Sound& sound);
    /// `channelIndex` is `kFreeChannel`, or `kReuseChannel` with `channel` holding the handle to keep.
    Result PlaySound(int32_t channelIndex, Sound sound, bool paused, Channel& channel);

    /// With `OutputType::Rendered`: mixes the next frames into `stereo`, interleaved 32-bit float.
    Result Render(std::span<float> stereo);
    /// The mixing rate of the device, in hertz.
    int32_t GetOutputRate() const;

private:
    friend class Channel;
    friend class Sound;
    friend class ChannelGroup;
    System();
    std::unique_ptr<SystemState> m_State;
};

} // namespace Vorna::AudioKit
