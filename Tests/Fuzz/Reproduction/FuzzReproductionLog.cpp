// Plays the input back as a reproduction log, frame after frame: the "Time", "Input" and "Events" blocks, a real-time
// entry and a string, until a reader fails or the text runs out; then reads it as a download remap log. A failure is a
// fatal error of the log, which here returns instead of ending the process. Whatever the text, nothing hangs and no
// allocation exceeds what the text could describe.

#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Gui/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Vorna {
namespace {

struct FatalExit {};

void Check(bool condition, const char* problem)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
}

/// Every log text is an error here, and would only slow the fuzzer down.
void Quiet(std::string_view, std::string_view, LogType) {}

void PlayFrames(std::istream& in, size_t size)
{
    TimeManager& time = GetTimeManager();
    InputManager& input = GetInputManager();
    GUIManager& gui = *GetGUIManager();
    // Each frame takes words from the text: a frame that took none ends the loop.
    for (std::streampos last = -1; in.good() && in.tellg() != last;) {
        last = in.tellg();
        try {
            time.ReadReproduction(in);
            input.ReadReproduction(in);
            gui.ReadEventsFromLog(in);
            Check(gui.GetQueuedEventCount() <= size, "More events than the text can hold");
            if (ReadReproductionTag(in, "RealTime"))
                ReadReproductionRealtime(in);
            Check(ReadReproductionString(in).size() <= size, "A string longer than the text");
            ReadReproductionTag(in, "EndOfFrame");
        } catch (const FatalExit&) {
            return;
        }
    }
}

} // namespace
} // namespace Vorna

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    static const bool isSetUp = [] {
        SetReproductionHost({.exitProcess = [](int) { throw FatalExit{}; }});
        SetLogCallback(Quiet);
        return true;
    }();
    (void)isSetUp;
    static ScopedEngine engine;
    if (!GetGUIManager())
        GUIManager::Initialize();

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream log(text);
    PlayFrames(log, size);
    std::istringstream remap(text);
    try {
        const DownloadRemapRecord record = ReadDownloadRemapLog(remap);
        Check(record.remaps.size() <= size, "More remaps than the text can hold");
    } catch (const FatalExit&) {
    }
    return 0;
}
