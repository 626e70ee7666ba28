/*
 * Plays sounds through OpenAL behind handles that are looked up on use and give InvalidHandle once
 * what they named is gone. CreateSound decodes a sample whole or keeps a stream's decoder;
 * PlaySound gives a free voice, with its OpenAL source, to a channel; a stream's voice is then fed
 * piece by piece by a thread or by Render. The state the threads share sits in SystemState under a
 * recursive lock, and OpenAL works on the context that is current on the calling thread. Init must
 * come before sounds are made or played. Update must be called regularly: it frees ended voices,
 * applies the rolloff and reports a lost device.
 */
#include "Platform/AudioKit/AudioKit.h"

#include "Platform/AudioKit/SoundDecoder.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Vorna::AudioKit {

// The texts are literals, so the caller frees nothing and may keep the pointer. A result without
// an entry in the table gets the general text at the end.
const char* GetErrorText(Result result)
{
    struct Entry {
        Result result;
        const char* text;
    };
    static constexpr Entry kTexts[] = {
        {Result::Ok, "No errors."},
        {Result::FileCouldNotSeek,
         "Couldn't perform seek operation. This is a limitation of the medium (ie netstreams) "
         "or the file format."},
        {Result::FileEndOfFile,
         "End of file unexpectedly reached while trying to read essential data (truncated data?)."},
        {Result::InvalidHandle, "An invalid object handle was used."},
        {Result::InvalidParameter, "An invalid parameter was passed to this function."},
        {Result::NotReady, "Operation could not be performed because specified sound is not ready."},
        {Result::Unsupported, "A command issued was not supported by this object. Possibly a plugin without certain "
                              "callbacks specified."},
        {Result::Initialization, "The sound system could not be set up."},
        {Result::OutputFailed, "The output device could not be opened."},
        {Result::BadFormat, "Unsupported file or audio format."},
        {Result::OutOfVoices, "Every channel is in use."},
        {Result::OutOfMemory, "Not enough memory or resources."},
    };
    for (const Entry& entry : kTexts)
        if (entry.result == result)
            return entry.text;
    return "Unknown error.";
}

namespace {

// Frames per second of the loopback mix. A real device picks its own rate, which GetOutputRate
// reads back.
constexpr int32_t kMixRate = 44100;
// Pieces a stream keeps queued. With the default 0x4000 bytes, a stereo piece has 4096 frames,
// about 93 ms at 44100 Hz, so four pieces last about 370 ms against the 10 ms between two rounds
// of the stream thread.
constexpr uint32_t kStreamBufferCount = 4;
constexpr uint32_t kDefaultDecodeBytes = 0x4000;
constexpr auto kStreamPeriod = std::chrono::milliseconds(10);
// Frames that Render mixes between two refills of the streams, about 23 ms at 44100 Hz. It has to
// stay below what a stream's queue holds, or the stream would run dry within one step.
constexpr uint32_t kRenderPiece = 1024;

/// Stereo mixes of sources with more channels than OpenAL plays: the share of each channel on the left, in the
/// channel order of Vorbis streams (front left, centre, front right, then the rear and side pairs, then the
/// low-frequency channel).
constexpr float kCentre = 0.7071f;
// The row is the channel count, the column the channel. Rows 0 to 2 are empty because
// ToPlayableChannels copies such sources unchanged; there is no row for more than eight channels.
constexpr std::array<std::array<float, 8>, 9> kLeftShare = {{
    {},
    {},
    {},
    {1, kCentre, 0},
    {1, 0, 1, 0},
    {1, kCentre, 0, 1, 0},
    {1, kCentre, 0, 1, 0, kCentre},
    {1, kCentre, 0, 1, 0, kCentre, kCentre},
    {1, kCentre, 0, 1, 0, 1, 0, kCentre},
}};

float RightShare(int32_t channels, int32_t channel)
{
    // Mirror of the left: every pair swaps, the centre and the low-frequency channel stay.
    const float left = kLeftShare[channels][channel];
    // The exact comparison works because the table holds this very constant. A left share of 1
    // gives 0 on the right and 0 gives 1, while the centre keeps 0.7071 instead of turning into
    // 0.2929.
    return left == kCentre ? kCentre : 1 - left;
}

/// Writes `frames` frames of `channels` as 1 or 2 channels that OpenAL can play.
void ToPlayableChannels(std::span<const int16_t> in, int32_t channels, uint32_t frames, std::vector<int16_t>& out)
{
    // Anything wider than stereo is folded to stereo, so callers take min(channels, 2) as the
    // channel count of the result. `in` must hold at least frames * channels samples.
    if (channels <= 2) {
        out.assign(in.begin(), in.begin() + size_t(frames) * channels);
        return;
    }
    out.resize(size_t(frames) * 2);
    // Dividing by the sum of the shares keeps the mix within 16 bits even when every channel is at
    // full scale. Six channels give 1 + 0.7071 + 1 + 0.7071 = 3.4142. The right side adds up to
    // the same, so one divisor serves both.
    float norm = 0;
    for (int32_t c = 0; c < channels; ++c)
        norm += kLeftShare[channels][c];
    for (uint32_t f = 0; f < frames; ++f) {
        float left = 0, right = 0;
        for (int32_t c = 0; c < channels; ++c) {
            left += in[size_t(f) * channels + c] * kLeftShare[channels][c];
            right += in[size_t(f) * channels + c] * RightShare(channels, c);
        }
        // The clamp catches rounding in the float sums: a cast of a value outside the type's range
        // would be undefined.
        out[f * 2] = static_cast<int16_t>(std::clamp(left / norm, -32768.0f, 32767.0f));
        out[f * 2 + 1] = static_cast<int16_t>(std::clamp(right / norm, -32768.0f, 32767.0f));
    }
}

// Any count other than 1 is taken as stereo, so the caller must already have brought it down to 1
// or 2.
ALenum PlayableFormat(int32_t channels)
{
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

// Flips z, which turns left-handed axes into OpenAL's right-handed ones: (1, 2, 3) becomes (1, 2,
// -3). Positions, velocities and the listener's directions all pass through here; one left out
// would be mirrored against the rest.
Vector3f ToOpenAL(const Vector3f& v)
{
    return {v.x, v.y, -v.z};
}

// A loaded sound, owned by SystemState::sounds. A sample has `pcm` and `buffer` and drops its
// decoder once it is decoded. A stream keeps the decoder and has no buffer of its own: its pieces
// use the buffers of the voice that plays it.
struct SoundState {
    uint32_t mode = 0;
    void* userData = nullptr;
    // Describes the source, not what is played: a six-channel sample keeps 6 here although its
    // `pcm` is stereo. That is why each upload takes min(channels, 2).
    DecodedFormat format;
    bool stream = false;
    // A sample: all its PCM, kept to fill a new device's buffer.
    std::vector<int16_t> pcm;
    // 0 for streams, and for samples while no device holds their data.
    ALuint buffer = 0;
    // A stream: the decoder and the bytes it reads, which must outlive it.
    std::unique_ptr<SoundDecoder> decoder;
    // How many frames one read of the decoder asks for; at least 1.
    uint32_t pieceFrames = 0;
    uint32_t playingOn = 0; ///< The channel that plays the stream, 0 when none.
};

// A buffer on the queue of a stream's source. Voice::queued keeps these in the order of OpenAL's
// own queue, so the front is the next one to be unqueued. The start frame is stored with each
// piece because a loop makes it jump back to 0 in the middle of the queue.
struct QueuedPiece {
    ALuint buffer;
    uint64_t startFrame;
    uint32_t frames;
};

// An OpenAL source and the channel that uses it at the moment. Voices pass from one channel to the
// next, so PlaySound has to reset each setting that belongs to a channel; the source and the spare
// buffers stay with the voice.
struct Voice {
    uint32_t channel = 0; ///< The handle of the channel on this voice; 0 while free.
    uint32_t sound = 0;
    ALuint source = 0;
    bool paused = true;
    bool ended = false;
    uint32_t mode = 0;
    float volume = 1;
    // The last answer of the rolloff callback; 1 until Update has asked it.
    float rolloffGain = 1;
    // Playback rate in hertz. The sound's own rate gives pitch 1.
    float frequency = 0;
    uint32_t group = 0;
    uintptr_t userData = 0;
    Vector3f position = Vector3f::kZero;
    Vector3f velocity = Vector3f::kZero;
    // Streams only.
    std::deque<QueuedPiece> queued;
    // Buffers that are off the queue, kept for later pieces instead of being deleted. Whichever
    // channel gets the voice next goes on using them.
    std::vector<ALuint> spareBuffers;
    uint64_t decodedFrame = 0; ///< The stream frame after the last one queued.
    uint64_t playedFrame = 0;  ///< The stream frame at the start of the oldest queued piece.
    // The decoder has ended or failed. Nothing more is queued until ResetStream clears this.
    bool decoderAtEnd = false;
};

} // namespace

// The state behind System and its handles. Methods that touch voices take no lock themselves: the
// caller must hold `lock` and have the context current, which PumpStreams alone sees to itself.
class SystemState {
public:
    // Recursive because calls nest on one thread: PlaySound ends in Channel::SetPaused, which
    // locks again, and the rolloff callback runs inside Update with the lock held and may ask
    // about its channel.
    std::recursive_mutex lock;
    OutputType output = OutputType::Default;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool initialized = false;
    // The device mixes into memory instead of a sound card, so its time moves on only when someone
    // renders from it.
    bool loopback = false;
    int32_t maxChannels = 0;
    std::vector<Voice> voices;
    // From the handle of a channel to its index in `voices`, with an entry for each voice in use.
    std::unordered_map<uint32_t, size_t> voiceOfChannel;
    std::unordered_map<uint32_t, std::unique_ptr<SoundState>> sounds;
    // The next handle to give out. It skips 0 when it wraps around, since 0 marks a free voice.
    uint32_t nextChannel = 1;
    uint32_t nextSound = 1;
    // Indexed by ChannelGroup::m_Index. Entry 0 is the master group, there from the start; groups
    // are only ever added, so an index stays valid.
    std::vector<float> groupVolumes{1.0f};
    SystemCallback systemCallback = nullptr;
    RolloffCallback rolloffCallback = nullptr;
    // Work buffers that all streams share under `lock`: FillStream decodes into `scratch`, and
    // QueuePiece turns that into `playable`.
    std::vector<int16_t> scratch;
    std::vector<int16_t> playable;

