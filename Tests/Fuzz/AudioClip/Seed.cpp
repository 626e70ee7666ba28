#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"
#include "Tests/Support/Sound/SoundFixtures.h"

namespace Vorna {
namespace {

/// A clip of each kind: WAV and raw samples of both sizes, mono and stereo Ogg Vorbis.
bool WriteClips(const std::filesystem::path& corpus)
{
    const std::vector<int16_t> mono = MakeTone(440, 22050, 1, 0.05f);
    const std::vector<int16_t> stereo = MakeTone(660, 11025, 2, 0.1f);
    const std::vector<uint8_t> wave = MakeWaveFile(mono, 22050, 1);
    const std::vector<uint8_t> raw(wave.begin() + 44, wave.end());
    std::vector<uint8_t> eightBit;
    for (const int16_t sample : mono)
        eightBit.push_back(static_cast<uint8_t>((sample >> 8) + 128));
    return WriteSeed(corpus, "wave", wave) && WriteSeed(corpus, "raw", raw) &&
           WriteSeed(corpus, "raw-8-bit", eightBit) && WriteSeed(corpus, "ogg-mono", EncodeOggVorbis(mono, 22050, 1)) &&
           WriteSeed(corpus, "ogg-stereo", EncodeOggVorbis(stereo, 11025, 2));
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    return RunSeedProgram(argumentCount, arguments, WriteClips);
}
