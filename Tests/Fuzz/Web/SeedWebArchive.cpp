// Writes the first inputs of the archive fuzzer into the folder named on the command line: archives of a level and of
// a bundle, with one level or several, with and without an end marker, each followed by the size of its pieces.

#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"
#include "Tools/DataBuilder/WebArchiveWriter.h"

namespace Vorna {
namespace {

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i % 3 ? seed + i % 5 : i * 31 >> 3);
    return bytes;
}

bool WriteArchives(const std::filesystem::path& corpus)
{
    const std::vector<WebArchiveFile> files = {
        {"CustomAssetBundle-1", Pattern(3000, 1)}, {"level0", Pattern(20000, 2)}, {"sharedassets0.assets", {}}};
    const struct {
        const char* name;
        WebArchiveLayout layout;
        uint16_t piece;
    } kArchives[] = {
        {"one-level", {}, 4095},
        {"three-levels", {.levels = {{1}, {2}, {3}}, .requiredLevels = 1}, 100},
        {"no-marker", {.endMarker = false}, 65535},
        {"first-version", {.formatVersion = 1}, 13},
    };
    for (const auto& archive : kArchives) {
        std::vector<uint8_t> seed = WriteWebArchive(files, archive.layout);
        seed.push_back(static_cast<uint8_t>(archive.piece >> 8));
        seed.push_back(static_cast<uint8_t>(archive.piece));
        if (!WriteSeed(corpus, archive.name, seed))
            return false;
    }
    return true;
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    return Vorna::RunSeedProgram(argumentCount, arguments, Vorna::WriteArchives);
}