    std::thread streamThread;
    std::thread renderThread;
    // Serves the threads' wait for `stopping`. They let go of it before they take `lock`, so that
    // a thread mixing or decoding never keeps StopThreads from setting the flag.
    std::mutex wakeLock;
    std::condition_variable wake;
    std::atomic<bool> stopping = false;

    /// The context of this system is current on the calling thread while the result lives; the thread's own comes
    /// back afterwards, so that no thread ends with a context of ours.
    class CurrentContext {
    public:
        // Nested uses work: the inner one finds the context already current, changes nothing and
        // takes nothing away at its end, so the outer one can go on calling OpenAL.
        explicit CurrentContext(ALCcontext* context) : m_Previous(alcGetThreadContext()), m_Context(context)
        {
            if (m_Previous != m_Context)
                alcSetThreadContext(m_Context);
        }
        ~CurrentContext()
        {
            if (m_Previous != m_Context)
                alcSetThreadContext(m_Previous);
        }
        CurrentContext(const CurrentContext&) = delete;
        CurrentContext& operator=(const CurrentContext&) = delete;

    private:
        ALCcontext* m_Previous;
        ALCcontext* m_Context;
    };
    [[nodiscard]] CurrentContext MakeCurrent() const { return CurrentContext(context); }

    // Gives null for a handle that is stale. A voice found to have ended is freed on the spot, so
    // a mere lookup can end a channel, and its handle fails from then on.
    Voice* FindVoice(uint32_t handle)
    {
        const auto found = voiceOfChannel.find(handle);
        if (found == voiceOfChannel.end())
            return nullptr;
        Voice& voice = voices[found->second];
        if (voice.ended || HasEnded(voice)) {
            FreeVoice(voice);
            return nullptr;
        }
        return &voice;
    }

    SoundState* FindSound(uint32_t handle)
    {
        const auto found = sounds.find(handle);
        return found == sounds.end() ? nullptr : found->second.get();
    }

    /// The device is gone (a headset unplugged): OpenAL has stopped every source on it. Until the device callback
    /// moves them to another, their channels wait rather than end.
    bool IsDeviceLost() const
    {
        if (!device || loopback)
            return false;
        // Starts out as connected, so that a device which does not answer the query counts as
        // present.
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        return connected == ALC_FALSE;
    }

    bool HasEnded(Voice& voice)
    {
        // A paused voice has not ended, whatever its source reports: after PlaySound the source
        // may not have been started at all.
        if (voice.paused || IsDeviceLost())
            return false;
        SoundState* sound = FindSound(voice.sound);
        if (!sound)
            return true;
        // Stopped is also the answer when the query fails, so a voice with an unusable source is
        // given back instead of being held forever.
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (!sound->stream)
            return state == AL_STOPPED;
        // A stream that runs dry is waiting for data, not finished.
        return voice.decoderAtEnd && state != AL_PLAYING && QueuedPiecesLeft(voice) == 0;
    }

    static ALint ProcessedPieces(const Voice& voice)
    {
        ALint processed = 0;
        alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
        return processed;
    }

    // OpenAL's count of queued buffers includes the played ones until they are unqueued, so those
    // are taken off.
    ALint QueuedPiecesLeft(const Voice& voice) const
    {
        ALint queued = 0;
        alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
        return queued - ProcessedPieces(voice);
    }

    void FreeVoice(Voice& voice)
    {
        // Rewound, not stopped: OpenAL counts every buffer queued on a stopped source as played.
        alSourceRewind(voice.source);
        // Buffers can be detached only from a source that is not playing, hence the rewind first.
        // This empties the whole queue in one go, and the pieces then become spares.
        alSourcei(voice.source, AL_BUFFER, 0);
        for (const QueuedPiece& piece : voice.queued)
            voice.spareBuffers.push_back(piece.buffer);
        voice.queued.clear();
        // A stream remembers the one channel it plays on; this lets it be played again without
        // PlaySound looking for an old voice to take over.
        if (SoundState* sound = FindSound(voice.sound); sound && sound->playingOn == voice.channel)
            sound->playingOn = 0;
        // From here on the handle is dead, and channel 0 marks the voice as free for PlaySound.
        voiceOfChannel.erase(voice.channel);
        voice.channel = 0;
        voice.sound = 0;
        voice.ended = false;
        voice.paused = true;
    }

