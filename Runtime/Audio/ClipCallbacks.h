#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Vorna {

class AudioClip;

/// The first page of an Ogg Vorbis stream, as far as a clip needs it.
struct OggVorbisInfo {
    int32_t channels = 0;
    /// False unless the bytes begin with a Vorbis identification page.
    bool Parse(const uint8_t* data, size_t size);
};

/// The file callbacks through which the kit streams a growing download; the name the kit passes is the download.
AudioKit::FileCallbacks GetDownloadFileCallbacks();
/// The kit's PCM callback of a movie clip: the clip is the sound's user data.
AudioKit::Result ReadMoviePcm(AudioKit::Sound sound, void* data, uint32_t length);
/// Bytes of the movie sound for the kit: ~0 when the movie does not know its duration.
uint32_t GetMovieSoundLength(const AudioClip& clip);

/// A RIFF WAVE file around raw little-endian PCM of 8 or 16 bits.
std::vector<uint8_t> WrapInWave(std::span<const uint8_t> samples, int32_t channels, int32_t frequency, int32_t bits);

} // namespace Vorna
