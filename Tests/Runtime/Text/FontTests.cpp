/*
 * Builds fonts from a grid, a glyph list or version 1 data, then asks them by character code for
 * quads, advances and kerning. The fixture makes the objects, and SetLayout or the test font
 * helpers fill them. The load test sends old fields through a stream into a new font and calls
 * OnAfterLoad before it queries the result.
 */
#include "Tests/Runtime/Serialize/Streams.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Fonts/TestFonts.h"
#include "Tests/Support/LogCapture.h"

namespace Vorna {
namespace {

using Fonts = EngineFixture;

TEST_F(Fonts, FindAGridCellByColumnAndRowFromTheTop)
{
    // The grid has 16 columns and starts at code 32. 'A' is 65, so its cell is 33: row 2, column
    // 1. UV rows count up from the bottom, so the lower edge of row 2 is at 1 - 3/16.
    const Font& font = MakeGridTestFont(16, 16, 32);
    Rectf vert, uv;
    font.GetCharacterInfo('A', vert, uv);
    EXPECT_EQ(vert, (Rectf{0, 0, 1, -1}));
    EXPECT_FLOAT_EQ(uv.x, 1 / 16.0f);
    EXPECT_FLOAT_EQ(uv.y, 1 - 3 / 16.0f);
    EXPECT_FLOAT_EQ(uv.width, 1 / 16.0f);
    EXPECT_FLOAT_EQ(uv.height, 1 / 16.0f);
    // Without kerning of its own every character, a space too, advances by the font's factor.
    EXPECT_EQ(font.GetCharacterWidth('A'), 1);
    EXPECT_EQ(font.GetCharacterWidth(' '), 1);
}

TEST_F(Fonts, HaveTheCharactersOfTheirGridOrGlyphList)
{
    // 16 times 8 cells from code 32 on end at 159, so 31 and 160 are the nearest codes outside.
    const Font& grid = MakeGridTestFont(16, 8, 32);
    for (const auto& [code, has] : {std::pair(31, false), {32, true}, {159, true}, {160, false}})
        EXPECT_EQ(grid.HasCharacter(code), has) << code;

    const Font& bitmap = MakeBitmapTestFont();
    for (const auto& [code, has] :
         {std::pair<int32_t, bool>(' ', true), {'A', true}, {200, false}, {300, true}, {301, false}})
        EXPECT_EQ(bitmap.HasCharacter(code), has) << code;
    EXPECT_EQ(bitmap.GetCharacterWidth(300), 7);
    // A missing glyph has no advance, rather than that of some fallback.
    EXPECT_EQ(bitmap.GetCharacterWidth(301), 0);
    EXPECT_EQ(bitmap.FindKerning('A', 'V'), BitmapTestFont::kKerningAV);
    // Kerning depends on the order of the pair.
    EXPECT_EQ(bitmap.FindKerning('V', 'A'), std::nullopt);
}

TEST_F(Fonts, ConvertCaseOnlyForLatinLetters)
{
    Font& font = MakeObject<Font>();
    // Asking for 'a' has to find the 3 wide 'A'. 0xE9 lies outside the ASCII letters and must stay
    // as it is, or its glyph of width 4 would be missed.
    font.SetLayout({.convertCase = Font::CaseConversion::Upper,
                    .characters = {{.index = 'A', .width = 3}, {.index = 0xE9, .width = 4}},
                    .gridFont = false});
    EXPECT_EQ(font.GetCharacterWidth('a'), 3);
    EXPECT_EQ(font.GetCharacterWidth(0xE9), 4);
    EXPECT_EQ(font.ConvertCase(0xC9), 0xC9);
}

TEST_F(Fonts, IndexUnnumberedGlyphsByPositionAndSkipNegativeOnes)
{
    Font& font = MakeObject<Font>();
    // An index of -1 stands for the place in the list, so the first two glyphs become codes 0 and
    // 1. Another negative index makes a glyph that no code reaches, not even its own.
    font.SetLayout({.characters = {{.index = -1, .width = 1}, {.index = -1, .width = 2}, {.index = -7, .width = 9}},
                    .gridFont = false});
    EXPECT_EQ(font.GetCharacterWidth(0), 1);
    EXPECT_EQ(font.GetCharacterWidth(1), 2);
    EXPECT_EQ(font.GetCharacterWidth(-7), 0);
}

TEST_F(Fonts, SurviveGridCountsOfZeroAndTexturesNarrowerThanTheirColumns)
{
    // Without a guard the cell size would be a division by zero and the UVs infinite or NaN.
    Font& font = MakeGridTestFont(0, 0, 0);
    Rectf vert, uv;
    font.GetCharacterInfo('A', vert, uv);
    EXPECT_TRUE(std::isfinite(uv.x) && std::isfinite(uv.y));
    LogCapture log;
    // With no texture to measure, the scale falls back to 1 and the log says why.
    EXPECT_EQ(font.GetPixelScale(), 1);
    EXPECT_TRUE(log.Contains("Unable to find texture for font"));
}

/// A glyph as the first version stored it, without an advance of its own.
struct FirstGlyph {
    static constexpr const char* kTypeName = "CharacterInfo";

    template <class Visitor> void Transfer(Visitor& transfer)
    {
        // The version must be written with the data, as it is what tells a reader to expect the
        // older fields.
        transfer.SetVersion(1);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
    }

    int32_t index = 0;
    Rectf uv;
    Rectf vert;
};

TEST_F(Fonts, ReadTheFirstVersionsSpacingAndGlyphs)
{
    float lineSpacing = 0.2f;
    bool isGrid = false;
    // No advance is stored, so the font has to take it from the quad, here 6 wide.
    std::vector<FirstGlyph> glyphs = {{.index = 'A', .vert = {0, 0, 6, -8}}};
    Font& font = MakeObject<Font>();
    ReadStoredFields(
        "Font",
        [&](auto& transfer) {
            transfer.SetVersion(1);
            transfer.Transfer(lineSpacing, "m_LineSpacing");
            transfer.Transfer(glyphs, "m_CharacterRects");
            transfer.Transfer(isGrid, "m_GridFont");
        },
        font);
    font.OnAfterLoad(LoadMode::FromDisk);
    // The stored 0.2 is the extra space between lines, which becomes a factor of 1 + 0.2.
    EXPECT_FLOAT_EQ(font.GetLineSpacing(), 1.2f);
    EXPECT_EQ(font.GetCharacterWidth('A'), 6);
}

TEST_F(Fonts, TurnOldLineSpacingsIntoFactors)
{
    // The factor is 1 + stored / fontSpacing: 2 / 16 gives 1.125. A font spacing of zero gives 1
    // instead of a division by zero.
    for (const auto& [stored, fontSpacing, factor] :
         {std::tuple(2.0f, 16.0f, 1.125f), {0.0f, 16.0f, 1.0f}, {5.0f, 0.0f, 1.0f}})
        EXPECT_FLOAT_EQ(ConvertStoredLineSpacing(stored, fontSpacing), factor) << stored << " " << fontSpacing;
}

} // namespace
} // namespace Vorna
