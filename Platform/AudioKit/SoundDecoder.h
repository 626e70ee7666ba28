#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vorna::AudioKit {

/// What a decoder reads: the format of its PCM and how long it is.
struct DecodedFormat {
    int32_t channels = 0;
    int32_t frequency = 0;
    int32_t bits = 16;   ///< Of the source data; the decoder always gives 16-bit samples.
    uint64_t frames = 0; ///< Sample frames in all; 0 when unknown.
    bool lengthKnown = false;
};

/// Why a decoder gave fewer frames than asked.
enum class DecodeStatus { Ok, NotReady, End, Failed };

/// Turns the bytes of one sound into interleaved signed 16-bit PCM, a piece at a time. Used by one thread at a time.
class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    const DecodedFormat& GetFormat() const { return m_Format; }
    /// Writes up to `frames` sample frames; `read` says how many came.
    virtual DecodeStatus Read(int16_t* out, uint32_t frames, uint32_t& read) = 0;
    /// Back to the start, or to a frame; false when the source cannot seek.
    virtual bool Seek(uint64_t frame) = 0;

protected:
    DecodedFormat m_Format;
};

/// The decoder for a sound of this mode and info, or null with the reason in `result`. `data` is borrowed for the
/// decoder's life.
std::unique_ptr<SoundDecoder> CreateDecoder(const void* data, uint32_t mode, const CreateSoundInfo& info, Sound sound,
                                            Result& result);

/// The 44-byte header and the layout checks of a RIFF WAVE file: the PCM bytes it holds, or false.
struct WaveLayout {
    int32_t channels = 0;
    int32_t frequency = 0;
    int32_t bits = 0;
    std::span<const uint8_t> samples;
};
bool ParseWave(std::span<const uint8_t> file, WaveLayout& layout);

} // namespace Vorna::AudioKit
