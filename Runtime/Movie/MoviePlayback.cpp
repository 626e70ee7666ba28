/*
 * Plays an Ogg movie with Theora pictures and Vorbis sound, from memory or from a download that is
 * still growing. Loading finds the streams, reads their headers, checks the picture's size and
 * starts the decoders. After that each update runs a decoding step: bytes go to the sync layer,
 * pages to the streams, packets to the decoders, sound to the audio clip and due frames to the
 * video texture. The movie's clock follows the sound while it plays, and real time otherwise.
 */
#include "Runtime/Movie/MoviePlayback.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/GrowingDownload.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Movie/VideoTexture.h"
#include "Runtime/Movie/YUVConversion.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/Utilities/Log.h"

#include <theora/theora.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace Vorna {
namespace {

constexpr int32_t kFeedBytes = 4096;
// Theora and Vorbis streams each begin with three header packets: identification, comments and
// setup.
constexpr int32_t kHeaderPacketCount = 3;
/// The video-only clock never moves further than this between two readings.
constexpr double kMaxClockStep = 0.1;
/// The bytes of a full sound queue, whose play-out time the audio clock is behind the decoded sound.
constexpr double kQueuedSoundBytes = 65536.0;
constexpr int32_t kUnknownVideoBitrate = 500000;
constexpr char kDurationTag[] = "DURATION";

double GetRealtime()
{
    return GetTimeManager().GetRealtime();
}

/// A "DURATION" comment as seconds, or `fallback` without one.
float ParseDuration(const char* comment, float fallback)
{
    float seconds = 0.0f;
    // A comment that does not begin with a number counts as missing; "12.5 s" gives 12.5.
    return comment && std::sscanf(comment, "%f", &seconds) == 1 ? seconds : fallback;
}

// Rounds to the nearest value, halves away from zero, and then clamps, since decoded sound may go
// beyond 1. A sample of 0.5 becomes 16383.5 and then 16384; one of 1.5 becomes 49151 and is cut to
// 32767.
int16_t ToPcm16(float sample)
{
    const float scaled = sample * 32767.0f;
    const float rounded = std::trunc(scaled > 0.0f ? scaled + 0.5f : scaled - 0.5f);
    return static_cast<int16_t>(std::clamp(rounded, -32768.0f, 32767.0f));
}

YUVPlane MakePlane(const unsigned char* first, int width, int height, int stride)
{
    if (!first || width <= 0 || height <= 0)
        return {};
    const size_t step = static_cast<size_t>(std::abs(stride));
    // The last row counts only its visible bytes, without padding. With a negative stride the
    // first row has the highest address, so the span starts at the last one: 10 x 3 pixels with a
    // stride of -16 give 2 * 16 + 10 = 42 bytes, starting 32 bytes before `first`.
    const size_t size = static_cast<size_t>(height - 1) * step + static_cast<size_t>(width);
    const unsigned char* lowest = stride >= 0 ? first : first - static_cast<size_t>(height - 1) * step;
    return {{lowest, size}, width, height, stride};
}

} // namespace

/// The library states. Each is set up and cleared in the way its library asks.
struct MoviePlayback::Codecs {
    Codecs()
    {
        ogg_sync_init(&sync);
        theora_info_init(&theoraInfo);
        theora_comment_init(&theoraComment);
        vorbis_info_init(&vorbisInfo);
        vorbis_comment_init(&vorbisComment);
    }
    // Takes things down against the order in which they depend on each other: the block before the
    // synthesis state, and both before the info they were set up from. The flags keep it from
    // clearing streams and decoders that were never set up.
    ~Codecs()
    {
        if (hasAudioStream)
            ogg_stream_clear(&audioStream);
        if (isVorbisReady) {
            vorbis_block_clear(&vorbisBlock);
            vorbis_dsp_clear(&vorbisDsp);
        }
        vorbis_comment_clear(&vorbisComment);
        vorbis_info_clear(&vorbisInfo);
        if (hasVideoStream)
            ogg_stream_clear(&videoStream);
        StopTheora();
        theora_comment_clear(&theoraComment);
        theora_info_clear(&theoraInfo);
        ogg_sync_clear(&sync);
    }
    Codecs(const Codecs&) = delete;
    Codecs& operator=(const Codecs&) = delete;

