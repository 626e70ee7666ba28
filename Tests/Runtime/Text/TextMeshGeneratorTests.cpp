/*
 * Lays out short texts with a bitmap test font and checks the vertices, indices and bounds that
 * come out. MakeGenerator sets up a generator, a test may change its settings, and Generate then
 * sizes the buffers, fills them and trims them. Expected positions are built from the constants of
 * the test font, with y falling from line to line.
 */
#include "Runtime/Text/TextMeshGenerator.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Fonts/TestFonts.h"

namespace Vorna {
namespace {

struct Generated {
    std::vector<TextVertex> vertices;
    std::vector<uint16_t> indices;
    AABB bounds;

    /// The lower left corner of character i's quad, as vertex 0 is its upper left.
    Vector3f TopLeft(size_t i) const { return vertices[i * 4].position; }
};

// The buffers must be large enough before the call, so they get four vertices and six indices for
// each character laid out. Spaces, tabs and line feeds have no triangles, so the returned counts
// can be smaller and the rest is cut off.
Generated Generate(const TextMeshGenerator& generator)
{
    Generated result;
    result.vertices.resize(generator.GetLaidOutLength() * 4);
    result.indices.resize(generator.GetLaidOutLength() * 6);
    const TextMeshGenerator::Counts counts = generator.Generate(result.vertices, result.indices, result.bounds);
    result.vertices.resize(counts.vertexCount);
    result.indices.resize(counts.indexCount);
    return result;
}

class TextGeneration : public EngineFixture {
protected:
    TextMeshGenerator MakeGenerator(std::string_view text)
    {
        TextMeshGenerator generator;
        generator.SetFont(&m_Font);
        generator.SetText(text);
        // With a factor of 1, lines are exactly kLineSpacing apart, which the expected heights
        // rely on.
        generator.SetLineSpacing(1);
        return generator;
    }

