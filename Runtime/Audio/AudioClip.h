#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/NamedObject.h"

#include <mutex>
#include <vector>

namespace Vorna {

class GrowingDownload;
class MovieAudioFeed;

/// Encoded or raw sound and the kit sounds made of it. The bytes come from the clip's own data, from a download that
/// is still arriving, or from a movie that pushes its PCM into the clip's queue. Small or decompressed clips are one
/// sample that every play shares; larger compressed clips stream, one stream instance per simultaneous play.
/// Main thread, but for the queue (movie thread and the kit's stream thread) and creation after a threaded load.
class AudioClip final : public NamedObject {
    VORNA_CLASS(AudioClip, NamedObject)

public:
    /// Clips of fewer bytes are always decompressed.
    static constexpr uint32_t kStreamThreshold = 180000;
    /// The most bytes of movie sound the queue holds.
    static constexpr size_t kMaxQueuedBytes = 0xFFFF;

    explicit AudioClip(ObjectCreation creation);
    /// With a download or a movie, the clip is external and makes its sound at once. The clip holds one reference on
    /// the download.
    AudioClip(ObjectCreation creation, GrowingDownload* download, MovieAudioFeed* movie);
    ~AudioClip() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void OnAfterThreadedLoad() override;
    int GetMemorySize() const override;

    /// True when a sound exists afterwards.
    bool CreateSound();
    /// Copies the bytes and makes the sound.
    bool InitWithData(const uint8_t* data, size_t size, bool is3D, bool decompressOnLoad, bool external,
                      AudioKit::SoundType type, AudioKit::SoundFormat format);
    /// An external clip tries again to make its sound.
    bool ReadyToPlay();
    /// A paused channel for one play, or null.
    AudioKit::Channel CreateChannel();

    /// Attaches the movie whose sound the clip plays, or detaches it (null).
    void SetMoviePlayback(MovieAudioFeed* movie);
    MovieAudioFeed* GetMoviePlayback() const { return m_MoviePlayback; }
    /// Appends movie PCM; false, appending nothing, when the queue would then hold more than `kMaxQueuedBytes`.
    bool QueueAudioData(const void* bytes, size_t size);
    /// Takes the first `size` bytes of the queue; false, taking nothing, when fewer are there.
    bool ReadQueuedAudio(void* buffer, size_t size);
    void ClearQueue();
    /// What the kit has not yet taken of the queue.
    size_t GetQueuedBytes();

    int GetFrequency() const { return m_Frequency; }
    int GetChannelCount() const { return m_Channels; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    float GetLengthSec() const;
    uint32_t GetSampleCount() const;
    bool Is3D() const { return m_3D; }
    bool IsDecompressed() const { return m_Decompressed; }
    bool IsExternal() const { return m_External; }
    AudioKit::SoundType GetType() const { return m_Type; }
    AudioKit::SoundFormat GetFormat() const { return m_Format; }
    const std::vector<uint8_t>& GetAudioData() const { return m_AudioData; }
    /// The sound of the latest play; null without one.
    AudioKit::Sound GetSound() const { return m_Sound; }
    size_t GetStreamInstanceCount() const { return m_StreamInstances.size(); }

private:
    struct StreamInstance {
        AudioKit::Sound sound;
        AudioKit::Channel channel;
    };

    void ReleaseSounds();
    void ReadFormatFromSound();
    AudioKit::Sound CreateStreamSound();
    AudioKit::Channel ReplayStreamInstance(StreamInstance& instance);
    template <class Visitor> void TransferOldVersion(Visitor& transfer);

    int32_t m_Frequency = 0;
    AudioKit::SoundType m_Type = AudioKit::SoundType::Unknown;
    AudioKit::SoundFormat m_Format = AudioKit::SoundFormat::None;
    int32_t m_Channels = 0;
    bool m_3D = true;
    int32_t m_BitsPerSample = 0;
    std::vector<uint8_t> m_AudioData;
    bool m_Decompressed = true;
    std::vector<uint8_t> m_MovieQueue;
    std::mutex m_MovieQueueLock;
    bool m_DecompressOnLoad = true;
    GrowingDownload* m_Download = nullptr;
    bool m_External = false;
    MovieAudioFeed* m_MoviePlayback = nullptr;
    AudioKit::Sound m_Sound;
    enum class LoadState { SoundCreated = 0, NoSound = 3 } m_LoadState = LoadState::NoSound;
    std::vector<StreamInstance> m_StreamInstances;
};

} // namespace Vorna