    // Clears and sets up again, so that the structures stay fit for the destructor, which clears
    // them once more.
    void ClearTheoraHeaders()
    {
        theora_comment_clear(&theoraComment);
        theora_info_clear(&theoraInfo);
        theora_info_init(&theoraInfo);
        theora_comment_init(&theoraComment);
    }
    void ClearVorbisHeaders()
    {
        vorbis_comment_clear(&vorbisComment);
        vorbis_info_clear(&vorbisInfo);
        vorbis_info_init(&vorbisInfo);
        vorbis_comment_init(&vorbisComment);
    }
    /// False when the library refuses the stream's setup; the state is then left cleared.
    bool StartTheora()
    {
        // The flag keeps the result, so StopTheora clears the state only after a successful start.
        isTheoraReady = theora_decode_init(&theoraState, &theoraInfo) == 0;
        return isTheoraReady;
    }
    void StopTheora()
    {
        // The flag falls as it is read, so a second call does nothing.
        if (std::exchange(isTheoraReady, false))
            theora_clear(&theoraState);
    }
    void StartVorbis()
    {
        vorbis_synthesis_init(&vorbisDsp, &vorbisInfo);
        // The block is built on the synthesis state, so it comes second here and goes first in
        // StopVorbis.
        vorbis_block_init(&vorbisDsp, &vorbisBlock);
        isVorbisReady = true;
    }
    void StopVorbis()
    {
        if (!std::exchange(isVorbisReady, false))
            return;
        vorbis_block_clear(&vorbisBlock);
        vorbis_dsp_clear(&vorbisDsp);
    }

    ogg_sync_state sync{};
    ogg_page page{};
    ogg_stream_state videoStream{};
    ogg_stream_state audioStream{};
    // Set when the stream's first header is recognised; from then on the stream state owns memory
    // that has to be cleared.
    bool hasVideoStream = false;
    bool hasAudioStream = false;

    theora_info theoraInfo{};
    theora_comment theoraComment{};
    theora_state theoraState{};
    bool isTheoraReady = false;

    vorbis_info vorbisInfo{};
    vorbis_comment vorbisComment{};
    vorbis_dsp_state vorbisDsp{};
    vorbis_block vorbisBlock{};
    bool isVorbisReady = false;
};

// The buffer's size is given in bytes but its elements are 16-bit samples, hence the division.
// m_AudioFill counts bytes as well.
MoviePlayback::MoviePlayback()
    : m_Codecs(std::make_unique<Codecs>()), m_AudioBuffer(kAudioBufferBytes / sizeof(int16_t))
{
}

MoviePlayback::~MoviePlayback()
{
    // The clip may belong to another playback by now, so the link is cut only if it still leads
    // here.
    if (m_AudioClip && m_AudioClip->GetMoviePlayback() == this)
        m_AudioClip->SetMoviePlayback(nullptr);
    m_Codecs.reset();
    if (m_Stream)
        m_Stream->Release();
}

// Forgets the clip and its channel without stopping either. IsChannelPlaying is false from then
// on, so sound is no longer decoded and the clock runs on real time.
void MoviePlayback::DetachAudioClip()
{
    m_AudioClip = nullptr;
    m_Channel = {};
}

// Moves the next piece of data into the sync layer and returns its size; 0 means that the data at
// hand is used up. For 10000 bytes the calls give 4096, 4096, 1808 and then 0.
int32_t MoviePlayback::FeedData()
{
    const int32_t count = std::clamp(m_DataSize - m_ReadPosition, 0, kFeedBytes);
    char* buffer = ogg_sync_buffer(&m_Codecs->sync, kFeedBytes);
    if (count > 0)
        std::memcpy(buffer, m_Data + m_ReadPosition, static_cast<size_t>(count));
    ogg_sync_wrote(&m_Codecs->sync, count);
    m_ReadPosition += count;
    return count;
}

bool MoviePlayback::HandPagesToStreams()
{
    Codecs& codecs = *m_Codecs;
    bool handed = false;
    while (ogg_sync_pageout(&codecs.sync, &codecs.page) > 0) {
        // Each page is offered to both streams; a stream refuses a page whose serial number is not
        // its own.
        if (HasVideo())
            ogg_stream_pagein(&codecs.videoStream, &codecs.page);
        if (HasAudio())
            ogg_stream_pagein(&codecs.audioStream, &codecs.page);
        // New pages withdraw an end that an earlier step declared.
        m_EndOfData = false;
        handed = true;
    }
    return handed;
}

