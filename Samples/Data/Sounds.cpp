/*
 * Synthesizes three mono sounds sample by sample and stores them as audio clips. Each Add function
 * fills a buffer of floats at kRate, meant to lie within -1 to 1, and hands it to AddClip, which
 * turns it into 16-bit wave data.
 */
#include "Samples/Data/Sounds.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/ClipCallbacks.h"
#include "Samples/Data/Assets.h"

#include <cmath>
#include <numbers>

namespace Vorna::Sample {
namespace {

constexpr int32_t kRate = 22050;

StoredReference AddClip(DataFile& file, const std::string& name, const std::vector<float>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Clamped before the cast, since a louder sample would not fit 16 bits and would wrap to
        // the other sign.
        const auto value = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
        // Wave data has the low byte first: -2, or 0xFFFE, becomes FE, FF.
        bytes[i * 2] = static_cast<uint8_t>(value);
        bytes[i * 2 + 1] = static_cast<uint8_t>(uint16_t(value) >> 8);
    }
    const std::vector<uint8_t> wave = WrapInWave(bytes, 1, kRate, 16);
    return file.Add<AudioClip>([&](AudioClip& clip) {
        clip.SetName(name);
        clip.InitWithData(wave.data(), wave.size(), false, true, false, AudioKit::SoundType::Wav,
                          AudioKit::SoundFormat::Pcm16);
    });
}

} // namespace

StoredReference AddChime(DataFile& file)
{
    struct Partial {
        float ratio, level, decay;
    };
    // A struck bar: the partials of a free beam, the higher dying sooner.
    constexpr Partial kPartials[] = {{1, 0.5f, 3}, {2.756f, 0.25f, 6}, {5.404f, 0.12f, 10}};
    // One second, as the buffer holds kRate samples.
    std::vector<float> samples(kRate);
    for (size_t i = 0; i < samples.size(); ++i) {
        const float time = float(i) / kRate;
        // Full after 1/400 of a second, some 55 samples, so the sound does not start with a click.
        const float attack = std::min(1.0f, time * 400);
        // The levels add up to 0.87, so the sum stays below the clamp.
        for (const Partial& partial : kPartials)
            samples[i] += attack * partial.level * std::exp(-partial.decay * time) *
                          std::sin(2 * std::numbers::pi_v<float> * kChimeFundamental * partial.ratio * time);
    }
    return AddClip(file, "Chime", samples);
}

StoredReference AddFootstep(DataFile& file)
{
    // A soft thud: low noise that dies within a tenth of a second.
    std::vector<float> samples(kRate / 8);
    float low = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const float time = float(i) / kRate;
        // Each sample moves a twentieth of the way to a new random value, which takes out the high
        // frequencies.
        low += 0.05f * (2 * Dice(static_cast<int32_t>(i), 29) - 1 - low);
        samples[i] = 3 * low * std::min(1.0f, time * 500) * std::exp(-40 * time);
    }
    return AddClip(file, "Footstep", samples);
}

StoredReference AddSea(DataFile& file)
{
    // Noise, smoothed into a low roar, under two swells a loop that fit it whole.
    constexpr float kSeconds = 8;
    std::vector<float> samples(static_cast<size_t>(kSeconds * kRate));
    float low = 0, lower = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const float white = 2 * Dice(static_cast<int32_t>(i), 17) - 1;
        low += 0.08f * (white - low);
        lower += 0.3f * (low - lower);
        // One turn over the whole clip. Both sines below run through whole periods in it, so the
        // swell ends where it began; it stays between 0.1 and 1.
        const float phase = 2 * std::numbers::pi_v<float> * float(i) / float(samples.size());
        const float swell = 0.55f + 0.45f * std::sin(2 * phase) * std::sin(phase + 1);
        samples[i] = 1.6f * lower * swell;
    }
    return AddClip(file, "Sea", samples);
}

} // namespace Vorna::Sample
