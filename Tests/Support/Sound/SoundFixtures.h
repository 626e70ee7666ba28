#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Vorna {

/// Interleaved 16-bit PCM of one sine in every channel, at 0.5 of full scale.
std::vector<int16_t> MakeTone(float frequency, int32_t rate, int32_t channels, float seconds);
/// The samples as a little-endian 16-bit WAV file.
std::vector<uint8_t> MakeWaveFile(std::span<const int16_t> pcm, int32_t rate, int32_t channels);
/// The samples as an Ogg Vorbis file; the same input gives the same bytes.
std::vector<uint8_t> EncodeOggVorbis(std::span<const int16_t> pcm, int32_t rate, int32_t channels);

/// The amplitude, 0..1 of full scale, of `frequency` in one channel of interleaved float PCM (a Goertzel filter).
float ToneAmplitude(std::span<const float> interleaved, int32_t channel, int32_t channels, float frequency,
                    int32_t rate);

/// The mix that a player's wave writer left in a file: interleaved 32-bit float samples.
struct WaveMix {
    int32_t channels = 0;
    int32_t rate = 0;
    std::vector<float> samples;

    /// The largest amplitude of the frequency in one channel over windows of a fifth of a second.
    float LoudestTone(int32_t channel, float frequency) const;
};
/// Empty when the file holds no float samples.
WaveMix ReadFloatWave(const std::string& path);

/// A sound system whose mix a test renders itself, HRTF and limiter off.
std::unique_ptr<AudioKit::System> MakeRenderedSystem();
/// The next `seconds` of the mix, interleaved stereo.
std::vector<float> RenderSeconds(AudioKit::System& system, float seconds);

} // namespace Vorna