// Finds the streams by trial. The opening pages of all streams stand first in an Ogg file, and
// each carries one stream's first header, which is offered to Theora and then to Vorbis. The first
// stream of each kind is kept and others are dropped. Running out of data is no failure here;
// ReadRemainingHeaders judges that.
bool MoviePlayback::DiscoverStreams()
{
    Codecs& codecs = *m_Codecs;
    bool isDiscovered = false;
    while (!isDiscovered && FeedData() > 0) {
        while (ogg_sync_pageout(&codecs.sync, &codecs.page) > 0) {
            if (!ogg_page_bos(&codecs.page)) {
                // The first page of data ends the stream headers' beginnings.
                if (HasVideo())
                    ogg_stream_pagein(&codecs.videoStream, &codecs.page);
                // The page has already left the sync layer, so it would be lost if it were not
                // handed on here.
                if (HasAudio())
                    ogg_stream_pagein(&codecs.audioStream, &codecs.page);
                isDiscovered = true;
                break;
            }
            ogg_stream_state trial{};
            ogg_packet packet{};
            if (ogg_stream_init(&trial, ogg_page_serialno(&codecs.page)) != 0)
                return false;
            if (ogg_stream_pagein(&trial, &codecs.page) != 0 || ogg_stream_packetout(&trial, &packet) != 1) {
                ogg_stream_clear(&trial);
                return false;
            }
            if (!HasVideo() && theora_decode_header(&codecs.theoraInfo, &codecs.theoraComment, &packet) >= 0) {
                // A plain copy that passes on the ownership of the stream's buffers, so `trial`
                // must not be cleared on this path.
                codecs.videoStream = trial;
                codecs.hasVideoStream = true;
                m_VideoHeaders = 1;
            } else if (!HasAudio() &&
                       vorbis_synthesis_headerin(&codecs.vorbisInfo, &codecs.vorbisComment, &packet) >= 0) {
                codecs.audioStream = trial;
                codecs.hasAudioStream = true;
                m_AudioHeaders = 1;
            } else {
                ogg_stream_clear(&trial);
            }
        }
    }
    return true;
}

bool MoviePlayback::ReadRemainingHeaders()
{
    Codecs& codecs = *m_Codecs;
    // Without a single stream the data ended, or is still arriving, before the first header.
    bool isHeaderMissing = !HasVideo() && !HasAudio();
    // Takes packets until each stream present has its three headers. When they run out one more
    // page is passed on, and more bytes are fed only when no page is complete. Without any stream
    // isHeaderMissing stays true, so the loop can then end only in failure.
    while (isHeaderMissing || (HasVideo() && m_VideoHeaders < kHeaderPacketCount) ||
           (HasAudio() && m_AudioHeaders < kHeaderPacketCount)) {
        ogg_packet packet{};
        while (HasVideo() && m_VideoHeaders < kHeaderPacketCount) {
            const int result = ogg_stream_packetout(&codecs.videoStream, &packet);
            // Zero means that no whole packet is there yet; a negative result means a gap in the
            // data, which the headers cannot do without.
            if (result == 0)
                break;
            if (result < 0 || theora_decode_header(&codecs.theoraInfo, &codecs.theoraComment, &packet) != 0) {
                LogError("Error parsing Theora stream headers; corrupt stream?");
                return false;
            }
            ++m_VideoHeaders;
        }
        while (HasAudio() && m_AudioHeaders < kHeaderPacketCount) {
            const int result = ogg_stream_packetout(&codecs.audioStream, &packet);
            if (result == 0)
                break;
            if (result < 0 || vorbis_synthesis_headerin(&codecs.vorbisInfo, &codecs.vorbisComment, &packet) != 0) {
                LogError("Error parsing Vorbis stream headers; corrupt stream?");
                return false;
            }
            ++m_AudioHeaders;
        }
        if (ogg_sync_pageout(&codecs.sync, &codecs.page) > 0) {
            if (HasVideo())
                ogg_stream_pagein(&codecs.videoStream, &codecs.page);
            if (HasAudio())
                ogg_stream_pagein(&codecs.audioStream, &codecs.page);
        } else if (isHeaderMissing || FeedData() == 0) {
            // Also reached while a download has not yet brought all the headers. LoadMovieData
            // then starts again from the first byte at its next call.
            std::fputs("End of file while searching for codec headers.\n", stderr);
            return false;
        }
    }
    return true;
}