    void ApplyGain(Voice& voice) const
    {
        // The listener's own gain would scale every group alike, so a group is a factor of each of its channels.
        const float group = voice.group < groupVolumes.size() ? groupVolumes[voice.group] : 1.0f;
        // A volume of 0.5 in a group at 0.5 with a rolloff of 0.8 gives 0.2. OpenAL refuses a
        // negative gain and would keep the old one, so it is cut off at 0.
        alSourcef(voice.source, AL_GAIN, std::max(0.0f, voice.volume * group * voice.rolloffGain));
    }

    void ApplyPitch(Voice& voice) const
    {
        const SoundState* sound = const_cast<SystemState*>(this)->FindSound(voice.sound);
        // Pitch is a ratio to the sound's own rate: 44100 Hz asked of a 22050 Hz sound gives 2, an
        // octave up. Without a known rate the divisor is 1, which avoids a division by zero.
        const float base = sound && sound->format.frequency > 0 ? float(sound->format.frequency) : 1.0f;
        // OpenAL refuses a negative pitch.
        alSourcef(voice.source, AL_PITCH, std::max(0.0f, voice.frequency / base));
    }

    void ApplyPlacement(Voice& voice) const
    {
        const bool is3D = (voice.mode & k3D) != 0;
        // A flat sound is placed relative to the listener at distance zero, so it stays put
        // wherever the listener goes.
        alSourcei(voice.source, AL_SOURCE_RELATIVE, is3D ? AL_FALSE : AL_TRUE);
        // By default OpenAL Soft places only mono sources in space. Switching it explicitly makes
        // stereo sounds in 3D mode follow their position too, and keeps flat ones untouched.
        alSourcei(voice.source, AL_SOURCE_SPATIALIZE_SOFT, is3D ? AL_TRUE : AL_FALSE);
        const Vector3f position = is3D ? ToOpenAL(voice.position) : Vector3f::kZero;
        const Vector3f velocity = is3D ? ToOpenAL(voice.velocity) : Vector3f::kZero;
        alSource3f(voice.source, AL_POSITION, position.x, position.y, position.z);
        alSource3f(voice.source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    }

    void ApplyLooping(Voice& voice) const
    {
        const SoundState* sound = const_cast<SystemState*>(this)->FindSound(voice.sound);
        const bool loop = (voice.mode & kLoopNormal) != 0;
        // On a queue of buffers AL_LOOPING would repeat just the pieces that happen to be queued.
        // Streams therefore loop in FillStream, which sends the decoder back to the start.
        alSourcei(voice.source, AL_LOOPING, loop && sound && !sound->stream ? AL_TRUE : AL_FALSE);
    }

    /// Decodes and queues pieces until the voice holds its share. Called with the lock held.
    /// Takes played pieces off the front of the queue.
    static void UnqueuePieces(Voice& voice, ALint count)
    {
        for (; count > 0; --count) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(voice.source, 1, &buffer);
            if (!voice.queued.empty()) {
                // Remembered so that StreamPosition still has an answer when the queue is empty.
                voice.playedFrame = voice.queued.front().startFrame + voice.queued.front().frames;
                voice.queued.pop_front();
            }
            voice.spareBuffers.push_back(buffer);
        }
    }

    void FillStream(Voice& voice, SoundState& sound)
    {
        // A lost device plays nothing: what it would count as played was never heard.
        if (IsDeviceLost())
            return;
        // Played pieces come off first: that makes room in the queue and gives back the buffers
        // that the new pieces are written to.
        UnqueuePieces(voice, ProcessedPieces(voice));
        const uint32_t channels = static_cast<uint32_t>(sound.format.channels);
        // Counts the pieces this call adds, so that the restart at the end can tell them from
        // older ones.
        size_t fresh = 0;
        while (voice.queued.size() < kStreamBufferCount && !voice.decoderAtEnd) {
            scratch.resize(size_t(sound.pieceFrames) * channels);
            uint32_t read = 0;
            const DecodeStatus status = sound.decoder->Read(scratch.data(), sound.pieceFrames, read);
            // One read may bring the last frames and the end together, so the frames are queued
            // before the status is looked at.
            if (read > 0) {
                QueuePiece(voice, sound, read);
                ++fresh;
            }
            // No data for now, as with a download that is still arriving. The voice keeps what it
            // has, and the next round tries again.
            if (status == DecodeStatus::NotReady || (status == DecodeStatus::Ok && read == 0))
                break;
            if (status == DecodeStatus::End || status == DecodeStatus::Failed) {
                // Only a proper end loops; a decoder that failed finishes the stream even in loop
                // mode. The flag is read when the decoder gets here, so pieces queued before a
                // change of mode still play.
                const bool loop = (voice.mode & kLoopNormal) != 0 && status == DecodeStatus::End;
                if (loop && sound.decoder->Seek(0))
                    voice.decodedFrame = 0;
                else
                    voice.decoderAtEnd = true;
                // A stream without a single frame would otherwise go round forever here: end, back
                // to 0, end again.
                if (loop && read == 0 && voice.queued.empty())
                    break;
            }
        }
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        // A playing source takes up the new pieces by itself, and a paused voice must stay silent
        // though it now has data.
        if (voice.paused || state == AL_PLAYING)
            return;
        // A stream that ran dry has stopped, and OpenAL counts every buffer queued on a stopped source as played, those
        // just queued too: take off only what it did play, and start it again on the rest.
        if (state == AL_STOPPED)
            UnqueuePieces(voice, static_cast<ALint>(voice.queued.size() - fresh));
        // With nothing queued the source is left alone; a later round starts it as soon as data is
        // there.
        if (!voice.queued.empty())
            alSourcePlay(voice.source);
    }

    // Expects `frames` decoded frames in `scratch`. A new buffer is made only when no spare is
    // left, so a voice never owns more than kStreamBufferCount of them.
    void QueuePiece(Voice& voice, SoundState& sound, uint32_t frames)
    {
        ToPlayableChannels(scratch, sound.format.channels, frames, playable);
        ALuint buffer = 0;
        if (!voice.spareBuffers.empty()) {
            buffer = voice.spareBuffers.back();
            voice.spareBuffers.pop_back();
        } else {
            alGenBuffers(1, &buffer);
        }
        // A buffer must not be on a queue while it is filled, which holds for a spare as well as
        // for a new one.
        alBufferData(buffer, PlayableFormat(std::min(sound.format.channels, 2)), playable.data(),
                     static_cast<ALsizei>(playable.size() * sizeof(int16_t)), sound.format.frequency);
        alSourceQueueBuffers(voice.source, 1, &buffer);
        voice.queued.push_back({buffer, voice.decodedFrame, frames});
        voice.decodedFrame += frames;
    }

    void PumpStreams()
    {
        const auto current = MakeCurrent();
        for (Voice& voice : voices) {
            // Paused voices are not refilled: their queue does not drain, and SetPaused fills it
            // before the sound starts again.
            if (voice.channel == 0 || voice.paused)
                continue;
            SoundState* sound = FindSound(voice.sound);
            if (sound && sound->stream)
                FillStream(voice, *sound);
        }
    }

