/*
 * Checks how a GUI style chooses its state, measures text and draws backgrounds, selections and
 * clipped text. Drawing goes to a canvas that records the calls instead of painting, and a test
 * compares its lists afterwards. The test font advances by the same amount for the glyphs used
 * here, so expected sizes can be written as counts of glyphs and lines. The recorded lists grow
 * until a test clears them.
 */
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Gui/GUIStyle.h"
#include "Runtime/Gui/TextRendering.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Fonts/TestFonts.h"
#include "Tests/Support/LogCapture.h"

namespace Vorna {
namespace {

constexpr float kAdvance = BitmapTestFont::kAdvance;
constexpr float kLine = BitmapTestFont::kLineSpacing;

/// Records what a style draws.
class RecordingCanvas final : public GUICanvas {
public:
    ColorRGBA GetColor() const override { return color; }
    ColorRGBA GetBackgroundColor() const override { return ColorRGBA::kWhite; }
    ColorRGBA GetContentColor() const override { return ColorRGBA::kWhite; }
    bool IsEnabled() const override { return enabled; }
    Rectf GetClipRect() const override { return clip; }
    // Keeps the history as well as the current rectangle, so that putting the old clip back is
    // visible as a second entry.
    void SetClipRect(const Rectf& rect) override { clip = rect, clips.push_back(rect); }
    // Null unless a test sets it, so a style has to bring its own font.
    Font* GetDefaultFont() const override { return font; }
    void DrawTextureClipped(Texture& texture, const Rectf& rect, const RectOffset&, const ColorRGBA& tint) override
    {
        textures.push_back({texture.GetInstanceID(), rect, tint});
    }
    void DrawWhiteRect(const Rectf& rect, const ColorRGBA&) override { whiteRects.push_back(rect); }
    Material* GetTextMaterial() override { return nullptr; }

    struct Drawn {
        int32_t textureID;
        Rectf rect;
        ColorRGBA color;
    };

    ColorRGBA color = ColorRGBA::kWhite;
    bool enabled = true;
    Rectf clip{0, 0, 1000, 1000};
    Font* font = nullptr;
    std::vector<Rectf> clips;
    std::vector<Drawn> textures;
    std::vector<Rectf> whiteRects;
};

class GUIStyles : public EngineFixture {
protected:
    // Runs before the base fixture's destructor, so the text cache is emptied ahead of the base's
    // own teardown.
    ~GUIStyles() override { TextRendering::ClearCache(); }

    static int32_t MakeBackground()
    {
        Texture2D& texture = MakeObject<Texture2D>();
        texture.InitTexture(4, 4, TextureFormat::ARGB32);
        return texture.GetInstanceID();
    }