bool MoviePlayback::CheckPictureSize() const
{
    const theora_info& info = m_Codecs->theoraInfo;
    const int32_t maxSide = GetGraphicsCaps().maxTextureSize;
    // The texture's sides are powers of two, so the rounded side is what has to fit: with a limit
    // of 2048 a width of 1920 passes, while 2049 needs 4096 and fails. A rounded side of 0 is
    // refused even if the device states no limit.
    const auto fitsTexture = [maxSide](uint32_t side) {
        const uint32_t textureSide = NextPowerOfTwo(side);
        return textureSide != 0 && (maxSide <= 0 || textureSide <= static_cast<uint32_t>(maxSide));
    };
    if (!fitsTexture(info.frame_width) || !fitsTexture(info.frame_height)) {
        LogError("The movie's picture of " + std::to_string(info.frame_width) + " x " +
                 std::to_string(info.frame_height) + " is larger than the largest texture of the device (" +
                 std::to_string(maxSide) + ")");
        return false;
    }
    // The decoder keeps planes of the encoded size, which the stream may declare far larger than its picture.
    const auto fitsDevice = [maxSide](uint32_t side) { return maxSide <= 0 || side <= static_cast<uint32_t>(maxSide); };
    if (!fitsDevice(info.width) || !fitsDevice(info.height)) {
        LogError("The movie's encoded frames of " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                 " are larger than the largest texture of the device (" + std::to_string(maxSide) + ")");
        return false;
    }
    return true;
}

bool MoviePlayback::StartDecoders()
{
    Codecs& codecs = *m_Codecs;
    if (HasVideo()) {
        if (!codecs.StartTheora()) {
            LogError("The Theora decoder could not be set up for the movie's stream");
            return false;
        }
        // Without the comment the duration keeps the value it had.
        m_Duration =
            ParseDuration(theora_comment_query(&codecs.theoraComment, const_cast<char*>(kDurationTag), 0), m_Duration);
    } else {
        codecs.ClearTheoraHeaders();
    }
    if (HasAudio()) {
        codecs.StartVorbis();
        // Read second, so it wins.
        m_Duration = ParseDuration(vorbis_comment_query(&codecs.vorbisComment, kDurationTag, 0), m_Duration);
    } else {
        codecs.ClearVorbisHeaders();
    }
    return true;
}

bool MoviePlayback::LoadMovieData(const uint8_t* data, int32_t size)
{
    if (!data) {
        LogError("LoadMoveData got NULL!");
        m_Loaded = false;
        return false;
    }
    if (std::exchange(m_HadFailedLoad, false)) {
        // What a failed attempt parsed is of no use: start again from the first byte.
        m_Codecs = std::make_unique<Codecs>();
        m_VideoHeaders = m_AudioHeaders = 0;
        m_PlaybackStarted = false;
    }
    // Only the pointer is kept, so the bytes must stay valid during playback. For a download,
    // Update fetches the pointer anew.
    m_Data = data;
    m_DataSize = std::max(size, 0);
    m_ReadPosition = 0;

    // The order counts: headers can be read only from known streams, and the size is checked
    // before Theora sets up its frames from it.
    const bool parsed = (m_PlaybackStarted || DiscoverStreams()) && ReadRemainingHeaders() &&
                        (!HasVideo() || CheckPictureSize()) && StartDecoders();
    if (!parsed) {
        m_HadFailedLoad = true;
        return false;
    }
    // Makes DecodeStep gather a first frame and a first buffer of sound before anything is shown
    // or queued.
    m_PlaybackStarted = false;
    m_Loaded = true;
    if (!m_AudioClip)
        return true;
    m_AudioClip->SetMoviePlayback(this);
    // With a clip the result is the clip's readiness, so false may come back although the movie
    // itself is loaded.
    return m_AudioClip->ReadyToPlay();
}

