/*
 * Turns stored bytes, a growing download or a movie's audio into sounds, and hands out channels
 * that play them. Loading or `InitWithData` fills the fields, then `CreateSound` builds either one
 * decompressed sample or the first of several streams, and `CreateChannel` plays it. Streams read
 * `m_AudioData` in place, so the sounds must be released before those bytes change. Clips with an
 * external source may have no sound at first, and `ReadyToPlay` tries again each time it is asked.
 * Movie audio passes through a byte queue with its own lock.
 */
#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ClipCallbacks.h"
#include "Runtime/Audio/GrowingDownload.h"
#include "Runtime/Audio/MovieAudioFeed.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Utilities/Endian.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

namespace Vorna {
namespace {

using AudioKit::SoundFormat;
using AudioKit::SoundType;

/// How an old clip's `m_Format` described its samples.
struct OldFormat {
    SoundFormat format;
    SoundType type;
    int32_t channels;
};
// Indexed by the number stored in old files, so the order must not change. Entry 0 also stands in
// for numbers out of range.
constexpr OldFormat kOldFormats[] = {
    {SoundFormat::None, SoundType::Unknown, 2}, {SoundFormat::Pcm8, SoundType::Raw, 1},
    {SoundFormat::Pcm16, SoundType::Raw, 1},    {SoundFormat::Pcm8, SoundType::Raw, 2},
    {SoundFormat::Pcm16, SoundType::Raw, 2},    {SoundFormat::Pcm16, SoundType::OggVorbis, 2},
};
// The last index of the table as well, which makes it the upper bound when an old format is
// checked.
constexpr int32_t kOldOggFormat = 5;
constexpr int32_t kCurrentVersion = 3;

// Shifting gives the same bytes on any CPU: 44100, which is 0xAC44, becomes 44 AC 00 00.
void PutLittle32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutLittle16(uint8_t* out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

} // namespace

// Copies the samples behind a 44-byte header and leaves them unconverted, so 16-bit ones must
// already be little-endian, as WAV files require. The sizes are 32-bit fields, which limits the
// samples to just under 4 GB.
std::vector<uint8_t> WrapInWave(std::span<const uint8_t> samples, int32_t channels, int32_t frequency, int32_t bits)
{
    constexpr size_t kHeaderSize = 44;
    std::vector<uint8_t> file(kHeaderSize + samples.size());
    uint8_t* header = file.data();
    const auto bytesPerSample = static_cast<uint32_t>(bits / 8);
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 1000 bytes of samples make a file of 1044 and a
    // value of 1036 here.
    PutLittle32(header + 4, static_cast<uint32_t>(file.size() - 8));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    // The format part is 16 bytes long, and the 1 that opens it marks uncompressed PCM.
    PutLittle32(header + 16, 16);
    PutLittle16(header + 20, 1);
    PutLittle16(header + 22, static_cast<uint16_t>(channels));
    PutLittle32(header + 24, static_cast<uint32_t>(frequency));
    // Bytes per second, then bytes per sample frame. Stereo at 44100 Hz and 16 bits gives 176400
    // and 4.
    PutLittle32(header + 28, static_cast<uint32_t>(frequency) * uint32_t(channels) * bytesPerSample);
    PutLittle16(header + 32, static_cast<uint16_t>(uint32_t(channels) * bytesPerSample));
    PutLittle16(header + 34, static_cast<uint16_t>(bits));
    std::memcpy(header + 36, "data", 4);
    PutLittle32(header + 40, static_cast<uint32_t>(samples.size()));
    // An empty span may hold a null pointer, which memcpy must not be given even for 0 bytes.
    if (!samples.empty())
        std::memcpy(file.data() + kHeaderSize, samples.data(), samples.size());
    return file;
}

// The order of the calls is the stored layout, so moving, adding or removing one needs a new
// version and a branch for the old one. The alignment after `m_3D` pads the single byte of the
// bool.
template <class Visitor> void AudioClip::Transfer(Visitor& transfer)
{
    transfer.SetVersion(kCurrentVersion);
    Super::Transfer(transfer);
    if (!transfer.IsCurrentVersion()) {
        TransferOldVersion(transfer);
        return;
    }
    transfer.Transfer(AsSInt32(m_Format), "m_Format");
    transfer.Transfer(AsSInt32(m_Type), "m_Type");
    transfer.Transfer(m_3D, "m_3D");
    transfer.Align();
    transfer.Transfer(m_AudioData, "m_AudioData", MetaFlags::Hidden);
    transfer.Align();
    transfer.Transfer(m_DecompressOnLoad, "m_DecompressOnLoad");
}

// Does nothing unless the visitor reads. Old clips are converted into today's fields: raw samples
// get a WAV header, while Ogg data stays as it is.
template <class Visitor> void AudioClip::TransferOldVersion(Visitor& transfer)
{
    if constexpr (Visitor::kIsReading) {
        int32_t oldFormat = 0;
        transfer.Transfer(oldFormat, "m_Format");
        // Keeps a damaged or unknown number from indexing past the table.
        if (oldFormat < 0 || oldFormat > kOldOggFormat)
            oldFormat = 0;
        const OldFormat& old = kOldFormats[oldFormat];
        m_Format = old.format;
        m_Type = old.type;
        m_Channels = old.channels;
        if (transfer.IsOldVersion(2))
            transfer.Transfer(m_Frequency, "m_Frequency");
        else
            transfer.Transfer(m_Frequency, "m_Freq");
        uint32_t size = 0;
        transfer.Transfer(size, "m_Size");
        TypelessBlock block;
        transfer.TransferTypeless(block, "audio data");
        // The smaller of the two stored sizes wins, and a negative block size counts as 0. A size
        // of 5000 with a block of 4096 gives 4096 bytes.
        m_AudioData.assign(std::min<size_t>(size, static_cast<size_t>(std::max(block.size, 0))), 0);
        transfer.TransferTypelessData(block, m_AudioData);
        // Only raw 16-bit samples need swapping: Ogg data is a byte stream with an order of its
        // own, and 8-bit samples are single bytes.
        if (transfer.IsByteSwapped() && m_Type != SoundType::OggVorbis && m_Format == SoundFormat::Pcm16)
            SwapEndianArray(m_AudioData.data(), 2, m_AudioData.size() / 2);
        transfer.Transfer(m_DecompressOnLoad, "m_DecompressOnLoad");
        // Uses the channel count from the table, so this must come before the Ogg header replaces
        // it.
        m_3D = m_Channels == 1;
        if (oldFormat == kOldOggFormat) {
            OggVorbisInfo info;
            if (info.Parse(m_AudioData.data(), m_AudioData.size()))
                m_Channels = info.channels;
            return;
        }
        // Raw samples play as a WAV file that says what they are: 8-bit clips keep their 8 bits.
        const int32_t bits = m_Format == SoundFormat::Pcm8 ? 8 : 16;
        m_AudioData = WrapInWave(m_AudioData, m_Channels, m_Frequency, bits);
        m_Type = SoundType::Wav;
        m_Format = bits == 8 ? SoundFormat::Pcm8 : SoundFormat::Pcm16;
    }
}

VORNA_REGISTER_CLASS(AudioClip);

AudioClip::AudioClip(ObjectCreation creation) : Super(creation) {}

// A download goes before a movie when both are given. The clip holds a reference to the download,
// which the destructor or `SetMoviePlayback` gives back, but takes none to the movie.
AudioClip::AudioClip(ObjectCreation creation, GrowingDownload* download, MovieAudioFeed* movie) : Super(creation)
{
    if (download) {
        download->Retain();
        m_Download = download;
        m_External = true;
        CreateSound();
    } else if (movie) {
        SetMoviePlayback(movie);
        CreateSound();
    }
}

// The sounds go first, because they were made from the download or the movie and may still read
// from it.
AudioClip::~AudioClip()
{
    ReleaseSounds();
    if (m_Download)
        m_Download->Release();
    if (m_MoviePlayback)
        m_MoviePlayback->DetachAudioClip();
}

// After a threaded load `OnAfterThreadedLoad` makes the sound, so making it here as well would
// only build it twice.
void AudioClip::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    if (!HasAny(mode, LoadMode::Threaded))
        CreateSound();
}

void AudioClip::OnAfterThreadedLoad()
{
    CreateSound();
}

// Counts the stored bytes, not the memory of the sounds made from them.
int AudioClip::GetMemorySize() const
{
    return static_cast<int>(m_AudioData.size());
}

// With streams, `m_Sound` is a copy of one instance's handle. It is therefore only cleared at the
// end, as releasing it too would release the same sound twice.
void AudioClip::ReleaseSounds()
{
    if (m_StreamInstances.empty()) {
        if (m_Sound)
            m_Sound.Release();
    } else {
        for (StreamInstance& instance : m_StreamInstances) {
            if (instance.channel)
                instance.channel.Stop();
            instance.sound.Release();
        }
        m_StreamInstances.clear();
    }
    m_Sound = {};
}

// Replaces the stored values with what the sound reports, since the data itself may say something
// else than the clip's fields.
void AudioClip::ReadFormatFromSound()
{
    m_Sound.GetFormat(m_Channels, m_BitsPerSample);
    float frequency = 0;
    m_Sound.GetDefaults(frequency);
    m_Frequency = static_cast<int32_t>(frequency);
}

// Each call makes a separate stream over the same `m_AudioData`. The vector must not be resized or
// refilled while one of them lives. A failure is logged here, so callers need not report it again.
AudioKit::Sound AudioClip::CreateStreamSound()
{
    AudioManager* manager = GetAudioManager();
    if (!manager)
        return {};
    const AudioKit::Sound sound =
        manager->CreateSoundFromMemory(m_AudioData.data(), static_cast<uint32_t>(m_AudioData.size()), m_3D, false,
                                       m_Type, m_Format, m_Frequency, m_Channels, true);
    if (!sound)
        LogError("Error loading audio (stream) data into FMOD (" + manager->GetLastErrorText() + ")");
    return sound;
}

// Starts by releasing the present sounds, so a failed call leaves the clip with none. Channels of
// running streams are stopped by this.
bool AudioClip::CreateSound()
{
    ReleaseSounds();
    AudioManager* manager = GetAudioManager();
    if (!manager)
        return false;
    if (m_External) {
        if (m_Download) {
            m_Sound = manager->CreateSoundFromWWW(*m_Download, m_3D, m_Type, m_Format, m_Frequency, m_Channels);
        } else if (m_MoviePlayback) {
            // Asked again at each attempt, as the movie may not have known them earlier. While
            // either is 0 no sound is made, and the state stays at `NoSound`.
            m_Frequency = m_MoviePlayback->GetAudioFrequency();
            m_Channels = m_MoviePlayback->GetAudioChannelCount();
            if (m_Frequency > 0 && m_Channels > 0)
                m_Sound = manager->CreateSoundFromMovie(*this, m_3D);
        }
        m_LoadState = m_Sound ? LoadState::SoundCreated : LoadState::NoSound;
        // Not logged, because a source that is not ready yet is normal and `ReadyToPlay` will try
        // again.
        if (!m_Sound)
            return false;
    } else {
        // A clip that was never filled has nothing to load, which is no error.
        if (m_AudioData.empty() && m_Frequency == 0 && m_Channels == 0)
            return false;
        // Small clips are always one sample. The test is the stored one, in unsigned 32-bit arithmetic.
        const auto size = static_cast<uint32_t>(m_AudioData.size());
        // Without wrapping, the test comes down to size < 180000. At 179999 it compares 2179989
        // with 2179999 and decompresses; at 180000 both sides are 2180000 and the clip is
        // streamed.
        m_Decompressed = m_DecompressOnLoad || 10 * (size + 20000) + size < size + 2000000;
        if (m_Decompressed) {
            m_Sound = manager->CreateSoundFromMemory(m_AudioData.data(), size, m_3D, false, m_Type, m_Format,
                                                     m_Frequency, m_Channels, false);
        } else {
            m_Sound = CreateStreamSound();
            if (!m_Sound) {
                m_StreamInstances.clear();
                return false;
            }
            // The first instance has no channel yet, which makes `CreateChannel` start it through
            // `ReplayStreamInstance`.
            m_StreamInstances.push_back({m_Sound, {}});
        }
    }
    if (!m_Sound) {
        LogError("Error loading audio data into FMOD");
        return false;
    }
    ReadFormatFromSound();
    return true;
}

// `data` must not point into `m_AudioData`, since a vector cannot be assigned from its own
// elements. The bytes are copied, so the caller may free them afterwards.
bool AudioClip::InitWithData(const uint8_t* data, size_t size, bool is3D, bool decompressOnLoad, bool external,
                             AudioKit::SoundType type, AudioKit::SoundFormat format)
{
    // A stream reads the old bytes until its sound is released.
    ReleaseSounds();
    m_AudioData.assign(data, data + size);
    m_3D = is3D;
    m_DecompressOnLoad = decompressOnLoad;
    m_External = external;
    m_Type = type;
    m_Format = format;
    return CreateSound();
}

// For external clips this is more than a question: until a sound exists, each call tries to make
// one. Once it exists the early return protects it, because `CreateSound` would release it and
// begin anew.
bool AudioClip::ReadyToPlay()
{
    if (!m_External)
        return static_cast<bool>(m_Sound);
    if (m_LoadState == LoadState::SoundCreated)
        return true;
    CreateSound();
    return m_LoadState == LoadState::SoundCreated;
}

// The audio manager must exist, which `CreateChannel` has checked. The old channel is passed along
// with the sound, and the instance keeps whichever channel comes back. An error text too long for
// the buffer is cut off.
AudioKit::Channel AudioClip::ReplayStreamInstance(StreamInstance& instance)
{
    AudioManager& manager = *GetAudioManager();
    instance.channel = manager.ReplaySound(instance.sound, instance.channel, true);
    if (!instance.channel) {
        char message[256];
        std::snprintf(message, sizeof message, "Error playing sound[%s]", manager.GetLastErrorText().c_str());
        LogError(message);
    }
    return instance.channel;
}

// A decompressed sample serves any number of channels, but a stream has one reading position, so
// each simultaneous playback needs its own instance. The instances are searched for a free one
// before another is made, and the list shrinks only when all sounds are released.
AudioKit::Channel AudioClip::CreateChannel()
{
    AudioManager* manager = GetAudioManager();
    if (!manager || !m_Sound)
        return {};
    if (m_StreamInstances.empty())
        return manager->PlaySound(m_Sound, true);
    for (StreamInstance& instance : m_StreamInstances) {
        // Keeps `m_Sound` on the instance being looked at, so that later queries such as the
        // length use a live stream.
        m_Sound = instance.sound;
        bool playing = false, paused = false;
        const AudioKit::Result playingResult =
            instance.channel ? instance.channel.IsPlaying(playing) : AudioKit::Result::InvalidHandle;
        const AudioKit::Result pausedResult =
            instance.channel ? instance.channel.GetPaused(paused) : AudioKit::Result::InvalidHandle;
        (void)playingResult;
        // True for an instance that never played and for one whose channel handle has become
        // invalid. Both are started again on their existing stream.
        if (!instance.channel || pausedResult != AudioKit::Result::Ok)
            return ReplayStreamInstance(instance);
        // A paused channel still belongs to whoever paused it. With one instance playing and
        // another paused, both are skipped and a third stream is made.
        if (playing || paused)
            continue;
        return instance.channel;
    }
    // Every instance plays: one more stream. Should it fail, the instances keep playing.
    const AudioKit::Sound sound = CreateStreamSound();
    if (!sound)
        return {};
    m_Sound = sound;
    const AudioKit::Channel channel = manager->PlaySound(sound, true);
    if (channel)
        m_StreamInstances.push_back({sound, channel});
    else
        sound.Release();
    return channel;
}

// Null only forgets the movie and leaves the other fields alone. Otherwise the clip drops its
// download, takes on the movie's format as raw 16-bit samples and goes back to `NoSound`, so that
// the next `ReadyToPlay` builds a fitting sound.
void AudioClip::SetMoviePlayback(MovieAudioFeed* movie)
{
    m_MoviePlayback = movie;
    if (!movie)
        return;
    m_External = true;
    if (m_Download) {
        m_Download->Release();
        m_Download = nullptr;
    }
    m_Channels = movie->GetAudioChannelCount();
    m_Frequency = movie->GetAudioFrequency();
    m_Format = SoundFormat::Pcm16;
    m_BitsPerSample = 16;
    m_Type = SoundType::Raw;
    m_LoadState = LoadState::NoSound;
}

// Takes all the bytes or none. On false the queue is unchanged and the caller still has the data
// to offer again later. The lock lets one thread fill the queue while another empties it.
bool AudioClip::QueueAudioData(const void* bytes, size_t size)
{
    const std::lock_guard guard(m_MovieQueueLock);
    if (m_MovieQueue.size() + size > kMaxQueuedBytes)
        return false;
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_MovieQueue.insert(m_MovieQueue.end(), first, first + size);
    return true;
}

// Hands out the oldest bytes first, and only if the whole amount is there; on false `buffer` is
// not written. With 10 bytes queued, reading 4 leaves 6, and then asking for 8 fails and still
// leaves 6.
bool AudioClip::ReadQueuedAudio(void* buffer, size_t size)
{
    const std::lock_guard guard(m_MovieQueueLock);
    if (m_MovieQueue.size() < size)
        return false;
    std::memcpy(buffer, m_MovieQueue.data(), size);
    m_MovieQueue.erase(m_MovieQueue.begin(), m_MovieQueue.begin() + static_cast<std::ptrdiff_t>(size));
    return true;
}

void AudioClip::ClearQueue()
{
    const std::lock_guard guard(m_MovieQueueLock);
    m_MovieQueue.clear();
}

// The number may be out of date as soon as the lock is released, so a later read can still fail or
// find more.
size_t AudioClip::GetQueuedBytes()
{
    const std::lock_guard guard(m_MovieQueueLock);
    return m_MovieQueue.size();
}

// A movie's duration goes before the sound's own length. Without either the result is 0, and 2500
// milliseconds give 2.5.
float AudioClip::GetLengthSec() const
{
    if (m_MoviePlayback)
        return static_cast<float>(m_MoviePlayback->GetMovieDuration());
    uint32_t milliseconds = 0;
    if (m_Sound && m_Sound.GetLength(milliseconds, AudioKit::TimeUnit::Milliseconds) == AudioKit::Result::Ok)
        return static_cast<float>(milliseconds) / 1000.0f;
    return 0;
}

uint32_t AudioClip::GetSampleCount() const
{
    if (m_MoviePlayback) {
        const double duration = m_MoviePlayback->GetMovieDuration();
        // Counts the samples of all channels: 2 seconds of stereo at 44100 Hz make 176400. A
        // negative duration gives 0, since converting a negative value to unsigned would be
        // undefined.
        return duration >= 0 ? static_cast<uint32_t>(m_Frequency * duration * m_Channels) : 0;
    }
    uint32_t samples = 0;
    if (m_Sound && m_Sound.GetLength(samples, AudioKit::TimeUnit::Samples) == AudioKit::Result::Ok)
        return samples;
    return 0;
}

} // namespace Vorna
