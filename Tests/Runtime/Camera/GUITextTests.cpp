/*
 * Feeds a text component stored fields of older versions and checks the values converted on
 * reading.
 */
#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Camera/ScreenElements/GUIText.h"
#include "Tests/Runtime/Serialize/Streams.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Fonts/TestFonts.h"

namespace Vorna {
namespace {

using GUITexts = EngineFixture;

TEST_F(GUITexts, ReadOlderSpacingsAndPixelCorrection)
{
    Font& font = MakeBitmapTestFont();
    // The first version knew no pixel correction; both older ones stored an extra distance added to the font's 16.
    for (const auto& [version, isPixelCorrect] : {std::pair(1, false), {2, true}}) {
        // The old meaning is a distance, the new one a factor of the font's own spacing: (16 + 2)
        // / 16 = 1.125.
        float lineSpacing = 2;
        PPtr<Font> stored(&font);
        GUIText& text = MakeObject<GUIText>();
        ReadStoredFields(
            "GUIText",
            [&](auto& transfer) {
                // The version decides how the fields after it are read. Pixel correction is not
                // stored here, so its expected value follows from the version alone.
                transfer.SetVersion(version);
                transfer.Transfer(lineSpacing, "m_LineSpacing");
                transfer.Transfer(stored, "m_Font");
            },
            text);
        EXPECT_EQ(text.GetFont(), &font) << version;
        EXPECT_FLOAT_EQ(text.GetLineSpacing(), 1.125f) << version;
        EXPECT_EQ(text.GetPixelCorrect(), isPixelCorrect) << version;
    }
}

} // namespace
} // namespace Vorna