bool MoviePlayback::LoadMovieDataFromStream(GrowingDownload* stream)
{
    // Passing the same download again leaves its count alone, so a caller may repeat the call
    // until enough data is there.
    if (stream != m_Stream) {
        if (stream)
            stream->Retain();
        if (m_Stream)
            m_Stream->Release();
        m_Stream = stream;
    }
    if (!m_Stream)
        return false;
    // Held during the whole load, because the headers are read straight from the download's own
    // buffer.
    const GrowingDownloadLock lock(*m_Stream);
    const size_t size = m_Stream->GetPartialSize();
    // A finished download is all there is, however short.
    if (size < static_cast<size_t>(kMinimumStreamBytes) && !m_Stream->IsDone())
        return false;
    return LoadMovieData(m_Stream->GetPartialData(),
                         static_cast<int32_t>(std::min<size_t>(size, std::numeric_limits<int32_t>::max())));
}

int32_t MoviePlayback::GetMovieWidth() const
{
    return m_Loaded && HasVideo() ? static_cast<int32_t>(m_Codecs->theoraInfo.frame_width) : 0;
}

int32_t MoviePlayback::GetMovieHeight() const
{
    return m_Loaded && HasVideo() ? static_cast<int32_t>(m_Codecs->theoraInfo.frame_height) : 0;
}

int MoviePlayback::GetAudioFrequency() const
{
    return HasAudio() ? static_cast<int>(m_Codecs->vorbisInfo.rate) : 0;
}

int MoviePlayback::GetAudioChannelCount() const
{
    return HasAudio() ? m_Codecs->vorbisInfo.channels : 0;
}

// Adds up the rates that the streams declare. Video without a target counts as 500000, and sound
// without a nominal rate counts its upper limit, or 0 if that is unset. An unknown video with
// sound of 128000 gives 628000. The sum is made in 64 bits and then cut to the range of the
// result.
int32_t MoviePlayback::GetEstimatedBitrate() const
{
    int64_t bitrate = 0;
    if (HasVideo()) {
        const int target = m_Codecs->theoraInfo.target_bitrate;
        bitrate += target != 0 ? target : kUnknownVideoBitrate;
    }
    if (HasAudio()) {
        const vorbis_info& info = m_Codecs->vorbisInfo;
        bitrate += info.bitrate_nominal > 0 ? info.bitrate_nominal : std::max<long>(info.bitrate_upper, 0);
    }
    return static_cast<int32_t>(std::min<int64_t>(bitrate, std::numeric_limits<int32_t>::max()));
}

// Each reading also updates m_LastMovieTime, so when the sound stops the real-time clock goes on
// from the last value.
double MoviePlayback::GetMovieTime()
{
    const double now = GetRealtime();
    if (HasAudio() && m_AudioPlaying) {
        const double rate = GetAudioFrequency();
        const double channels = GetAudioChannelCount();
        // The position of the decoded sound, plus the time since it was decoded, less what a full
        // queue takes to play. In stereo at 44100 Hz the queue lasts 65536 / 176400 = 0.37 s, so
        // 2.0 s of sound decoded 0.1 s ago put the movie at 1.73 s.
        m_LastMovieTime = (now - m_LastAudioTime) + std::max(static_cast<double>(m_AudioGranule) / rate, 0.0) -
                          kQueuedSoundBytes / (2.0 * rate * channels);
        return m_LastMovieTime;
    }
    const double time = now - m_ClockOffset;
    // A long pause or a step back becomes a step of 0.1 s, and the offset absorbs the rest. After
    // 5.0 s a reading of 7.0 s raises the offset by 1.9 and gives 5.1 s, from where the clock runs
    // on.
    if (time > m_LastMovieTime + kMaxClockStep || time < m_LastMovieTime) {
        m_ClockOffset += time - m_LastMovieTime - kMaxClockStep;
        m_LastMovieTime += kMaxClockStep;
    } else {
        m_LastMovieTime = time;
    }
    return m_LastMovieTime;
}

bool MoviePlayback::IsChannelPlaying() const
{
    bool playing = false;
    // A channel that cannot be queried counts as silent.
    return m_AudioClip && m_Channel && m_Channel.IsPlaying(playing) == AudioKit::Result::Ok && playing;
}

void MoviePlayback::PauseChannel(bool paused) const
{
    if (m_Channel)
        m_Channel.SetPaused(paused);
}

// Drops the sound still queued and leaves the channel paused at its start, until Play lets it go
// on.
void MoviePlayback::RewindChannel() const
{
    if (m_AudioClip)
        m_AudioClip->ClearQueue();
    if (m_Channel) {
        m_Channel.SetPaused(true);
        m_Channel.SetPosition(0, AudioKit::TimeUnit::Milliseconds);
    }
}

