#include "Runtime/Audio/AudioClip.h"
#include "Tests/Games/Runner/ScriptGame.h"
#include "Tests/Support/Sound/SoundFixtures.h"
#include "Tests/Support/SoundConfig.h"

#include <cstring>
#include <fstream>
#include <iterator>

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
    addTone("Tone", 440, 1);
    addTone("Blip", 660, 0.2f);
}

/// The mix of a player's wave writer: interleaved float samples.
struct WaveMix {
    int32_t channels = 0;
    int32_t rate = 0;
    std::vector<float> samples;
};

WaveMix ReadFloatWave(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    WaveMix mix;
    for (size_t offset = 12; offset + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + offset + 4, 4);
        const uint8_t* body = bytes.data() + offset + 8;
        if (std::memcmp(bytes.data() + offset, "fmt ", 4) == 0) {
            uint16_t channels = 0, bits = 0;
            std::memcpy(&channels, body + 2, 2);
            std::memcpy(&mix.rate, body + 4, 4);
            std::memcpy(&bits, body + 14, 2);
            mix.channels = channels;
            EXPECT_EQ(bits, 32);
        } else if (std::memcmp(bytes.data() + offset, "data", 4) == 0) {
            const size_t count = std::min<size_t>(size, bytes.size() - offset - 8) / sizeof(float);
            mix.samples.resize(count);
            std::memcpy(mix.samples.data(), body, count * sizeof(float));
            break;
        }
        offset += 8 + size;
    }
    return mix;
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
    WriteSoundConfig(home.GetConfigFolder(), wavePath);
    ScriptGame game(home, "Scripts/Stored/Sounds.cs");
    AddClips(game);
    game.Play({"-batchmode"});

    const WaveMix mix = ReadFloatWave(wavePath);
    ASSERT_EQ(mix.channels, 2);
    ASSERT_GT(mix.rate, 0);
    ASSERT_GT(mix.samples.size(), size_t(mix.rate));
    // The last case plays the tone for over a second, then the blip: both lie in the last two seconds.
    const size_t window = size_t(mix.rate) * 2 / 5 * 2;
    float loudestTone = 0, loudestBlip = 0;
    for (size_t start = 0; start + window <= mix.samples.size(); start += window) {
        const std::span piece(mix.samples.data() + start, window);
        loudestTone = std::max(loudestTone, ToneAmplitude(piece, 0, 2, 440, mix.rate));
        loudestBlip = std::max(loudestBlip, ToneAmplitude(piece, 1, 2, 660, mix.rate));
    }
    EXPECT_GT(loudestTone, 0.1f);
    EXPECT_GT(loudestBlip, 0.05f);
    EXPECT_LT(ToneAmplitude(std::span(mix.samples).first(window), 0, 2, 880, mix.rate), 0.01f);
}

} // namespace
} // namespace Vorna
