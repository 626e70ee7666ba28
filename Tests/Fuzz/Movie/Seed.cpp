/*
 * Encodes four small movies and writes them as .ogv files into the corpus folder, stopping at the
 * first that cannot be written. They differ in what they ask of a reader: an offset picture with
 * odd sides, stereo sound, six channels, and long headers beside a foreign stream.
 */
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"
#include "Tests/Support/Movies/MovieFixtures.h"

#include <fstream>

namespace Vorna {
namespace {

namespace fs = std::filesystem;

bool WriteMovies(const fs::path& corpus)
{
    // The first component steps from 32 to 208 and starts over after 12 frames; the others grow by
    // 4 a pixel, so x = 10 gives 104.
    const auto numbered = [](int32_t frame, int32_t x, int32_t y) {
        return YUVColor{static_cast<uint8_t>(32 + 16 * (frame % 12)), static_cast<uint8_t>(64 + 4 * x),
                        static_cast<uint8_t>(64 + 4 * y)};
    };
    struct Seed {
        const char* name;
        MovieDescription description;
    };
    const Seed seeds[] = {
        {"picture",
         {.pictureWidth = 21, .pictureHeight = 13, .pictureX = 5, .pictureY = 7, .frameCount = 4, .color = numbered}},
        {"sound", {.frameCount = 6, .color = numbered, .audioChannels = 2, .duration = "0.6"}},
        {"six-channels",
         {.pictureWidth = 1, .pictureHeight = 9, .frameCount = 3, .color = numbered, .audioChannels = 6}},
        {"long-headers", {.frameCount = 2, .color = numbered, .commentBytes = 20000, .withForeignStream = true}},
    };
    for (const Seed& seed : seeds) {
        const std::vector<uint8_t> bytes = EncodeMovie(seed.description);
        // Binary mode keeps the platform from translating line ends within the encoded bytes.
        std::ofstream out(corpus / (std::string("movie-") + seed.name + ".ogv"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    return true;
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    return RunSeedProgram(argumentCount, arguments, WriteMovies);
}
