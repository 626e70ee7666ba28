// Writes the first inputs of the reproduction log fuzzer into the folder named on the command line: frames as a
// recording writes them, with queued events, typed text and real-time entries, and download remap logs.

#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"

#include <string_view>

namespace Vorna {
namespace {

/// The seventeen default axes, each with its value and raw value.
std::string AxisValues()
{
    std::string values;
    for (int i = 0; i < 34; ++i)
        values += i % 7 == 0 ? "1000 " : "0 ";
    return values;
}

bool WriteLogs(const std::filesystem::path& corpus)
{
    const std::string frame = "Time\n20 0 20 20 50000 20000 \nInput\n" + AxisValues() +
                              "\n2 97 286 \n1 286 \n0 \n1000 -2000 320000 240000 0 0 \n2 104 -23\n0 Events\n1\n"
                              "4 5000 20000 0 0 0 1 0 0 104 104 4 5000 20000 0 0 0 1 0 0 104 104 \n"
                              "RealTime 1500000 \n3 97 98 99\nEndOfFrame\n";
    const struct {
        const char* name;
        std::string text;
    } kSeeds[] = {
        {"two-frames", frame + frame},
        {"cut-frame", frame.substr(0, frame.size() / 2)},
        {"remap", "absoluteUrl= \nsrcValue= \nwidth= 640\nheight= 480\nWWW= http://a/b\nRemap= b.dat\n"},
    };
    for (const auto& seed : kSeeds) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(seed.text.data());
        if (!WriteSeed(corpus, seed.name, {bytes, seed.text.size()}))
            return false;
    }
    return true;
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    return Vorna::RunSeedProgram(argumentCount, arguments, Vorna::WriteLogs);
}
