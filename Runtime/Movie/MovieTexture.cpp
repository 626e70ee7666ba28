/*
 * Wraps a movie playback as a texture, fed either by bytes stored with the texture or by a growing
 * download. Loading goes through LoadMovie, which picks the source and sizes the video memory once
 * the playback has its headers. OnAfterLoad makes the first attempt, and Play and IsReadyToPlay
 * try again while nothing is loaded. From then on Update advances the playback and uploads the
 * picture when a new frame was written.
 */
#include "Runtime/Movie/MovieTexture.h"

#include "Runtime/Application/Levels.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/GrowingDownload.h"
#include "Runtime/BaseClasses/RegisterClass.h"

#include <cmath>

namespace Vorna {
namespace {

/// How much longer than the movie the rest of a download may take and still count as ready.
constexpr float kReadyMargin = 1.1f;
constexpr double kBytesPerBit = 0.125;

} // namespace

VORNA_REGISTER_CLASS(MovieTexture);

MovieTexture::MovieTexture(ObjectCreation creation) : MovieTexture(creation, nullptr) {}

MovieTexture::MovieTexture(ObjectCreation creation, GrowingDownload* download) : VideoTexture(creation)
{
    if (download) {
        // The clip is given this playback as its sound source here; a clip read from storage gets
        // it in OnAfterLoad.
        AudioClip& clip = *CreateObject<AudioClip>(ObjectCreationMode::CreateRegistered, nullptr, &m_Playback);
        m_AudioClip = &clip;
        KeepAssetAcrossLevelLoad(clip);
        download->Retain();
        m_Stream = download;
    }
    m_Playback.SetVideoTexture(this);
    m_Playback.SetAudioClip(m_AudioClip.GetIfLoaded());
    // Straight into the settings: the device does not know the texture yet.
    m_TextureSettings.m_WrapMode = TextureWrapMode::Clamp;
}

MovieTexture::~MovieTexture()
{
    // Gives back the reference taken in the constructor.
    if (m_Stream)
        m_Stream->Release();
}

template <class Visitor> void MovieTexture::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Playback.m_Loop, "m_Loop");
    transfer.Align();
    transfer.Transfer(m_AudioClip, "m_AudioClip", MetaFlags::ReadOnly);
    transfer.Transfer(m_MovieData, "m_MovieData", MetaFlags::Hidden);
    transfer.Align();
}

void MovieTexture::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    JoinLiveList();
    // Both links must exist before LoadMovie, because the playback connects its clip only during a
    // load.
    if (AudioClip* clip = m_AudioClip) {
        clip->SetMoviePlayback(&m_Playback);
        m_Playback.SetAudioClip(clip);
    }
    LoadMovie();
}

void MovieTexture::LoadMovie()
{
    // Stored data beyond the int32_t range is cut to its maximum, since the playback counts bytes
    // in that type.
    if (m_Stream)
        m_Playback.LoadMovieDataFromStream(m_Stream);
    else
        m_Playback.LoadMovieData(m_MovieData.data(), static_cast<int32_t>(std::min<size_t>(
                                                         m_MovieData.size(), std::numeric_limits<int32_t>::max())));
    if (m_Playback.IsLoaded())
        InitVideoMemory(m_Playback.GetMovieWidth(), m_Playback.GetMovieHeight());
}

void MovieTexture::Update()
{
    if (m_Playback.IsLoaded() && m_Playback.Update())
        UploadFrame();
}

void MovieTexture::Play()
{
    if (!m_Playback.IsLoaded())
        LoadMovie();
    if (!m_Playback.IsLoaded())
        return;
    m_Playback.Play();
    m_Playing = true;
}

void MovieTexture::Pause()
{
    if (!m_Playback.IsLoaded())
        return;
    m_Playback.Pause();
    m_Playing = false;
}

void MovieTexture::Stop()
{
    if (!m_Playback.IsLoaded())
        return;
    m_Playback.Stop();
    m_Playing = false;
}

bool MovieTexture::IsPlaying() const
{
    return m_Playback.IsLoaded() && m_Playback.IsPlaying();
}

bool MovieTexture::IsReadyToPlay()
{
    if (!m_Playback.IsLoaded())
        LoadMovie();
    if (!m_Playback.IsLoaded())
        return false;
    if (!m_Stream)
        return true;

    double duration = m_Playback.GetDuration();
    // The negated test sends -1, the mark for a missing duration, and NaN to the estimate.
    if (!(duration > 0.0)) {
        const float progress = m_Stream->GetProgress();
        const int32_t bitrate = m_Playback.GetEstimatedBitrate();
        // Nothing to estimate from yet.
        if (!(progress > 0.0f) || bitrate <= 0)
            return false;
        size_t received = 0;
        {
            const GrowingDownloadLock lock(*m_Stream);
            received = m_Stream->GetPartialSize();
        }
        // Size received over progress gives the full size: 1,000,000 bytes at 0.25 make 4,000,000.
        // At 800,000 bits, or 100,000 bytes, per second that is 40 seconds.
        duration = std::trunc(static_cast<double>(received) / progress) / (bitrate * kBytesPerBit);
    }
    // A 40 second movie is ready once the remaining download time drops below 44 seconds.
    return m_Stream->GetETA() < duration * kReadyMargin;
}

MovieTexture& CreateMovieTextureFromDownload(GrowingDownload& download)
{
    MovieTexture& texture = *CreateObject<MovieTexture>(ObjectCreationMode::CreateRegistered, &download);
    texture.OnAfterLoad(LoadMode::Default);
    return texture;
}

} // namespace Vorna