// Turns packets into interleaved 16-bit samples until the buffer is full or no packet is left. The
// result tells whether anything was consumed, by which DecodeStep decides if another round is
// worthwhile.
bool MoviePlayback::DecodeSound()
{
    Codecs& codecs = *m_Codecs;
    bool progressed = false;
    m_AudioDrained = false;
    while (HasAudio() && m_AudioPlaying && !m_AudioReady) {
        float** pcm = nullptr;
        const int offered = vorbis_synthesis_pcmout(&codecs.vorbisDsp, &pcm);
        if (offered > 0) {
            const int channels = codecs.vorbisInfo.channels;
            const int frameBytes = 2 * channels;
            // Takes no more than fits. With three channels a frame has 6 bytes, so 16 free bytes
            // hold two frames, and the 4 left over count as full below.
            const int frames = std::min(offered, (kAudioBufferBytes - m_AudioFill) / frameBytes);
            int16_t* out = m_AudioBuffer.data() + m_AudioFill / 2;
            for (int frame = 0; frame < frames; ++frame) {
                for (int channel = 0; channel < channels; ++channel)
                    *out++ = ToPcm16(pcm[channel][frame]);
            }
            // Only the copied frames are consumed; the decoder offers the others again for the
            // next buffer.
            vorbis_synthesis_read(&codecs.vorbisDsp, frames);
            m_AudioFill += frames * frameBytes;
            // Whole sample frames only: with 3, 5, 6 or 7 channels a few bytes always stay free.
            m_AudioReady = kAudioBufferBytes - m_AudioFill < frameBytes;
            const int64_t decoded = codecs.vorbisDsp.granulepos;
            // The decoder's position includes all offered frames, also those that did not fit: at
            // 10000, with 1024 offered and 1000 copied, the buffer ends at 9976. While the
            // position is unknown, which is negative, the copied frames are added up instead.
            m_AudioGranule = decoded >= 0 ? decoded - offered + frames : m_AudioGranule + frames;
            m_LastAudioTime = GetRealtime();
            progressed = true;
            continue;
        }
        ogg_packet packet{};
        const int result = ogg_stream_packetout(&codecs.audioStream, &packet);
        if (result == 0) {
            // Drained only when no bytes are left to feed; otherwise further packets may still
            // come.
            m_AudioDrained = m_ReadPosition >= m_DataSize;
            break;
        }
        progressed = true;
        // A gap or a damaged packet is dropped but counts as progress, so the packets after it are
        // still tried.
        if (result > 0 && vorbis_synthesis(&codecs.vorbisBlock, &packet) == 0)
            vorbis_synthesis_blockin(&codecs.vorbisDsp, &codecs.vorbisBlock);
    }
    return progressed;
}

// Feeds packets to the decoder until one frame waits to be shown or no packet is left. Late
// packets are decoded as well, since later frames build on them.
bool MoviePlayback::DecodeVideo()
{
    Codecs& codecs = *m_Codecs;
    bool progressed = false;
    while (HasVideo() && codecs.isTheoraReady && !m_FramePending) {
        ogg_packet packet{};
        const int result = ogg_stream_packetout(&codecs.videoStream, &packet);
        if (result == 0)
            break;
        progressed = true;
        if (result < 0)
            continue;
        const bool decoded = theora_decode_packetin(&codecs.theoraState, &packet) == 0;
        // Read after the packet went in, so the time belongs to the frame just decoded.
        m_VideoGranule = codecs.theoraState.granulepos;
        m_VideoFrameTime = theora_granule_time(&codecs.theoraState, m_VideoGranule);
        // A frame whose time has passed is decoded for those that follow, but never shown.
        if (decoded && GetMovieTime() <= m_VideoFrameTime)
            m_FramePending = true;
    }
    return progressed;
}

bool MoviePlayback::HandOverSound()
{
    // A partly filled buffer goes out only once the stream is drained; the movie's last sound
    // would be lost without this.
    const bool isDue = m_AudioReady || m_AudioDrained;
    if (!HasAudio() || !m_AudioPlaying || !m_AudioClip || m_AudioFill == 0 || !isDue)
        return false;
    // If the clip refuses, the buffer and its flags stay as they are, and the same bytes are
    // offered again in a later round.
    if (!m_AudioClip->QueueAudioData(m_AudioBuffer.data(), static_cast<size_t>(m_AudioFill)))
        return false;
    m_AudioFill = 0;
    m_AudioReady = false;
    return true;
}

