#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Gui/TextRendering.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Fonts/TestFonts.h"

namespace Vorna {
namespace {

constexpr float kAdvance = BitmapTestFont::kAdvance;
constexpr float kLine = BitmapTestFont::kLineSpacing;

class TextLayouts : public EngineFixture {
protected:
    ~TextLayouts() override { TextRendering::ClearCache(); }

    TextRenderingEntry& Lay(std::u16string_view text, float wrapWidth = 0, int32_t alignment = 0)
    {
        return *TextRendering::GetEntry(text, &m_Font, alignment, wrapWidth, 16);
    }

    Font& m_Font = MakeBitmapTestFont();
};

TEST_F(TextLayouts, WrapAtTheLastSpaceAndAlignByTheWordBeforeIt)
{
    // "world" would end at 105.
    const TextRenderingEntry& entry = Lay(u"Hello world", 100, 2);
    const std::vector<Vector2f>& cursors = entry.GetCursorPositions();
    // Right aligned: the first line's right edge is the end of "Hello", the space left out.
    EXPECT_EQ(cursors[0], Vector2f(-5 * kAdvance, 0));
    EXPECT_EQ(cursors[6], Vector2f(-5 * kAdvance, kLine));
    // The widest line is measured up to the glyph that wrapped: "Hello worl".
    EXPECT_EQ(entry.GetBounds(), (Rectf{-95, 0, 95, 2 * kLine}));

    // With no space to break at, the word breaks before the glyph that would cross the edge.
    const TextRenderingEntry& word = Lay(u"ABCDEFG", 35);
    EXPECT_EQ(word.GetCursorPositions()[3], Vector2f(0, kLine));
    EXPECT_EQ(word.GetCursorPositions()[6], Vector2f(0, 2 * kLine));
}

TEST_F(TextLayouts, CountEveryLineAndStopTabsAtTheTabSize)
{
    const TextRenderingEntry& lines = Lay(u"A\n\nB");
    EXPECT_EQ(lines.GetBounds().height, 3 * kLine);
    EXPECT_EQ(lines.GetCursorPositions()[3], Vector2f(0, 2 * kLine));

    const TextRenderingEntry& tabbed = Lay(u"AA\tB");
    EXPECT_EQ(tabbed.GetCursorPositions()[3], Vector2f(32, 0));

    const TextRenderingEntry& centred = Lay(u"ABC\nA", 0, 1);
    EXPECT_EQ(centred.GetCursorPositions()[0].x, -15);
    EXPECT_EQ(centred.GetCursorPositions()[4].x, -5);
    EXPECT_EQ(centred.GetBounds().x, -15);
}

TEST_F(TextLayouts, FindTheNearestCursorOnTheLineThatIsHit)
{
    const TextRenderingEntry& entry = Lay(u"AB CD\nEF");
    const Rectf rect{100, 50, 200, 100};
    for (const auto& [point, index] : {
             std::pair(Vector2f(90, 55), 0),
             {Vector2f(104, 55), 0},
             {Vector2f(106, 55), 1},
             {Vector2f(200, 55), 5},
             {Vector2f(90, 50 + kLine + 2), 6},
             {Vector2f(200, 50 + kLine + 2), 8},
         })
        EXPECT_EQ(entry.GetCursorIndex(rect, point), index) << point.x << ", " << point.y;
    EXPECT_EQ(entry.GetCursorPosition(rect, 99), Vector2f(100 + 2 * kAdvance, 50 + kLine));
}

TEST_F(TextLayouts, AreKernedAndCutToWhatSixteenBitIndicesReach)
{
    EXPECT_EQ(Lay(u"AV").GetCursorPositions()[2].x, 2 * kAdvance + BitmapTestFont::kKerningAV);
    const std::u16string longText(20000, u'A');
    EXPECT_EQ(Lay(longText).GetCursorPositions().size(), TextRendering::kMaxCharacters + 1);
}

TEST_F(TextLayouts, LiveWhileUsedAndGoByTheSixthFrameAfter)
{
    TimeManager& time = GetTimeManager();
    const size_t layouts = TextRendering::GetLayoutCount();
    TextRenderingEntry* label = &Lay(u"Label");
    for (int32_t frame = 0; frame < 10; ++frame) {
        time.Update();
        TextRendering::Cleanup();
        EXPECT_EQ(&Lay(u"Label"), label);
    }
    EXPECT_EQ(TextRendering::GetLayoutCount(), layouts + 1);
    // Any alignment matches 9, and the first entry made wins. One made for measuring alone goes at the next clean-up.
    Lay(u"Label", 0, 2);
    EXPECT_EQ(TextRendering::GetEntry(u"Label", &m_Font, TextRendering::kAnyAlignment, 0, 16), label);
    EXPECT_EQ(TextRendering::GetEntryCount(), 2u);

    for (int32_t frame = 1; frame <= 6; ++frame) {
        time.Update();
        TextRendering::Cleanup();
        EXPECT_EQ(TextRendering::GetEntryCount(), frame <= 5 ? 1u : 0u) << frame;
    }
    Lay(u"Label");
    TextRendering::ClearCache();
    EXPECT_EQ(TextRendering::GetEntryCount(), 0u);
}

TEST_F(TextLayouts, LayOutAgainWhenTheirMeshWasDestroyedByAnother)
{
    // The mesh is hidden, and a script can find and destroy hidden objects.
    TextRenderingEntry& entry = Lay(u"AB");
    const int32_t first = entry.GetMesh()->GetInstanceID();
    DestroyObject(entry.GetMesh());
    EXPECT_EQ(&Lay(u"AB"), &entry);
    const Mesh* mesh = entry.GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Asked of the live objects alone, so that a freed mesh is never read.
    const std::vector<int32_t> meshes = FindAllDerivedObjects(ClassID::Mesh);
    const bool live = std::ranges::any_of(meshes, [&](int32_t id) { return id != first && FindObject(id) == mesh; });
    ASSERT_TRUE(live);
    EXPECT_EQ(mesh->GetVertexCount(), 12);
    // Emptying the cache frees the new mesh, and none twice.
    TextRendering::ClearCache();
    EXPECT_EQ(FindAllDerivedObjects(ClassID::Mesh).size(), meshes.size() - 1);
}

} // namespace
} // namespace Vorna
