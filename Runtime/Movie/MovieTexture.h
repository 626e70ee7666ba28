#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Movie/MoviePlayback.h"
#include "Runtime/Movie/VideoTexture.h"

#include <vector>

namespace Vorna {

class AudioClip;
class GrowingDownload;

/// An Ogg Theora movie as a texture, with its sound in an audio clip. The movie loads after the texture is read, or,
/// when it comes from a download, on every `Play` and `IsReadyToPlay` until enough of it has arrived. A movie that
/// cannot be loaded leaves the texture at 16 x 16 and does nothing. Main thread only, but for reading.
class MovieTexture final : public VideoTexture {
    VORNA_CLASS(MovieTexture, VideoTexture)

public:
    explicit MovieTexture(ObjectCreation creation);
    /// Streams from the download, which it holds a reference on, into a clip of its own that survives level loads.
    MovieTexture(ObjectCreation creation, GrowingDownload* download);
    ~MovieTexture() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    int64_t GetStorageMemorySize() const override { return static_cast<int64_t>(m_MovieData.size()); }

    void LoadMovie();
    bool IsLoaded() const { return m_Playback.IsLoaded(); }

    void Update() override;
    /// Loads the movie first when it is not loaded yet.
    void Play() override;
    void Pause() override;
    /// Back to the beginning.
    void Stop() override;
    bool IsPlaying() const override;
    /// Loads the movie when needed. A download is ready once the rest should arrive before what has arrived is shown.
    bool IsReadyToPlay();

    bool GetLoop() const { return m_Playback.GetLoop(); }
    void SetLoop(bool loop) { m_Playback.SetLoop(loop); }
    PPtr<AudioClip> GetAudioClip() const { return m_AudioClip; }
    void SetMovieData(std::vector<uint8_t> data) { m_MovieData = std::move(data); }
    const MoviePlayback& GetPlayback() const { return m_Playback; }

private:
    std::vector<uint8_t> m_MovieData;
    MoviePlayback m_Playback;
    PPtr<AudioClip> m_AudioClip;
    GrowingDownload* m_Stream = nullptr;
};

/// A texture that plays what the download brings, its after-load call made. Main thread.
MovieTexture& CreateMovieTextureFromDownload(GrowingDownload& download);

} // namespace Vorna
