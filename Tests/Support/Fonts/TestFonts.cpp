/*
 * Builds fonts whose numbers are simple enough for a test to work out text positions by hand.
 */
#include "Tests/Support/Fonts/TestFonts.h"

#include "Tests/Support/Engine/EngineFixture.h"

namespace Vorna {

Font& MakeBitmapTestFont()
{
    Font::Layout layout;
    layout.gridFont = false;
    layout.lineSpacing = BitmapTestFont::kLineSpacing;
    // The codes 33 to 126. The uv holds the code itself, so a quad shows its character: 'A' has x
    // = 65.
    for (int32_t code = 33; code < 127; ++code)
        layout.characters.push_back(
            {.index = code, .uv = {float(code), 0, 1, 1}, .vert = {0, -2, 8, -10}, .width = BitmapTestFont::kAdvance});
    layout.characters.push_back({.index = 32, .width = BitmapTestFont::kSpace});
    layout.characters.push_back({.index = 300, .uv = {300, 0, 1, 1}, .vert = {0, -2, 7, -10}, .width = 7});
    // With this pair, "AV" places the V at 10 - 3 = 7.
    layout.kerningPairs = {{'A', 'V', BitmapTestFont::kKerningAV}};
    Font& font = MakeObject<Font>();
    // Set after the object is made, since making it resets it to default values.
    font.SetLayout(std::move(layout));
    return font;
}

Font& MakeGridTestFont(int32_t columns, int32_t rows, int32_t firstCode)
{
    Font& font = MakeObject<Font>();
    font.SetLayout({.asciiStartOffset = firstCode, .countX = columns, .countY = rows, .lineSpacing = 1});
    return font;
}

} // namespace Vorna
