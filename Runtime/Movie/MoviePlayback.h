#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/MovieAudioFeed.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vorna {

class AudioClip;
class GrowingDownload;
class VideoTexture;

/// Plays one Ogg movie that lies in memory, whole or still arriving through a download: the first Theora stream into
/// the frame buffer of its video texture, the first Vorbis stream into its audio clip as 16-bit PCM. Frames follow the
/// sound's position while the clip's channel plays, else a real-time clock that never jumps more than 0.1 seconds.
/// Data is parsed only as far as playback needs it. Main thread only; the download's lock is held while its bytes are
/// read.
class MoviePlayback final : public MovieAudioFeed {
public:
    /// Bytes a download must hold before its headers are looked for.
    static constexpr int32_t kMinimumStreamBytes = 16384;
    /// Bytes of sound handed to the clip at once.
    static constexpr int32_t kAudioBufferBytes = 0x4000;

    MoviePlayback();
    ~MoviePlayback() override;
    MoviePlayback(const MoviePlayback&) = delete;
    MoviePlayback& operator=(const MoviePlayback&) = delete;

    /// Parses the headers and prepares the decoders. The bytes are borrowed for as long as the movie plays. False, with
    /// the reason in the log where there is one, leaves the movie as it was.
    bool LoadMovieData(const uint8_t* data, int32_t size);
    /// Adopts the download, which holds a reference from here on, and loads what has arrived. False while it holds
    /// fewer than `kMinimumStreamBytes` and is still running.
    bool LoadMovieDataFromStream(GrowingDownload* stream);

    /// One engine frame. True when a new frame went into the video texture's buffer.
    bool Update();
    void Play();
    void Pause();
    /// Pauses, empties the clip's queue and rewinds.
    void Stop();
    void Rewind();

    /// The picture, 0 without video.
    int32_t GetMovieWidth() const;
    int32_t GetMovieHeight() const;
    int GetAudioFrequency() const override;
    int GetAudioChannelCount() const override;
    double GetMovieDuration() const override { return m_Duration; }
    void SetAudioChannel(AudioKit::Channel channel) override { m_Channel = channel; }
    void DetachAudioClip() override;

    /// Seconds on the movie clock.
    double GetMovieTime();
    /// Bits per second of video and sound together, from the streams' own figures.
    int32_t GetEstimatedBitrate() const;

    bool IsLoaded() const { return m_Loaded; }
    bool IsPlaying() const { return m_Playing; }
    /// Seconds from the stream's "DURATION" comment, -1 without one.
    float GetDuration() const { return m_Duration; }
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }

    void SetVideoTexture(VideoTexture* texture) { m_VideoTexture = texture; }
    /// The clip that receives the sound, or null. It is linked on the next load.
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    GrowingDownload* GetStream() const { return m_Stream; }

private:
    friend class MovieTexture;
    struct Codecs;

    int32_t FeedData();
    bool HandPagesToStreams();
    bool DiscoverStreams();
    bool ReadRemainingHeaders();
    bool CheckPictureSize() const;
    bool StartDecoders();

    bool DecodeStep();
    // Each says whether it did anything.
    bool DecodeSound();
    bool DecodeVideo();
    bool HandOverSound();
    void ShowFrame();
    bool IsSoundSettled() const;
    bool HasAudio() const { return m_AudioHeaders != 0; }
    bool HasVideo() const { return m_VideoHeaders != 0; }
    /// The data is over, but the channel has not yet played all the sound handed to the clip.
    bool IsSoundPlayingOut() const;
    void FinishWithoutLoop();

    bool IsChannelPlaying() const;
    void PauseChannel(bool paused) const;
    void RewindChannel() const;

    std::unique_ptr<Codecs> m_Codecs;
    bool m_HadFailedLoad = false;

    int32_t m_VideoHeaders = 0;
    int32_t m_AudioHeaders = 0;
    bool m_PlaybackStarted = false;
    bool m_EndOfData = false;

    bool m_FramePending = false;
    int64_t m_VideoGranule = -1;
    double m_VideoFrameTime = 0.0;

    std::vector<int16_t> m_AudioBuffer;
    int32_t m_AudioFill = 0;
    bool m_AudioReady = false;
    /// Every sound packet is decoded and all data fed: what the buffer holds is the end of the sound.
    bool m_AudioDrained = false;
    int64_t m_AudioGranule = 0;
    double m_LastAudioTime = 0.0;

    double m_ClockOffset = 0.0;
    double m_LastMovieTime = 0.0;
    bool m_AudioPlaying = false;

    const uint8_t* m_Data = nullptr;
    int32_t m_DataSize = 0;
    int32_t m_ReadPosition = 0;

    VideoTexture* m_VideoTexture = nullptr;
    AudioClip* m_AudioClip = nullptr;
    AudioKit::Channel m_Channel;
    GrowingDownload* m_Stream = nullptr;

    bool m_Loop = false; ///< Stored as the texture's "m_Loop".
    bool m_Playing = false;
    bool m_Loaded = false;
    float m_Duration = -1.0f;
};

} // namespace Vorna
