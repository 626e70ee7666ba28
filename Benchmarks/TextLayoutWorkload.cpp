/*
 * Times a full round of text layout, from new labels to their removal from the cache, in
 * milliseconds. The round number goes into each text and keeps rising across calls, so no label is
 * answered from an earlier round's entry.
 */
#include "Benchmarks/Timing.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Gui/TextRendering.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Fonts/TestFonts.h"

namespace Vorna {
namespace {

constexpr int32_t kLabelCount = 1'000;
constexpr float kWrapWidth = 120;

} // namespace

Figure MeasureTextLayout()
{
    const ScopedEngine engine;
    Font& font = MakeBitmapTestFont();
    TimeManager& time = GetTimeManager();
    int32_t round = 0;
    // Each round lays out labels it has never seen, then lets them expire.
    const Figure nanoseconds = TimeCall([&] {
        ++round;
        for (int32_t label = 0; label < kLabelCount; ++label) {
            const std::string text = FormatString("Label %06d of round %06d gathers words", label, round);
            const std::u16string units(text.begin(), text.end());
            TextRendering::GetEntry(units, &font, 0, kWrapWidth, 16);
        }
        // Runs one update more than kFramesKept, to take the round's entries past the frames they
        // are kept for before Cleanup looks at them.
        for (int32_t frame = 0; frame <= TextRendering::kFramesKept; ++frame)
            time.Update();
        TextRendering::Cleanup();
    });
    // Done while the font and the engine still exist.
    TextRendering::ClearCache();
    return nanoseconds ? Figure(*nanoseconds / 1e6) : std::nullopt;
}

} // namespace Vorna