    /// The frame of the stream that is being heard.
    uint64_t StreamPosition(const Voice& voice) const
    {
        // The offset counts from the front of the queue, played pieces still on it included, and
        // `queued` lists the same pieces. With pieces of 4096 frames starting at 8192 and 12288,
        // an offset of 5000 lies 904 frames into the second, at frame 13192.
        ALint offset = 0;
        alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
        uint64_t remaining = static_cast<uint64_t>(std::max(offset, 0));
        for (const QueuedPiece& piece : voice.queued) {
            if (remaining < piece.frames)
                return piece.startFrame + remaining;
            remaining -= piece.frames;
        }
        return voice.queued.empty() ? voice.playedFrame : voice.queued.back().startFrame + voice.queued.back().frames;
    }

    // Empties the queue and moves the decoder, but starts nothing; FillStream has to follow if the
    // voice is to be heard. The rewind leaves the source in its initial state, which FillStream
    // tells apart from a stream that ran dry and stopped.
    void ResetStream(Voice& voice, SoundState& sound, uint64_t frame)
    {
        alSourceRewind(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        for (const QueuedPiece& piece : voice.queued)
            voice.spareBuffers.push_back(piece.buffer);
        voice.queued.clear();
        const bool sought = sound.decoder->Seek(frame);
        // If the decoder cannot seek, frames are counted from 0 again.
        voice.decodedFrame = sought ? frame : 0;
        voice.playedFrame = voice.decodedFrame;
        voice.decoderAtEnd = false;
    }

    bool OpenDevice()
    {
        // Both silent outputs use a loopback device; they differ in who renders from it,
        // RunSilentOutput or the caller of Render.
        loopback = output != OutputType::Default;
        device = loopback ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(nullptr);
        if (!device)
            return false;
        // No effect slots are made, so a voice needs no sends; the state of each would be kept for every one of the
        // library's voices, used or not.
        std::vector<ALCint> attributes = {ALC_HRTF_SOFT,           ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                                          ALC_MAX_AUXILIARY_SENDS, 0};
        // A loopback context must be told its format. Stereo floats are what RunSilentOutput and
        // Render provide room for, two values for each frame.
        if (loopback)
            attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                                 ALC_FLOAT_SOFT, ALC_FREQUENCY, kMixRate});
        attributes.push_back(0);
        context = alcCreateContext(device, attributes.data());
        // On failure neither pointer is left set, so SetDriver can go by `device` alone, and a
        // later attempt starts afresh.
        if (!context) {
            alcCloseDevice(device);
            device = nullptr;
            return false;
        }
        const auto current = MakeCurrent();
        // OpenAL only pans. How volume falls with distance is up to the rolloff callback, whose
        // answer goes into ApplyGain; a distance model on top would lower the volume twice.
        alDistanceModel(AL_NONE);
        return true;
    }

    void CloseDevice()
    {
        if (context) {
            // A context should not be destroyed while it is current. It also has to go before the
            // device, which does not close while it still has contexts.
            alcSetThreadContext(nullptr);
            alcDestroyContext(context);
        }
        if (device)
            alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }

    /// The sources and buffers of the device, before it closes; the voices and sounds keep what they play.
    void DeleteDeviceObjects()
    {
        for (Voice& voice : voices) {
            // OpenAL does not delete a buffer that a source still uses, so each source lets go of
            // its buffers first, and the samples' buffers come only after the loop over all
            // voices.
            alSourceRewind(voice.source);
            alSourcei(voice.source, AL_BUFFER, 0);
            alDeleteSources(1, &voice.source);
            for (const QueuedPiece& piece : voice.queued)
                voice.spareBuffers.push_back(piece.buffer);
            voice.queued.clear();
            if (!voice.spareBuffers.empty())
                alDeleteBuffers(static_cast<ALsizei>(voice.spareBuffers.size()), voice.spareBuffers.data());
            voice.spareBuffers.clear();
        }
        for (auto& [handle, sound] : sounds)
            if (sound->buffer) {
                alDeleteBuffers(1, &sound->buffer);
                sound->buffer = 0;
            }
    }

    void CreateVoices()
    {
        // After a change of device the size is already right, and the voices keep their channels
        // and settings. Only the sources are new, so the old ones must have been deleted before.
        voices.resize(static_cast<size_t>(maxChannels));
        for (Voice& voice : voices) {
            alGenSources(1, &voice.source);
            alSourcef(voice.source, AL_ROLLOFF_FACTOR, 0);
        }
    }

    /// Hands every buffer and source to the current device: the samples' PCM, and each channel where it was.
    void RebuildOnDevice(const std::vector<std::pair<uint64_t, ALint>>& positions)
    {
        CreateVoices();
        for (auto& [handle, sound] : sounds) {
            if (sound->stream)
                continue;
            alGenBuffers(1, &sound->buffer);
            alBufferData(sound->buffer, PlayableFormat(std::min(sound->format.channels, 2)), sound->pcm.data(),
                         static_cast<ALsizei>(sound->pcm.size() * sizeof(int16_t)), sound->format.frequency);
        }
        // `positions` has an entry for each voice at the same index, taken by SetDriver before the
        // old device closed: the stream frame and the sample offset.
        for (size_t i = 0; i < voices.size(); ++i) {
            Voice& voice = voices[i];
            if (voice.channel == 0)
                continue;
            SoundState* sound = FindSound(voice.sound);
            if (!sound) {
                FreeVoice(voice);
                continue;
            }
            ApplyGain(voice);
            ApplyPitch(voice);
            ApplyPlacement(voice);
            ApplyLooping(voice);
            if (sound->stream) {
                // The queued pieces went with the old device. The decoder therefore goes back to
                // the frame that was being heard, not to where it had read ahead.
                ResetStream(voice, *sound, positions[i].first);
                FillStream(voice, *sound);
            } else {
                alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(sound->buffer));
                alSourcei(voice.source, AL_SAMPLE_OFFSET, positions[i].second);
                if (!voice.paused)
                    alSourcePlay(voice.source);
            }
        }
    }

    void StartThreads()
    {
        // StopThreads leaves the flag set, and the threads are started again after a change of
        // device.
        stopping = false;
        // With the rendered output time passes only in Render, which feeds the streams itself, so
        // neither thread is needed.
        if (output != OutputType::Rendered)
            streamThread = std::thread([this] { RunStreams(); });
        if (output == OutputType::NoSound)
            renderThread = std::thread([this] { RunSilentOutput(); });
    }

    // The caller must not hold `lock`: both threads take it for their work, and joining one that
    // waits for it would never end. Threads that are not running are skipped, so a second call
    // does nothing.
    void StopThreads()
    {
        {
            // Set under wakeLock so that it cannot fall between a thread's check of the flag and
            // its going to sleep, where the notification would be missed.
            const std::lock_guard wakeGuard(wakeLock);
            stopping = true;
        }
        wake.notify_all();
        if (streamThread.joinable())
            streamThread.join();
        if (renderThread.joinable())
            renderThread.join();
    }

    void RunStreams()
    {
        std::unique_lock wakeGuard(wakeLock);
        while (!stopping) {
            wakeGuard.unlock();
            {
                // Taken anew in each round, so that calls from other threads wait for one round of
                // decoding at most and not for the whole life of the thread.
                const std::lock_guard guard(lock);
                PumpStreams();
            }
            wakeGuard.lock();
            wake.wait_for(wakeGuard, kStreamPeriod, [this] { return stopping.load(); });
        }
    }

    /// Mixes the loopback device in real time and throws the mix away, so that time passes for the channels as it
    /// would with a sound card.
    void RunSilentOutput()
    {
        std::vector<float> mix;
        auto last = std::chrono::steady_clock::now();
        std::unique_lock wakeGuard(wakeLock);
        while (!stopping) {
            wake.wait_for(wakeGuard, kStreamPeriod, [this] { return stopping.load(); });
            const auto now = std::chrono::steady_clock::now();
            // After 10 ms this comes to 441 frames. The fraction of a frame is cut off here and
            // stays in `last`.
            const auto frames = static_cast<uint32_t>(std::chrono::duration<double>(now - last).count() * kMixRate);
            if (frames == 0)
                continue;
            // Moves on by the time of the whole frames only. Setting `last` to `now` would lose a
            // fraction in each round, and the sound's time would fall behind the clock.
            last += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(double(frames) / kMixRate));
            // After a long stall at most one second is mixed. `last` has already passed the whole
            // gap, so the rest of it is skipped rather than caught up.
            mix.resize(size_t(std::min(frames, uint32_t(kMixRate))) * 2);
            wakeGuard.unlock();
            {
                const std::lock_guard guard(lock);
                alcRenderSamplesSOFT(device, mix.data(), static_cast<ALCsizei>(mix.size() / 2));
            }
            wakeGuard.lock();
        }
    }
};