void MoviePlayback::ShowFrame()
{
    if (!m_VideoTexture)
        return;
    yuv_buffer yuv{};
    if (theora_decode_YUVout(&m_Codecs->theoraState, &yuv) != 0)
        return;
    const theora_info& info = m_Codecs->theoraInfo;
    // The planes cover the whole encoded frame, and the offsets tell where the picture lies in it.
    // They point into the decoder's memory, so they are converted before another packet goes in.
    const YUVFrame frame{
        .luma = MakePlane(yuv.y, yuv.y_width, yuv.y_height, yuv.y_stride),
        .blueDifference = MakePlane(yuv.u, yuv.uv_width, yuv.uv_height, yuv.uv_stride),
        .redDifference = MakePlane(yuv.v, yuv.uv_width, yuv.uv_height, yuv.uv_stride),
        .pictureX = static_cast<int32_t>(info.offset_x),
        .pictureY = static_cast<int32_t>(info.offset_y),
        .pictureWidth = static_cast<int32_t>(info.frame_width),
        .pictureHeight = static_cast<int32_t>(info.frame_height),
    };
    ConvertYUVFrame(frame, m_VideoTexture->GetFrameBuffer());
}

// True when the sound asks for nothing more in this step: there is none, it is not playing, its
// buffer is full, or its stream is drained.
bool MoviePlayback::IsSoundSettled() const
{
    return !HasAudio() || !m_AudioPlaying || m_AudioReady || m_AudioDrained;
}

// Repeats rounds of decoding, feeding and handing over until a frame came due, everything waits
// for the clock, or a round changes nothing. Returns whether a frame came due.
bool MoviePlayback::DecodeStep()
{
    if (!m_Data)
        return false;
    bool frameShown = false;
    // A reproduction keeps to the video clock, which its logged time drives, whatever the sound does.
    m_AudioPlaying = IsChannelPlaying() && !IsReproductionActive();

    for (;;) {
        bool progressed = DecodeSound();
        // DecodeVideo stands on the left so that it runs even if the sound has already progressed;
        // the calls further down follow the same pattern.
        progressed = DecodeVideo() || progressed;

        const bool soundLeft = m_AudioFill > 0 && m_AudioPlaying;
        if (!m_FramePending && !soundLeft && m_ReadPosition >= m_DataSize) {
            // Reading the headers may have fed the rest of a short movie, whose pages still wait.
            if (HandPagesToStreams())
                continue;
            m_EndOfData = true;
            return false;
        }

        const bool wantsVideo = !m_FramePending && HasVideo();
        const bool wantsSound = !m_AudioReady && HasAudio() && m_AudioPlaying;
        // Bytes are fed only while the picture or the sound lacks something, and at most one piece
        // per round, so the streams do not pile up pages ahead of need.
        if (wantsVideo || wantsSound) {
            // Pages of data fed earlier may still wait in the sync layer.
            const bool fed = FeedData() > 0;
            progressed = HandPagesToStreams() || fed || progressed;
        }

        if (m_PlaybackStarted) {
            progressed = HandOverSound() || progressed;
            // A frame ahead of the clock stays pending and is tested again at the next update.
            if (m_FramePending && GetMovieTime() >= m_VideoFrameTime) {
                ShowFrame();
                frameShown = true;
                m_FramePending = false;
            }
            // The next frame waits for its time and the sound needs nothing, so this update is
            // done.
            if (IsSoundSettled() && (m_FramePending || !HasVideo()))
                return frameShown;
        }

        // Playback begins once a frame and, if sound is playing, a full buffer are ready. When all
        // data is fed it begins with whatever there is, since waiting would bring nothing more.
        const bool isPrimed = (!HasVideo() || m_FramePending) && (!HasAudio() || !m_AudioPlaying || m_AudioReady);
        if (!m_PlaybackStarted && (isPrimed || m_ReadPosition >= m_DataSize)) {
            m_PlaybackStarted = true;
            // Forces another round, in which the first sound and the first frame can go out.
            progressed = true;
        }
        // Waiting for the clock, for the clip or for more of a download: the next frame goes on.
        if (frameShown || !progressed)
            return frameShown;
    }
}