    RecordingCanvas m_Canvas;
    Font& m_Font = MakeBitmapTestFont();
    // Reads m_Font, so it has to be declared after it.
    GUIStyle m_Style{.font = m_Font.GetInstanceID()};
};

TEST_F(GUIStyles, PickOnlyStatesThatHaveABackground)
{
    const int32_t hover = MakeBackground(), onNormal = MakeBackground();
    m_Style.hover = {hover, {1, 0, 0, 1}};
    m_Style.onNormal = {onNormal, {0, 1, 0, 1}};
    // Only a text colour and no background, so the active state must be passed over in favour of
    // hover.
    m_Style.active.textColor = {0, 0, 1, 1};
    const GUIStyle::Flags activeHover{.isHover = true, .isActive = true};
    EXPECT_EQ(&m_Style.GetStyleState(m_Canvas, activeHover), &m_Style.hover);
    // There is no background for hovering while on, so the choice falls back to onNormal and not
    // to the plain hover state.
    EXPECT_EQ(&m_Style.GetStyleState(m_Canvas, {.isHover = true, .on = true}), &m_Style.onNormal);

    m_Canvas.enabled = false;
    // Disabled, hover and active no longer count. The normal state is the last resort and is
    // returned even though it has no background.
    EXPECT_EQ(&m_Style.GetStyleState(m_Canvas, activeHover), &m_Style.normal);
    EXPECT_EQ(&m_Style.GetStyleState(m_Canvas, {.on = true}), &m_Style.onNormal);
    m_Style.Draw(m_Canvas, {0, 0, 50, 20}, u"", nullptr, {.on = true});
    ASSERT_EQ(m_Canvas.textures.size(), 1u);
    // The canvas colour is opaque white, so the half comes from being disabled.
    EXPECT_EQ(m_Canvas.textures[0].color.a, 0.5f);
}

TEST_F(GUIStyles, MeasureTextWithPadding)
{
    m_Style.padding = {4, 4, 4, 4};
    // An empty text is still one line high.
    EXPECT_EQ(m_Style.CalcSize(m_Canvas, u"", nullptr), Vector2f(8, 8 + kLine));
    EXPECT_EQ(m_Style.CalcSize(m_Canvas, u"AB", nullptr), Vector2f(8 + 2 * kAdvance, 8 + kLine));

    // Wrapped in a rectangle smaller than its padding, a text is not broken at every glyph.
    m_Style.wordWrap = true;
    EXPECT_EQ(m_Style.CalcSize(m_Canvas, u"ABCD", nullptr), Vector2f(8 + 4 * kAdvance, 8 + kLine));
    // Without the padding of 8 there is room for two glyphs, so the four letters take two lines.
    EXPECT_EQ(m_Style.CalcHeight(m_Canvas, u"ABCD", nullptr, 8 + 2 * kAdvance), 8 + 2 * kLine);

    float minimum = 0, maximum = 0;
    m_Style.CalcMinMaxWidth(m_Canvas, std::u16string(20, u'A'), nullptr, minimum, maximum);
    EXPECT_EQ(minimum, 32 + 8);
    // All twenty glyphs on one line, 20 * 10 = 200, plus the padding. The minimum of 40 is smaller
    // because the text may wrap.
    EXPECT_EQ(maximum, 200 + 8);
}

TEST_F(GUIStyles, SelectAcrossLinesInThreeRectangles)
{
    // Lines of "ABCDE", "FGHIJ" and "KL" in a content rectangle 50 wide at (10, 20).
    m_Style.wordWrap = true;
    const Rectf position{10, 20, 50, 100};
    const std::u16string text = u"ABCDE FGHIJ KL";
    // Counting the spaces, index 2 is the "C" and 12 the "K", so a selection ending at 13 takes
    // one glyph of the last line.
    m_Style.DrawWithTextSelection(m_Canvas, position, text, nullptr, {.hasKeyboardFocus = true}, 2, 13, {}, {});
    ASSERT_EQ(m_Canvas.whiteRects.size(), 3u);
    // Runs from the third glyph to the right edge of the content and not just to the end of the
    // letters.
    EXPECT_EQ(m_Canvas.whiteRects[0], (Rectf{10 + 2 * kAdvance, 20, 50 - 2 * kAdvance, kLine}));
    EXPECT_EQ(m_Canvas.whiteRects[1], (Rectf{10, 20 + kLine, 50, kLine}));
    // One wider than the single selected glyph.
    EXPECT_EQ(m_Canvas.whiteRects[2], (Rectf{10, 20 + 2 * kLine, kAdvance + 1, kLine}));

    // Ending at the start of the last line leaves out the third.
    m_Canvas.whiteRects.clear();
    m_Style.DrawWithTextSelection(m_Canvas, position, text, nullptr, {.hasKeyboardFocus = true}, 2, 12, {}, {});
    EXPECT_EQ(m_Canvas.whiteRects.size(), 2u);
}

TEST_F(GUIStyles, ClipOverflowingTextAndRestoreTheClip)
{
    m_Style.clipping = 1;
    // Leaves 30 - 2 - 2 = 26 for eight glyphs of 10, so the text overflows and the clip is needed.
    m_Style.padding = {2, 2, 0, 0};
    const Rectf before = m_Canvas.clip;
    m_Style.Draw(m_Canvas, {0, 0, 30, 20}, u"ABCDEFGH", nullptr, {});
    // One call narrows the clip and one restores it.
    ASSERT_EQ(m_Canvas.clips.size(), 2u);
    EXPECT_EQ(m_Canvas.clips[0], (Rectf{2, 0, 26, 20}));
    EXPECT_EQ(m_Canvas.clip, before);
}

TEST_F(GUIStyles, DrawNoTextWithoutAFont)
{
    Font& bare = MakeObject<Font>();
    // Gives the font a glyph for "A" and no more, and the canvas has no default font to fall back
    // on.
    bare.SetLayout({.characters = {{.index = 'A', .width = 5}}, .gridFont = false});
    m_Style.font = bare.GetInstanceID();
    // Starts after the font is set up, so the message it holds can only come from Draw.
    LogCapture log;
    m_Style.Draw(m_Canvas, {0, 0, 30, 20}, u"A", nullptr, {});
    EXPECT_TRUE(log.Contains("Couldn't load default font or font material!"));
}

} // namespace
} // namespace Vorna
