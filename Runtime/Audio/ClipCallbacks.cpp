/*
 * Feeds the audio kit from engine objects: a stream reads a download that is still growing, and a
 * movie sound reads PCM queued in its clip. Opening a download creates a reader that comes back as
 * user data in read and seek, and closing deletes it. `NotReady` stands for data that has not come
 * yet.
 */
#include "Runtime/Audio/ClipCallbacks.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/GrowingDownload.h"
#include "Runtime/Audio/MovieAudioFeed.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Vorna {
namespace {

using AudioKit::Result;

constexpr size_t kIdentificationPageSize = 40;

/// Where one open of a download reads.
struct DownloadReader {
    // Borrowed: nothing here calls `Retain`, so the download must be kept alive by others until
    // the stream is closed.
    GrowingDownload* download;
    uint32_t position;
    uint32_t fileSize;
};

Result OpenDownload(const void* name, int, uint32_t* fileSize, void** handle, void** userData)
{
    if (!name)
        return Result::InvalidParameter;
    // A cast from `void*` adjusts no address, so the name must have been passed as a
    // `GrowingDownload*`, not as a pointer to a derived class.
    auto& download = *static_cast<GrowingDownload*>(const_cast<void*>(name));
    const GrowingDownloadLock lock(download);
    OggVorbisInfo info;
    if (!info.Parse(download.GetPartialData(), download.GetPartialSize()))
        return Result::NotReady;
    const float progress = download.GetProgress();
    // The full size is projected from the fraction received: 50,000 bytes at 0.25 give 200,000.
    // Without progress it is 0, and the cap keeps the conversion to 32 bits defined.
    const double estimate = progress > 0 ? double(download.GetPartialSize()) / progress : 0.0;
    *fileSize = static_cast<uint32_t>(static_cast<uint64_t>(std::min(estimate, double(UINT32_MAX))));
    *handle = &download;
    *userData = new DownloadReader{&download, 0, *fileSize};
    return Result::Ok;
}

Result CloseDownload(void* handle, void* userData)
{
    if (!handle)
        return Result::InvalidParameter;
    delete static_cast<DownloadReader*>(userData);
    return Result::Ok;
}

Result ReadDownload(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void* userData)
{
    if (!handle)
        return Result::InvalidParameter;
    auto& reader = *static_cast<DownloadReader*>(userData);
    GrowingDownload& download = *reader.download;
    const GrowingDownloadLock lock(download);
    const size_t arrived = download.GetPartialSize();
    *bytesRead = 0;
    // A seek may go past what has arrived. With 3,000 bytes here and a position of 5,000, the
    // unsigned subtraction below would wrap to a huge count.
    if (arrived < reader.position)
        return Result::NotReady;
    const auto count = static_cast<uint32_t>(std::min<size_t>(size, arrived - reader.position));
    if (count > 0)
        std::memcpy(buffer, download.GetPartialData() + reader.position, count);
    // A short read advances too: if 1,000 of 4,096 bytes are there, they are delivered with
    // `NotReady`, and the next read starts at 1,000.
    reader.position += count;
    *bytesRead = count;
    if (count == size)
        return Result::Ok;
    // A short read is the end only once nothing more can come; before that the stream waits for the rest.
    return download.IsDone() ? Result::FileEndOfFile : Result::NotReady;
}

Result SeekDownload(void* handle, uint32_t position, void* userData)
{
    if (!handle)
        return Result::InvalidParameter;
    auto& reader = *static_cast<DownloadReader*>(userData);
    // The bound is the size estimated at opening, not the bytes present. Only the reader changes,
    // so no lock is needed.
    if (position > reader.fileSize)
        return Result::FileCouldNotSeek;
    reader.position = position;
    return Result::Ok;
}

} // namespace

bool OggVorbisInfo::Parse(const uint8_t* data, size_t size)
{
    if (!data || size < kIdentificationPageSize)
        return false;
    const uint8_t headerType = data[5];
    // The page must start a stream and neither continue a packet nor end the stream. A 27-byte
    // header and one segment length put the packet at byte 28; its channel count lies 11 bytes on,
    // at 39.
    if (std::memcmp(data, "OggS", 4) != 0 || data[4] != 0 || (headerType & 2) == 0 || (headerType & 5) != 0 ||
        data[28] != 1 || std::memcmp(data + 29, "vorbis", 6) != 0)
        return false;
    channels = data[39];
    return true;
}

AudioKit::FileCallbacks GetDownloadFileCallbacks()
{
    return {OpenDownload, CloseDownload, ReadDownload, SeekDownload};
}

Result ReadMoviePcm(AudioKit::Sound sound, void* data, uint32_t length)
{
    void* userData = nullptr;
    if (sound.GetUserData(userData) != Result::Ok || !userData)
        return Result::NotReady;
    return static_cast<AudioClip*>(userData)->ReadQueuedAudio(data, length) ? Result::Ok : Result::NotReady;
}

uint32_t GetMovieSoundLength(const AudioClip& clip)
{
    const MovieAudioFeed* movie = clip.GetMoviePlayback();
    // A clip without a movie is treated like a movie of unknown duration.
    const double duration = movie ? movie->GetMovieDuration() : -1.0;
    if (duration < 0)
        return ~0u;
    // Computed in double, so large products do not wrap: 10 s of 16-bit stereo at 44,100 Hz give
    // 3,528,000. The cap stops one short of ~0, which is kept for the unknown length.
    const double bytes = 2 * duration * clip.GetFrequency() * clip.GetChannelCount() * (clip.GetBitsPerSample() / 8);
    return static_cast<uint32_t>(std::min(bytes, double(UINT32_MAX - 1)));
}

} // namespace Vorna