// ---- Channel ----

namespace {

// The frame around each channel call: checks the system, takes the lock, makes the context current
// and finds the voice. The action runs only for a channel that is still alive, and the voice it
// gets is valid only until the action returns.
template <class Action> Result WithVoice(System* system, SystemState* state, uint32_t handle, Action action)
{
    if (!system || !state || !state->initialized)
        return Result::InvalidHandle;
    const std::lock_guard guard(state->lock);
    const auto current = state->MakeCurrent();
    Voice* voice = state->FindVoice(handle);
    if (!voice)
        return Result::InvalidHandle;
    return action(*voice);
}

} // namespace

// Expands to the method's whole return statement, so `body` must return a Result on each path, and
// outputs need their default before it, as the body is not run for a stale handle. It is a single
// macro argument: a comma outside parentheses, even within braces, would split it.
#define VORNA_CHANNEL_CALL(body)                                                                                       \
    return WithVoice(m_System, m_System ? m_System->m_State.get() : nullptr, m_Handle,                                 \
                     [&]([[maybe_unused]] Voice& voice) -> Result {                                                    \
                         [[maybe_unused]] SystemState& state = *m_System->m_State;                                     \
                         body                                                                                          \
                     })

Result Channel::IsPlaying(bool& playing) const
{
    // A live handle is all it takes. A paused channel therefore counts as playing, while one that
    // has run to its end has already been freed by the lookup.
    playing = false;
    VORNA_CHANNEL_CALL(playing = true; return Result::Ok;);
}

Result Channel::GetPaused(bool& paused) const
{
    paused = false;
    VORNA_CHANNEL_CALL(paused = voice.paused; return Result::Ok;);
}

Result Channel::SetPaused(bool paused) const
{
    // Pausing twice or resuming twice changes nothing. `voice.paused` must be updated before
    // FillStream runs, since that does not start a paused voice.
    VORNA_CHANNEL_CALL({
        if (voice.paused == paused)
            return Result::Ok;
        voice.paused = paused;
        SoundState* sound = state.FindSound(voice.sound);
        if (paused) {
            alSourcePause(voice.source);
        } else if (sound && sound->stream) {
            state.FillStream(voice, *sound);
            state.wake.notify_all();
        } else {
            alSourcePlay(voice.source);
        }
        return Result::Ok;
    });
}

Result Channel::Stop() const
{
    VORNA_CHANNEL_CALL(state.FreeVoice(voice); return Result::Ok;);
}

Result Channel::SetVolume(float volume) const
{
    VORNA_CHANNEL_CALL(if (voice.volume != volume) {
        voice.volume = volume;
        state.ApplyGain(voice);
    } return Result::Ok;);
}

Result Channel::SetFrequency(float hertz) const
{
    // Affects this channel only; the sound keeps its own rate, against which ApplyPitch measures
    // the new one.
    VORNA_CHANNEL_CALL(if (voice.frequency != hertz) {
        voice.frequency = hertz;
        state.ApplyPitch(voice);
    } return Result::Ok;);
}

Result Channel::SetMode(uint32_t mode) const
{
    // At least one of the two loop flags must be given. Other bits of `mode` are ignored, so a
    // channel cannot change between flat and 3D here.
    VORNA_CHANNEL_CALL({
        if ((mode & (kLoopOff | kLoopNormal)) == 0)
            return Result::InvalidParameter;
        const uint32_t changed = (voice.mode & ~(kLoopOff | kLoopNormal)) | (mode & (kLoopOff | kLoopNormal));
        if (changed != voice.mode) {
            voice.mode = changed;
            state.ApplyLooping(voice);
        }
        return Result::Ok;
    });
}

Result Channel::GetMode(uint32_t& mode) const
{
    mode = 0;
    VORNA_CHANNEL_CALL(mode = voice.mode; return Result::Ok;);
}

Result Channel::SetPosition(uint32_t position, TimeUnit unit) const
{
    // Milliseconds are turned into frames at the sound's own rate, in 64 bits to avoid overflow:
    // 1500 ms at 44100 Hz is frame 66150. When the length is known, a later position is cut to it.
    VORNA_CHANNEL_CALL({
        SoundState* sound = state.FindSound(voice.sound);
        if (!sound || (unit != TimeUnit::Milliseconds && unit != TimeUnit::Samples))
            return Result::InvalidParameter;
        uint64_t frame = unit == TimeUnit::Samples ? position : uint64_t(position) * sound->format.frequency / 1000;
        if (sound->format.lengthKnown)
            frame = std::min(frame, sound->format.frames);
        if (sound->stream) {
            // The pieces already queued belong to the old position and are thrown away. A playing
            // voice is filled and started again at once, a paused one when it resumes.
            state.ResetStream(voice, *sound, frame);
            if (!voice.paused)
                state.FillStream(voice, *sound);
        } else {
            alSourcei(voice.source, AL_SAMPLE_OFFSET, static_cast<ALint>(std::min<uint64_t>(frame, INT32_MAX)));
        }
        return Result::Ok;
    });
}

Result Channel::GetPosition(uint32_t& position, TimeUnit unit) const
{
    position = 0;
    // The reverse of SetPosition: frame 66150 at 44100 Hz gives 1500 ms. Results too large for 32
    // bits are held at UINT32_MAX instead of wrapping around.
    VORNA_CHANNEL_CALL({
        const SoundState* sound = state.FindSound(voice.sound);
        if (!sound || (unit != TimeUnit::Milliseconds && unit != TimeUnit::Samples))
            return Result::InvalidParameter;
        uint64_t frame = 0;
        if (sound->stream) {
            // The source's own offset covers only the pieces now on its queue, so a stream's
            // position is worked out from their start frames.
            frame = state.StreamPosition(voice);
        } else {
            ALint offset = 0;
            alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
            frame = static_cast<uint64_t>(std::max(offset, 0));
        }
        const uint64_t value = unit == TimeUnit::Samples ? frame : frame * 1000 / std::max(1, sound->format.frequency);
        position = static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
        return Result::Ok;
    });
}

