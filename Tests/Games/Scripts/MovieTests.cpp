/*
 * Encodes a one-second movie with a different tone in each channel, plays it in a game and then
 * looks for those tones in the recorded mix. The sound configuration names the wave file and is
 * written before the player starts; the file is read once Play has returned. One test runs in
 * batch mode, the other shows the movie in a window on a virtual desktop.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Movie/MovieTexture.h"
#include "Tests/Games/Runner/ScriptGame.h"
#include "Tests/Support/Movies/MovieFixtures.h"
#include "Tests/Support/Sound/SoundFixtures.h"
#include "Tests/Support/SoundConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Vorna {
namespace {

/// The left channel's tone from the last frame on, which plays only once the pictures are over.
constexpr float kLastFrameHertz = 660;

/// "Movie", the movie of Movies.cs and MovieOnScreen.cs, and the clip of its sound: 440 Hz on the left, 880 Hz on the
/// right.
void AddMovie(ScriptGame& game)
{
    DataFile& assets = game.data.GetSharedAssets();
    // The clip is stored first, because the movie texture refers to it below.
    const StoredReference clip = assets.Add(ClassID::AudioClip).Set("m_Name", "Movie sound");
    const std::vector<uint8_t> movie =
        EncodeMovie({.pictureWidth = 16,
                     .pictureHeight = 16,
                     .framesPerSecond = 4,
                     .frameCount = 4,
                     .color = [](int32_t frame, int32_t, int32_t) { return FrameNumberColor(frame); },
                     .audioChannels = 2,
                     .sound =
                         [](int32_t channel, double seconds) {
                             // Four frames at four per second put the start of the last one at 3 /
                             // 4 = 0.75 seconds. At 0.5 seconds the left channel has 440 Hz, at
                             // 0.8 seconds 660 Hz, while the right stays at 880 Hz. By the switch
                             // 440 Hz has made 330 whole cycles and 660 Hz would have made 495, so
                             // the wave passes through zero there without a jump.
                             const double hertz = channel == 1 ? 880 : seconds < 0.75 ? 440 : kLastFrameHertz;
                             return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hertz * seconds));
                         },
                     .duration = "1.0"});
    game.data.AddResource("Movie", assets
                                       .Add<MovieTexture>([&](MovieTexture& texture) {
                                           texture.SetName("Movie");
                                           texture.SetMovieData(movie);
                                       })
                                       .Set("m_AudioClip", clip));
}

TEST(Movies, PlayWithTheirSoundIntoTheMix)
{
    const PrivateHome home;
    const std::string wavePath = home.GetFolder() / "mix.wav";
    WriteSoundConfig(home.GetConfigFolder(), wavePath);
    ScriptGame game(home, "Scripts/Stored/Movies.cs");
    AddMovie(game);
    game.Play({"-batchmode"});

    const WaveMix mix = ReadFloatWave(wavePath);
    // Stops the test on a mismatch, since the checks below read channels 0 and 1.
    ASSERT_EQ(mix.channels, 2);
    EXPECT_GT(mix.LoudestTone(0, 440), 0.1f);
    EXPECT_GT(mix.LoudestTone(1, 880), 0.1f);
    // Fails if the sound is cut off when the last picture appears, as this tone begins only then.
    EXPECT_GT(mix.LoudestTone(0, kLastFrameHertz), 0.1f);
}

TEST(Movies, ShowTheirFramesInOrderOnTheScreenWithTheirSoundInTheMix)
{
    const VirtualDesktop desktop;
    // The desktop stands in for the private home here: it supplies both the folder for the mix and
    // the one for the sound configuration.
    const std::string wavePath = desktop.GetFolder() / "mix.wav";
    WriteSoundConfig(desktop.GetConfigFolder(), wavePath);
    ScriptGame game(desktop, "Scripts/Stored/MovieOnScreen.cs");
    AddMovie(game);
    game.Play({"-force-opengl"});

    const WaveMix mix = ReadFloatWave(wavePath);
    ASSERT_EQ(mix.channels, 2);
    EXPECT_GT(mix.LoudestTone(0, 440), 0.1f);
    EXPECT_GT(mix.LoudestTone(1, 880), 0.1f);
}

} // namespace
} // namespace Vorna