    Font& m_Font = MakeBitmapTestFont();
};

TEST_F(TextGeneration, GivesEveryCharacterFourVerticesAndOnlyGlyphsTriangles)
{
    // Seven characters are laid out, but only A, V, B and C are drawn. Blanks keep their vertices
    // so that character i starts at vertex 4 * i, which TopLeft needs.
    const Generated text = Generate(MakeGenerator("A V\tB\nC"));
    EXPECT_EQ(text.vertices.size(), 7 * 4);
    EXPECT_EQ(text.indices.size(), 4 * 6);
    // Both triangles share the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(std::vector(text.indices.begin(), text.indices.begin() + 6), (std::vector<uint16_t>{1, 2, 0, 2, 3, 0}));
    // The quad is 8 wide and 10 high, and begins 2 below the top of the line.
    EXPECT_EQ(text.vertices[0].position, Vector3f(0, -2, 0));
    EXPECT_EQ(text.vertices[2].position, Vector3f(8, -12, 0));
    // The test font's u coordinate is the character code, so a UV tells which glyph was used.
    EXPECT_EQ(text.vertices[0].uv, Vector2f('A', 1));
    EXPECT_EQ(text.vertices[2].uv, Vector2f('A' + 1, 0));
    // The space is no kerning pair's neighbour, so V follows A by an advance and a space.
    EXPECT_EQ(text.TopLeft(2).x, BitmapTestFont::kAdvance + BitmapTestFont::kSpace);
}

TEST_F(TextGeneration, KernsPairsAndReachesGlyphsAbove255)
{
    // U+012C is 300 and takes two bytes in UTF-8, yet it is one character, with its quad at vertex
    // 8. A code cut to a byte would show up as u = 44.
    const Generated text = Generate(MakeGenerator("AV\u012C"));
    EXPECT_EQ(text.TopLeft(1).x, BitmapTestFont::kAdvance + BitmapTestFont::kKerningAV);
    EXPECT_EQ(text.vertices[8].uv, Vector2f(300, 1));
}

TEST_F(TextGeneration, PlacesTheBlockByItsAnchorAndEachLineByItsAlignment)
{
    TextMeshGenerator generator = MakeGenerator("AB\nC");
    generator.SetAnchor(int16_t(TextMeshGenerator::Anchor::LowerRight));
    generator.SetAlignment(int16_t(TextMeshGenerator::Alignment::Right));
    const Generated text = Generate(generator);
    // The block is as wide as its longer line, "AB", which has no kerning.
    constexpr float kWidth = 2 * BitmapTestFont::kAdvance;
    constexpr float kHeight = 2 * BitmapTestFont::kLineSpacing;
    // The anchor puts the lower right corner of the block at the origin, so the block reaches left
    // and up from there.
    EXPECT_EQ(text.bounds.GetMin(), Vector3f(-kWidth, 0, 0));
    EXPECT_EQ(text.bounds.GetMax(), Vector3f(0, kHeight, 0));
    EXPECT_EQ(text.TopLeft(0), Vector3f(-kWidth, kHeight - 2, 0));
    // The line feed is character 2, so C is character 3. Aligned right, its line starts one
    // advance left of the origin.
    EXPECT_EQ(text.TopLeft(3), Vector3f(-BitmapTestFont::kAdvance, kHeight - BitmapTestFont::kLineSpacing - 2, 0));
    // The bounds can be asked for without generating, and both ways must agree.
    EXPECT_EQ(generator.GetBounds(), text.bounds);
}

TEST_F(TextGeneration, StopsTabsAtMultiplesOfTheTabWidth)
{
    TextMeshGenerator generator = MakeGenerator("\t\tA\tB");
    generator.SetTabWidth(25);
    const Generated text = Generate(generator);
    // A tab's own vertices lie where it has taken the pen. The first two tabs reach 25 and 50, A
    // starts at 50, and the next tab goes on to 75, where B starts.
    EXPECT_EQ(text.TopLeft(0).x, 25);
    EXPECT_EQ(text.TopLeft(1).x, 50);
    EXPECT_EQ(text.TopLeft(4).x, 75);

    // Without a width a tab leaves the pen, rather than making it NaN.
    generator.SetTabWidth(0);
    const Generated untabbed = Generate(generator);
    EXPECT_EQ(untabbed.TopLeft(2).x, 0);
    EXPECT_EQ(untabbed.TopLeft(4).x, BitmapTestFont::kAdvance);
}

TEST_F(TextGeneration, RoundsOnlyBitmapFontsWhenPixelCorrect)
{
    for (Font* font : {&m_Font, &MakeGridTestFont(16, 16, 0)}) {
        TextMeshGenerator generator = MakeGenerator("AB");
        generator.SetFont(font);
        // An odd size puts unrounded corners between whole positions, so rounding can be told from
        // its absence.
        generator.SetCharacterSize(0.37f);
        generator.SetPixelCorrect(true);
        const Generated text = Generate(generator);
        const bool isWhole = std::ranges::all_of(text.vertices, [](const TextVertex& vertex) {
            return vertex.position.x == std::round(vertex.position.x) &&
                   vertex.position.y == std::round(vertex.position.y);
        });
        // The grid font must stay fractional even though pixel correction is on.
        EXPECT_EQ(isWhole, !font->IsGridFont());
    }
}

TEST_F(TextGeneration, LaysOutOnlyWhatSixteenBitIndicesReach)
{
    // 20000 characters would need 80000 vertices, while a 16-bit index reaches 65536. The layout
    // stops at kMaxCharacters, and the largest index is then the last vertex of the last
    // character.
    const TextMeshGenerator generator = MakeGenerator(std::string(20000, 'A'));
    EXPECT_EQ(generator.GetLaidOutLength(), TextMeshGenerator::kMaxCharacters);
    const Generated text = Generate(generator);
    EXPECT_EQ(*std::ranges::max_element(text.indices), 4 * TextMeshGenerator::kMaxCharacters - 1);

    // Empty text must give an empty box, not bounds left over from a minimum and maximum that met
    // no point.
    const Generated empty = Generate(MakeGenerator(""));
    EXPECT_TRUE(empty.vertices.empty());
    EXPECT_EQ(empty.bounds.m_Extent, Vector3f::kZero);
}

} // namespace
} // namespace Vorna