Result Channel::SetChannelGroup(ChannelGroup group) const
{
    // A group of another system is refused, as its index would point at an unrelated volume here.
    // The gain is applied at once, so the channel takes on the group's volume while it plays.
    VORNA_CHANNEL_CALL({
        if (group.m_System != m_System || group.m_Index >= state.groupVolumes.size())
            return Result::InvalidHandle;
        voice.group = group.m_Index;
        state.ApplyGain(voice);
        return Result::Ok;
    });
}

Result Channel::Set3DAttributes(const Vector3f& position, const Vector3f& velocity) const
{
    // Stored even for a flat sound, whose source ApplyPlacement keeps at the listener. The
    // distance is not looked at here: the rolloff follows at the next Update.
    VORNA_CHANNEL_CALL(voice.position = position; voice.velocity = velocity; state.ApplyPlacement(voice);
                       return Result::Ok;);
}

Result Channel::SetUserData(uintptr_t word) const
{
    VORNA_CHANNEL_CALL(voice.userData = word; return Result::Ok;);
}

Result Channel::GetUserData(uintptr_t& word) const
{
    word = 0;
    VORNA_CHANNEL_CALL(word = voice.userData; return Result::Ok;);
}

#undef VORNA_CHANNEL_CALL

// ---- Sound ----

namespace {

// Like WithVoice, but without asking whether the system is initialized: Release empties `sounds`,
// so the lookup fails by itself afterwards.
template <class Action> Result WithSound(System* system, SystemState* state, uint32_t handle, Action action)
{
    if (!system || !state)
        return Result::InvalidHandle;
    const std::lock_guard guard(state->lock);
    const auto current = state->MakeCurrent();
    SoundState* sound = state->FindSound(handle);
    if (!sound)
        return Result::InvalidHandle;
    return action(*sound);
}

} // namespace

// Follows the rules of VORNA_CHANNEL_CALL: the body returns on each path, defaults are set before
// it, and commas stay within parentheses.
#define VORNA_SOUND_CALL(body)                                                                                         \
    return WithSound(m_System, m_System ? m_System->m_State.get() : nullptr, m_Handle,                                 \
                     [&]([[maybe_unused]] SoundState& sound) -> Result { body })

Result Sound::SetMode(uint32_t mode) const
{
    // Counts for later plays only. PlaySound copies the mode into the voice, so channels already
    // playing keep theirs.
    VORNA_SOUND_CALL({
        if ((mode & (kLoopOff | kLoopNormal)) == 0)
            return Result::InvalidParameter;
        sound.mode = (sound.mode & ~(kLoopOff | kLoopNormal)) | (mode & (kLoopOff | kLoopNormal));
        return Result::Ok;
    });
}

Result Sound::GetDefaults(float& frequency) const
{
    frequency = 0;
    VORNA_SOUND_CALL(frequency = float(sound.format.frequency); return Result::Ok;);
}

Result Sound::GetFormat(int32_t& channels, int32_t& bits) const
{
    channels = bits = 0;
    // Gives the source's channel count, 6 for a six-channel file, even though it is played in
    // stereo.
    VORNA_SOUND_CALL(channels = sound.format.channels; bits = sound.format.bits; return Result::Ok;);
}

Result Sound::GetLength(uint32_t& length, TimeUnit unit) const
{
    length = 0;
    VORNA_SOUND_CALL({
        if (unit != TimeUnit::Milliseconds && unit != TimeUnit::Samples)
            return Result::InvalidParameter;
        if (!sound.format.lengthKnown) {
            // An unknown length is no error: it is reported as UINT32_MAX together with Ok, which
            // callers have to check for.
            length = UINT32_MAX;
            return Result::Ok;
        }
        const uint64_t frames = sound.format.frames;
        const uint64_t value = unit == TimeUnit::Samples ? frames : frames * 1000 / std::max(1, sound.format.frequency);
        length = static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
        return Result::Ok;
    });
}

Result Sound::SetUserData(void* data) const
{
    VORNA_SOUND_CALL(sound.userData = data; return Result::Ok;);
}

Result Sound::GetUserData(void*& data) const
{
    data = nullptr;
    VORNA_SOUND_CALL(data = sound.userData; return Result::Ok;);
}

Result Sound::Release() const
{
    if (!m_System)
        return Result::InvalidHandle;
    SystemState& state = *m_System->m_State;
    std::unique_ptr<SoundState> released;
    {
        const std::lock_guard guard(state.lock);
        const auto current = state.MakeCurrent();
        const auto found = state.sounds.find(m_Handle);
        if (found == state.sounds.end())
            return Result::InvalidHandle;
        // Channels that play the sound end with it. They have to let go first, because OpenAL does
        // not delete a buffer that is attached to a source.
        for (Voice& voice : state.voices)
            if (voice.channel != 0 && voice.sound == m_Handle)
                state.FreeVoice(voice);
        if (found->second->buffer)
            alDeleteBuffers(1, &found->second->buffer);
        // Once it is out of the map, the stream thread can no longer find the sound, so its
        // decoder can be closed after the lock is released.
        released = std::move(found->second);
        state.sounds.erase(found);
    }
    // A stream's decoder may call back into its owner while it closes: do that outside the lock.
    released.reset();
    return Result::Ok;
}

#undef VORNA_SOUND_CALL

Result ChannelGroup::SetVolume(float volume) const
{
    if (!m_System)
        return Result::InvalidHandle;
    SystemState& state = *m_System->m_State;
    const std::lock_guard guard(state.lock);
    if (m_Index >= state.groupVolumes.size())
        return Result::InvalidHandle;
    const auto current = state.MakeCurrent();
    // Groups do not nest: ApplyGain uses the factor of the one group a channel is in. The loop
    // goes over all voices in use, and those of other groups get the gain they already had.
    state.groupVolumes[m_Index] = std::max(0.0f, volume);
    for (Voice& voice : state.voices)
        if (voice.channel != 0)
            state.ApplyGain(voice);
    return Result::Ok;
}

// ---- System ----

namespace {
std::atomic<bool> gSilentOutputRendered = false;
}

// Read when an output is chosen, in SetOutput and in SetDriver's fallback. A system whose output
// is already set does not change.
void SetSilentOutputRendered(bool rendered)
{
    gSilentOutputRendered = rendered;
}

System::System() : m_State(std::make_unique<SystemState>()) {}

System::~System()
{
    // Has no effect if Release was already called: the threads are joined, the maps empty and the
    // device closed by then.
    Release();
}

Result System::Create(std::unique_ptr<System>& system)
{
    system.reset(new System());
    return Result::Ok;
}

Result System::GetDriverCount(int32_t& count)
{
    const std::lock_guard guard(m_State->lock);
    // Our own open and connected device is proof enough and is not opened a second time. A
    // loopback device says nothing about sound cards, so then the default one is tried.
    if (m_State->device && !m_State->loopback && !m_State->IsDeviceLost()) {
        count = 1;
        return Result::Ok;
    }
    // A device that cannot be opened is as good as none: try the default one.
    ALCdevice* device = alcOpenDevice(nullptr);
    count = device ? 1 : 0;
    if (device)
        alcCloseDevice(device);
    return Result::Ok;
}

Result System::SetOutput(OutputType output)
{
    const std::lock_guard guard(m_State->lock);
    // The output decides which device is opened and which threads run, so it can be set only
    // before Init.
    if (m_State->initialized)
        return Result::Initialization;
    m_State->output = output == OutputType::NoSound && gSilentOutputRendered ? OutputType::Rendered : output;
    return Result::Ok;
}

