/*
 * Paints and scores a short movie in code and stores it in a data file together with an audio
 * clip. EncodeMovie gets PaintFrame and PlayFanfare as callbacks, one for the colour of a pixel,
 * the other for a sample of a channel; both work only from their arguments and constants, so
 * frames need no order. AddWinMovie stores the clip first, since the texture refers to it, and
 * returns references to both.
 */
#include "Samples/Data/Movies.h"

#include "Runtime/Movie/MovieTexture.h"
#include "Tools/MovieEncoder/MovieEncoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vorna::Sample {
namespace {

// The win screen in AddDisplay shows the movie in a pixel inset of 128 by 64, which must follow a
// change here.
constexpr int32_t kWidth = 128, kHeight = 64, kFramesPerSecond = 12;
// At 12 frames a second this makes 36 frames; the duration text passed to EncodeMovie repeats the
// length.
constexpr float kSeconds = 3;
constexpr float kNoteSeconds = 0.3f;

/// Studio-range Y'CbCr, mixed linearly.
YUVColor Mix(YUVColor from, YUVColor to, float amount)
{
    // Float arithmetic lets a channel fall as well as rise: 200 to 60 at a quarter gives 165.
    const auto blend = [amount](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(float(a) + (float(b) - float(a)) * std::clamp(amount, 0.0f, 1.0f)));
    };
    return {blend(from.y, to.y), blend(from.u, to.u), blend(from.v, to.v)};
}

YUVColor PaintFrame(int32_t frame, int32_t x, int32_t y)
{
    constexpr YUVColor kNight{40, 150, 118}, kSea{28, 160, 112}, kGold{200, 60, 150}, kWhite{235, 128, 128};
    const float time = float(frame) / kFramesPerSecond;
    // Centred on x 64 and y 28.8; stretching y by 1.6 turns the circles into flat ellipses.
    const float dx = float(x) - kWidth / 2.0f, dy = (float(y) - kHeight * 0.45f) * 1.6f;
    const float distance = std::sqrt(dx * dx + dy * dy);
    YUVColor color = y > kHeight * 0.7f ? kSea : kNight;
    // Three rings a second, each fading as it spreads.
    for (float born = 0; born < time; born += 1.0f / 3) {
        const float radius = (time - born) * 40, fade = std::exp(-(time - born) * 1.2f);
        const float ring = std::exp(-(distance - radius) * (distance - radius) / 12) * fade;
        color = Mix(color, kGold, ring);
    }
    // The crystal in the middle, glinting.
    const float glint = 0.75f + 0.25f * std::sin(time * 9);
    return Mix(color, kWhite, glint * std::exp(-distance * distance / 18));
}

/// The notes in turn, each a plucked tone, then all together, held; the right channel a little brighter.
float PlayFanfare(int32_t channel, double seconds)
{
    const auto pluck = [seconds, channel](float hertz, double start, float decay) {
        const double time = seconds - start;
        if (time < 0)
            return 0.0;
        const double overtone = channel == 0 ? 0.15 : 0.3;
        const double phase = 2 * std::numbers::pi * hertz * time;
        // The ramp reaches full level after 5 ms, so that a note does not start with a click.
        return std::min(1.0, time * 200) * std::exp(-decay * time) * (std::sin(phase) + overtone * std::sin(2 * phase));
    };
    double sample = 0;
    for (size_t note = 0; note < std::size(kFanfareNotes); ++note) {
        sample += 0.3 * pluck(kFanfareNotes[note], note * kNoteSeconds, 5);
        // The chord begins at 4 * 0.3 = 1.2 seconds, when the last single note has had its turn.
        sample += 0.14 * pluck(kFanfareNotes[note], std::size(kFanfareNotes) * kNoteSeconds, 1.5f);
    }
    return static_cast<float>(sample);
}

} // namespace

WinMovie AddWinMovie(DataFile& file)
{
    const StoredReference clip = file.Add(ClassID::AudioClip).Set("m_Name", "Fanfare").Set("m_3D", false);
    const std::vector<uint8_t> movie = EncodeMovie({
        .pictureWidth = kWidth,
        .pictureHeight = kHeight,
        .framesPerSecond = kFramesPerSecond,
        .frameCount = static_cast<int32_t>(kSeconds * kFramesPerSecond),
        .color = PaintFrame,
        .border = {40, 150, 118},
        .audioChannels = 2,
        .sound = PlayFanfare,
        .duration = "3.0",
    });
    const StoredReference texture = file.Add<MovieTexture>([&](MovieTexture& stored) {
                                            stored.SetName("Win");
                                            stored.SetMovieData(movie);
                                        })
                                        .Set("m_AudioClip", clip);
    return {texture, clip};
}

} // namespace Vorna::Sample
