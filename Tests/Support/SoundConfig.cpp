#include "Tests/Support/SoundConfig.h"

#include <filesystem>
#include <fstream>

namespace Vorna {

void WriteSoundConfig(const std::string& configFolder, const std::optional<std::string>& waveFile)
{
    std::filesystem::create_directories(configFolder);
    std::ofstream file(configFolder + "/alsoft.conf");
    // The wave writer opens only with a file to write; without one no device opens at all.
    file << "[general]\ndrivers=wave\nhrtf=false\n";
    if (waveFile)
        file << "channels=stereo\nsample-type=float32\nfrequency=44100\n[wave]\nfile=" << *waveFile << "\n";
}

} // namespace Vorna