Result System::SetDriver(int32_t driver)
{
    // Driver 0, the system's default device, is the only one offered.
    if (driver != 0)
        return Result::InvalidParameter;
    SystemState& state = *m_State;
    // There is nothing to move yet; Init will open the device.
    if (!state.initialized)
        return Result::Ok;
    // Must come before the lock is taken, since the threads need the lock to finish their round.
    state.StopThreads();
    const std::lock_guard guard(state.lock);
    const auto current = state.MakeCurrent();
    std::vector<std::pair<uint64_t, ALint>> positions(state.voices.size());
    for (size_t i = 0; i < state.voices.size(); ++i) {
        Voice& voice = state.voices[i];
        if (voice.channel == 0)
            continue;
        // Read while the old sources still exist; afterwards the positions could not be asked for.
        positions[i].first = state.StreamPosition(voice);
        alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &positions[i].second);
    }
    state.DeleteDeviceObjects();
    state.CloseDevice();
    state.output = OutputType::Default;
    Result result = Result::Ok;
    if (!state.OpenDevice()) {
        // Without a device the mix still has to go on, unheard.
        state.output = gSilentOutputRendered ? OutputType::Rendered : OutputType::NoSound;
        // Even when the silent device opens, the result is OutputFailed: the channels go on, but
        // nobody hears them. Initialization means that there is no device at all.
        result = state.OpenDevice() ? Result::OutputFailed : Result::Initialization;
    }
    if (!state.device) {
        // With no device left, later calls fail on this flag instead of reaching for sources that
        // were deleted.
        state.initialized = false;
        return result;
    }
    // The context made current above is gone; OpenAL calls from here on need the new one.
    const auto onNewDevice = state.MakeCurrent();
    state.RebuildOnDevice(positions);
    state.StartThreads();
    return result;
}

Result System::Init(int32_t maxChannels, uint32_t)
{
    SystemState& state = *m_State;
    const std::lock_guard guard(state.lock);
    if (state.initialized)
        return Result::Initialization;
    // The count is fixed here: each channel gets a source up front, and PlaySound reports
    // OutOfVoices when all are in use.
    if (maxChannels <= 0 || maxChannels > 256)
        return Result::InvalidParameter;
    state.maxChannels = maxChannels;
    if (!state.OpenDevice())
        return Result::OutputFailed;
    const auto current = state.MakeCurrent();
    state.CreateVoices();
    state.initialized = true;
    // Started with the lock held, so the threads do their first work only after Init has returned.
    state.StartThreads();
    return Result::Ok;
}

Result System::SetStreamBufferSize(uint32_t size, TimeUnit unit)
{
    // The stream thread refills in pieces of the decode buffer size; the file buffer of the kit is the data itself.
    return size == 0 || unit != TimeUnit::RawBytes ? Result::InvalidParameter : Result::Ok;
}

Result System::SetCallback(SystemCallback callback)
{
    const std::lock_guard guard(m_State->lock);
    m_State->systemCallback = callback;
    return Result::Ok;
}

Result System::Set3DRolloffCallback(RolloffCallback callback)
{
    const std::lock_guard guard(m_State->lock);
    m_State->rolloffCallback = callback;
    return Result::Ok;
}

Result System::CreateChannelGroup(const char* name, ChannelGroup& group)
{
    if (!name)
        return Result::InvalidParameter;
    const std::lock_guard guard(m_State->lock);
    m_State->groupVolumes.push_back(1.0f);
    // The index is the group's identity. `name` has to be given but is not kept.
    group = ChannelGroup(this, static_cast<uint32_t>(m_State->groupVolumes.size() - 1));
    return Result::Ok;
}

Result System::GetMasterChannelGroup(ChannelGroup& group)
{
    group = ChannelGroup(this, 0);
    return Result::Ok;
}

Result System::Set3DSettings(float dopplerScale, float, float)
{
    const std::lock_guard guard(m_State->lock);
    if (!m_State->initialized)
        return Result::Initialization;
    const auto current = m_State->MakeCurrent();
    // OpenAL refuses a negative factor, so 0, which turns the Doppler effect off, is the lowest.
    alDopplerFactor(std::max(0.0f, dopplerScale));
    return Result::Ok;
}