bool MoviePlayback::Update()
{
    if ((!HasVideo() && !HasAudio()) || !m_Playing)
        return false;

    bool converted = false;
    {
        std::optional<GrowingDownloadLock> lock;
        if (m_Stream) {
            lock.emplace(*m_Stream);
            // Fetched at each update, because the download grows between updates. The lock is held
            // until decoding is over, as the bytes are read in place.
            m_Data = m_Stream->GetPartialData();
            m_DataSize =
                static_cast<int32_t>(std::min<size_t>(m_Stream->GetPartialSize(), std::numeric_limits<int32_t>::max()));
        }
        converted = DecodeStep();
        if (converted && m_VideoTexture)
            WidenPictureEdges(m_VideoTexture->GetFrameBuffer(), GetMovieWidth(), GetMovieHeight());
        // While the download is running, the end of the data means only that it has fallen behind,
        // so the movie neither loops nor finishes yet.
        if (m_Stream && !m_Stream->IsDone())
            return converted;
    }

    if (m_EndOfData) {
        if (m_Loop)
            Rewind();
        else if (!IsSoundPlayingOut())
            FinishWithoutLoop();
    }
    return converted;
}

bool MoviePlayback::IsSoundPlayingOut() const
{
    // The last frame is due as its sound begins, while the kit still holds what was decoded ahead of it. The queue's
    // tail, shorter than one read of the kit, is never taken; the position is read first, so that a read in between
    // can only make the sound seem longer.
    uint32_t heard = 0;
    if (!m_AudioPlaying || m_AudioGranule <= 0 || !IsChannelPlaying() ||
        m_Channel.GetPosition(heard, AudioKit::TimeUnit::Samples) != AudioKit::Result::Ok)
        return false;
    const auto queuedFrames = static_cast<int64_t>(
        m_AudioClip->GetQueuedBytes() / (sizeof(int16_t) * static_cast<size_t>(std::max(GetAudioChannelCount(), 1))));
    // Compares in sample frames. In stereo 8192 queued bytes are 2048 frames; with 40000 heard
    // that makes 42048, so of 44100 decoded frames some are still to be heard and the movie goes
    // on.
    return static_cast<int64_t>(heard) + queuedFrames < m_AudioGranule;
}

void MoviePlayback::FinishWithoutLoop()
{
    // Stays at its end: playing again needs a Stop first.
    m_Playing = false;
    if (m_Channel)
        RewindChannel();
}

void MoviePlayback::Play()
{
    m_Playing = true;
    if (m_AudioClip && m_Channel)
        PauseChannel(false);
}

void MoviePlayback::Pause()
{
    m_Playing = false;
    PauseChannel(true);
}

void MoviePlayback::Stop()
{
    m_Playing = false;
    if (m_AudioClip && m_Channel)
        RewindChannel();
    Rewind();
}

// Sets reading, streams, decoders and clock back to the start. The parsed headers remain in the
// info structures, so the decoders restart from them without a new search for streams.
void MoviePlayback::Rewind()
{
    Codecs& codecs = *m_Codecs;
    m_ReadPosition = 0;
    // Drops bytes left from the old position, which would otherwise run into the first bytes of
    // the file.
    ogg_sync_reset(&codecs.sync);
    if (HasVideo() && codecs.isTheoraReady) {
        ogg_stream_reset(&codecs.videoStream);
        codecs.StopTheora();
        if (!codecs.StartTheora()) {
            // The same setup was accepted at load; without a decoder there is nothing left to play.
            LogError("The Theora decoder could not be set up again for the movie's stream");
            m_Loaded = m_Playing = false;
        }
    }
    if (HasAudio() && codecs.isVorbisReady) {
        ogg_stream_reset(&codecs.audioStream);
        codecs.StopVorbis();
        codecs.StartVorbis();
    }
    m_FramePending = m_AudioReady = m_AudioDrained = m_EndOfData = false;
    m_VideoFrameTime = m_LastMovieTime = m_LastAudioTime = 0.0;
    m_AudioFill = 0;
    // Negative means that no position is known yet: GetMovieTime counts it as 0, and
    // IsSoundPlayingOut takes it as nothing to wait for.
    m_AudioGranule = m_VideoGranule = -1;
    m_ClockOffset = GetTimeManager().GetCurTime();
}

} // namespace Vorna
