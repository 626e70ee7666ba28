// Writes the first inputs of the cache fuzzer into the folder named on the command line: an entry of the version
// that is loaded, an outdated one, an expired cache, and temporary folders with and without their lock.

#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"

#include <string>

namespace Vorna {
namespace {

void AddRecord(std::vector<uint8_t>& seed, uint8_t kind, const std::string& name, const std::string& contents)
{
    seed.push_back(kind);
    seed.push_back(static_cast<uint8_t>(name.size()));
    seed.insert(seed.end(), name.begin(), name.end());
    seed.push_back(static_cast<uint8_t>(contents.size() >> 8));
    seed.push_back(static_cast<uint8_t>(contents.size()));
    seed.insert(seed.end(), contents.begin(), contents.end());
}

bool WriteCaches(const std::filesystem::path& corpus)
{
    std::vector<uint8_t> current;
    AddRecord(current, 5, "\x01\x10", "");
    AddRecord(current, 1, "", "1\nCustomAssetBundle-1\n");
    AddRecord(current, 2, "CustomAssetBundle-1", std::string(40, 'x'));
    AddRecord(current, 0, "old", "1000\n");
    AddRecord(current, 3, "held", "");
    AddRecord(current, 4, "bare", "");

    std::vector<uint8_t> outdated;
    AddRecord(outdated, 5, "\x02\x10", "");
    AddRecord(outdated, 1, "", "1\nsmall\n");
    AddRecord(outdated, 2, "small", "hi");
    return WriteSeed(corpus, "current", current) && WriteSeed(corpus, "outdated", outdated);
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    return Vorna::RunSeedProgram(argumentCount, arguments, Vorna::WriteCaches);
}
