/*
 * Plays generated tones from a script, first with no look at the output and then with a check of
 * the mix that the player writes to a file. Both tests add the same clips to the shared assets
 * before the game is played. The second also writes a sound configuration into the home first, and
 * reads the mix only after the game has ended.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Tests/Games/Runner/ScriptGame.h"
#include "Tests/Support/Sound/SoundFixtures.h"
#include "Tests/Support/SoundConfig.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

constexpr int32_t kRate = 44100;

/// "Tone" and "Blip", the clips of Sounds.cs.
void AddClips(ScriptGame& game)
{
    DataFile& assets = game.data.GetSharedAssets();
    const auto addTone = [&](const char* name, float frequency, float seconds) {
        const std::vector<uint8_t> wave = MakeWaveFile(MakeTone(frequency, kRate, 1, seconds), kRate, 1);
        game.data.AddResource(name, assets.Add<AudioClip>([&](AudioClip& clip) {
            clip.SetName(name);
            clip.InitWithData(wave.data(), wave.size(), false, true, false, AudioKit::SoundType::Wav,
                              AudioKit::SoundFormat::Pcm16);
        }));
    };
    // At 44100 samples a second "Tone" has 44100 samples and "Blip" 8820.
    addTone("Tone", 440, 1);
    addTone("Blip", 660, 0.2f);
}

TEST(Sounds, PlayOnTheSilentOutput)
{
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/Sounds.cs");
    AddClips(game);
    game.Play({"-batchmode"});
}

TEST(Sounds, AreHeardInTheMixThatThePlayerWrites)
{
    const PrivateHome home;
    const std::string wavePath = home.GetFolder() / "mix.wav";
    // The player finds the path of the mix in this configuration, so it must be written before the
    // start.
    WriteSoundConfig(home.GetConfigFolder(), wavePath);
    ScriptGame game(home, "Scripts/Stored/Sounds.cs");
    AddClips(game);
    game.Play({"-batchmode"});

    const WaveMix mix = ReadFloatWave(wavePath);
    ASSERT_EQ(mix.channels, 2);
    // Stops here if the mix is empty or very short, before tones are looked for in it.
    ASSERT_GT(mix.samples.size(), size_t(mix.rate));
    // Each clip is looked for in a channel of its own. 880 Hz is an octave above "Tone" and
    // belongs to neither clip, so it must stay nearly silent.
    EXPECT_GT(mix.LoudestTone(0, 440), 0.1f);
    EXPECT_GT(mix.LoudestTone(1, 660), 0.05f);
    EXPECT_LT(mix.LoudestTone(0, 880), 0.01f);
}

} // namespace
} // namespace Vorna