Result System::Set3DListenerAttributes(int32_t listener, const Vector3f& position, const Vector3f& velocity,
                                       const Vector3f& forward, const Vector3f& up)
{
    if (listener != 0)
        return Result::InvalidParameter;
    const std::lock_guard guard(m_State->lock);
    if (!m_State->initialized)
        return Result::Initialization;
    const auto current = m_State->MakeCurrent();
    const Vector3f p = ToOpenAL(position), v = ToOpenAL(velocity), f = ToOpenAL(forward), u = ToOpenAL(up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListener3f(AL_VELOCITY, v.x, v.y, v.z);
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
    return Result::Ok;
}

Result System::Update()
{
    SystemState& state = *m_State;
    SystemCallback deviceChanged = nullptr;
    {
        const std::lock_guard guard(state.lock);
        if (!state.initialized)
            return Result::Initialization;
        const auto current = state.MakeCurrent();
        ALfloat listener[3] = {};
        // Read back from OpenAL, so it is in OpenAL's axes already; the voice's position is
        // flipped to match before the two are subtracted.
        alGetListenerfv(AL_POSITION, listener);
        for (Voice& voice : state.voices) {
            if (voice.channel == 0)
                continue;
            // Voices that ran out are given back here. Until then, or until a call on their
            // handle, they count as taken in PlaySound.
            if (state.HasEnded(voice)) {
                state.FreeVoice(voice);
                continue;
            }
            if ((voice.mode & k3D) == 0 || !state.rolloffCallback)
                continue;
            const Vector3f offset = ToOpenAL(voice.position) - Vector3f(listener[0], listener[1], listener[2]);
            const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
            // Called with the lock held, once for each 3D voice in each Update, so it should be
            // quick. The source is touched only when the answer has changed.
            const float gain = state.rolloffCallback(Channel(this, voice.channel), distance);
            if (gain != voice.rolloffGain) {
                voice.rolloffGain = gain;
                state.ApplyGain(voice);
            }
        }
        if (state.IsDeviceLost())
            deviceChanged = state.systemCallback;
    }
    // Called after the lock is released, because the callback is expected to call SetDriver: that
    // joins the threads, which could not finish while this thread held the lock. It is called
    // again at each Update until the device is back or replaced.
    if (deviceChanged)
        deviceChanged(this, 0, nullptr, nullptr);
    return Result::Ok;
}

Result System::Release()
{
    SystemState& state = *m_State;
    state.StopThreads();
    std::unordered_map<uint32_t, std::unique_ptr<SoundState>> sounds;
    {
        const std::lock_guard guard(state.lock);
        if (state.context) {
            const auto current = state.MakeCurrent();
            for (Voice& voice : state.voices)
                if (voice.channel != 0)
                    state.FreeVoice(voice);
            // Needs the context current, so it comes before CloseDevice; the voices can be dropped
            // only after it, as they hold the names of the sources.
            state.DeleteDeviceObjects();
        }
        state.voices.clear();
        state.voiceOfChannel.clear();
        sounds = std::move(state.sounds);
        state.sounds.clear();
        state.CloseDevice();
        state.initialized = false;
    }
    // The decoders close here, outside the lock, for the same reason as in Sound::Release.
    sounds.clear();
    return Result::Ok;
}

Result System::CreateSound(const void* data, uint32_t mode, const CreateSoundInfo* info, Sound& sound)
{
    sound = Sound();
    if (!info || info->size != 112)
        return Result::InvalidParameter;
    SystemState& state = *m_State;
    uint32_t handle = 0;
    {
        const std::lock_guard guard(state.lock);
        if (!state.initialized)
            return Result::Initialization;
        // The handle is taken before the sound exists, because the decoder gets it for its
        // callbacks. Until the sound is put in the map at the end, calls on that handle give
        // InvalidHandle. A failed load just leaves the number unused.
        handle = state.nextSound++;
        if (state.nextSound == 0)
            state.nextSound = 1;
    }
    // Decoding and opening a download happen outside the lock: the callbacks take locks of their own.
    auto created = std::make_unique<SoundState>();
    created->mode = mode;
    created->userData = info->userData;
    // Only data in memory with neither kCreateStream nor kOpenUser set is decoded in full;
    // everything else becomes a stream.
    created->stream = (mode & (kCreateStream | kOpenUser)) != 0 || (mode & kOpenMemory) == 0;
    Result result = Result::Ok;
    created->decoder = CreateDecoder(data, mode, *info, Sound(this, handle), result);
    if (!created->decoder)
        return result;
    created->format = created->decoder->GetFormat();
    const uint32_t frameBytes = uint32_t(created->format.channels) * 2;
    const uint32_t pieceBytes = info->decodeBufferSize ? info->decodeBufferSize : kDefaultDecodeBytes;
    // For stereo a frame has 4 bytes, so the default of 0x4000 bytes gives 4096 frames. A buffer
    // size smaller than one frame still gives 1, without which no read would get anywhere.
    created->pieceFrames = std::max(1u, pieceBytes / frameBytes);
    if (!created->stream) {
        std::vector<int16_t> decoded;
        std::vector<int16_t> piece(size_t(created->pieceFrames) * created->format.channels);
        for (;;) {
            uint32_t read = 0;
            const DecodeStatus status = created->decoder->Read(piece.data(), created->pieceFrames, read);
            decoded.insert(decoded.end(), piece.begin(), piece.begin() + size_t(read) * created->format.channels);
            // Data that breaks off later on is kept up to that point; only a sample without any
            // sound in it is an error.
            if (status == DecodeStatus::Failed && decoded.empty())
                return Result::BadFormat;
            if (status != DecodeStatus::Ok || read == 0)
                break;
        }
        // The count of what was really decoded replaces the decoder's own figure, so length and
        // positions agree with the buffer.
        created->format.frames = decoded.size() / size_t(created->format.channels);
        created->format.lengthKnown = true;
        ToPlayableChannels(decoded, created->format.channels, static_cast<uint32_t>(created->format.frames),
                           created->pcm);
        created->decoder.reset();
    }
    const std::lock_guard guard(state.lock);
    // The lock was released during decoding, and the system may have been shut down in the
    // meantime.
    if (!state.initialized)
        return Result::Initialization;
    const auto current = state.MakeCurrent();
    if (!created->stream) {
        alGenBuffers(1, &created->buffer);
        alBufferData(created->buffer, PlayableFormat(std::min(created->format.channels, 2)), created->pcm.data(),
                     static_cast<ALsizei>(created->pcm.size() * sizeof(int16_t)), created->format.frequency);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &created->buffer);
            return Result::OutOfMemory;
        }
    }
    state.sounds.emplace(handle, std::move(created));
    sound = Sound(this, handle);
    return Result::Ok;
}

Result System::PlaySound(int32_t channelIndex, Sound sound, bool paused, Channel& channel)
{
    SystemState& state = *m_State;
    const std::lock_guard guard(state.lock);
    if (!state.initialized)
        return Result::Initialization;
    if (channelIndex != kFreeChannel && channelIndex != kReuseChannel)
        return Result::InvalidParameter;
    const auto current = state.MakeCurrent();
    SoundState* soundState = sound.m_System == this ? state.FindSound(sound.m_Handle) : nullptr;
    if (!soundState)
        return Result::InvalidHandle;
    uint32_t handle = 0;
    // The new sound takes over the caller's handle, so copies of that handle now mean the new
    // sound. A handle whose channel has already ended is used again just the same.
    if (channelIndex == kReuseChannel && channel.m_System == this && channel.m_Handle != 0) {
        handle = channel.m_Handle;
        if (Voice* old = state.FindVoice(handle))
            state.FreeVoice(*old);
    }
    // A stream plays on one channel at a time: a new play takes it over.
    if (soundState->stream && soundState->playingOn != 0)
        if (Voice* old = state.FindVoice(soundState->playingOn))
            state.FreeVoice(*old);
    // Searched after the two steps above, so that a voice they freed can serve at once, even when
    // all others are in use.
    const auto free = std::find_if(state.voices.begin(), state.voices.end(), [](const Voice& v) { return !v.channel; });
    if (free == state.voices.end())
        return Result::OutOfVoices;
    if (handle == 0) {
        handle = state.nextChannel++;
        if (state.nextChannel == 0)
            state.nextChannel = 1;
    }
    Voice& voice = *free;
    voice.channel = handle;
    voice.sound = sound.m_Handle;
    // Starts paused whatever was asked for: SetPaused at the end does the starting, and it ignores
    // a call that changes nothing.
    voice.paused = true;
    voice.ended = false;
    voice.mode = soundState->mode;
    voice.volume = 1;
    voice.rolloffGain = 1;
    voice.frequency = float(soundState->format.frequency);
    voice.group = 0;
    voice.userData = 0;
    voice.position = voice.velocity = Vector3f::kZero;
    // Must be in place before SetPaused, which finds the voice through this map.
    state.voiceOfChannel[handle] = static_cast<size_t>(free - state.voices.begin());
    state.ApplyGain(voice);
    state.ApplyPitch(voice);
    state.ApplyPlacement(voice);
    state.ApplyLooping(voice);
    if (soundState->stream) {
        soundState->playingOn = handle;
        // The decoder is still wherever the last play left it, so it goes back to the start.
        state.ResetStream(voice, *soundState, 0);
    } else {
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(soundState->buffer));
    }
    channel = Channel(this, handle);
    if (!paused)
        return channel.SetPaused(false);
    return Result::Ok;
}

Result System::Render(std::span<float> stereo)
{
    SystemState& state = *m_State;
    if (state.output != OutputType::Rendered || !state.initialized)
        return Result::Unsupported;
    const std::lock_guard guard(state.lock);
    for (size_t done = 0; done < stereo.size() / 2;) {
        // No thread feeds the streams with this output, so they are refilled before each piece,
        // however long the whole request is.
        state.PumpStreams();
        const size_t frames = std::min<size_t>(kRenderPiece, stereo.size() / 2 - done);
        alcRenderSamplesSOFT(state.device, stereo.data() + done * 2, static_cast<ALCsizei>(frames));
        done += frames;
    }
    return Result::Ok;
}

int32_t System::GetOutputRate() const
{
    const std::lock_guard guard(m_State->lock);
    // The answer while no device is open, or when the device does not tell its rate.
    ALCint rate = kMixRate;
    if (m_State->device)
        alcGetIntegerv(m_State->device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

} // namespace Vorna::AudioKit
