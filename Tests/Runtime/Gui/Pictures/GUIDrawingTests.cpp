#include "BuiltinResources/Shaders/EffectShaders.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Gui/GUIClip.h"
#include "Runtime/Gui/GUIStateCanvas.h"
#include "Runtime/Gui/GUIStyle.h"
#include "Runtime/Gui/TextRendering.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Tests/Support/Colors.h"
#include "Tests/Support/Scene/SceneFixture.h"

namespace Vorna {
namespace {

/// Every capital letter is a solid block of 8 x 10 texels, 2 below the line's top, with an advance of 10; lines are 16
/// apart. So a letter at pen x covers the columns x to x + 7 and leaves a gap of two before the next.
constexpr int32_t kAdvance = 10;
constexpr int32_t kGlyphWidth = 8;
constexpr int32_t kGlyphTop = 2;
constexpr int32_t kGlyphHeight = 10;
constexpr int32_t kLineSpacing = 16;
constexpr int32_t kSide = 64;

class GUIDrawing : public SceneFixture {
protected:
    GUIDrawing()
    {
        m_Style.font = MakeBlockFont().GetInstanceID();
        m_Style.normal.textColor = kRed;
        m_Style.focused.textColor = kRed;
    }

    ~GUIDrawing() override { TextRendering::ClearCache(); }

    static Font& MakeBlockFont()
    {
        Texture2D& atlas = *CreateBuiltinTexture(4, 4, TextureFormat::Alpha8,
                                                 [](const GeneratedTexel& texel) { texel.bytes[0] = 0xFF; });
        atlas.SetFilterMode(TextureFilterMode::Point);
        Font::Layout layout{.lineSpacing = kLineSpacing, .gridFont = false};
        for (int32_t code = 'A'; code <= 'Z'; ++code)
            layout.characters.push_back({.index = code,
                                         .uv = {0, 0, 1, 1},
                                         .vert = {0, -kGlyphTop, kGlyphWidth, -kGlyphHeight},
                                         .width = kAdvance});
        Font& font = MakeObject<Font>();
        font.SetLayout(std::move(layout));
        font.SetTexture(&atlas);
        font.SetDefaultMaterial(&MakeMaterialFromText(ShaderSources::WriteFontShader()));
        return font;
    }

    /// A black screen in GUI pixels, clipped to all of it, as a GUI pass begins.
    static void BeginGUI()
    {
        GfxDevice& device = GetGfxDevice();
        device.Clear(ClearBuffers::ColorAndDepth, kBlack, 1);
        LoadGUIPixelMatrix(0, kSide, kSide, 0, Matrix4x4f().SetIdentity());
        SetGUIClipRect({0, 0, kSide, kSide});
    }

    /// At GUI pixel (x, y), counted from the top left.
    ColorRGBA At(const Picture& picture, int32_t x, int32_t y) const { return picture.At(x, kSide - 1 - y); }

    GUIStateCanvas& m_Canvas = GetGUICanvas();
    GUIStyle m_Style;
};
VORNA_ON_EVERY_BACK_END(GUIDrawing);

TEST_P(GUIDrawing, ClipsGlyphsMidWayInsideNestedClipsAndRestoresTheOuterOne)
{
    // An outer group from x 7 to 40 holds a clipping label whose content runs from x 6 and y 2 to y 12. With the image
    // place left of the text and no image, the letters start at 6, 16, 26, 36 and 46, 2 below the top: the group's
    // edges cut the first letter's first column and the fourth letter after 5 of its 8, the label's own edge every
    // letter's last row.
    BeginGUI();
    const Rectf outer{7, 0, 34, kSide};
    SetGUIClipRect(outer);
    m_Style.clipping = 1;
    m_Style.Draw(m_Canvas, {6, 2, 40, 11}, u"AAAAA", nullptr, {});
    EXPECT_EQ(m_Canvas.GetClipRect(), outer);
    // Then an unclipped label below, which the group's clip alone cuts.
    m_Style.clipping = 0;
    m_Style.Draw(m_Canvas, {35, 30, 40, 20}, u"AA", nullptr, {});
    const Picture picture = m_Window.Capture();

    constexpr int32_t kRow = 2 + kGlyphTop + 4, kLowerRow = 30 + kGlyphTop + 4;
    for (const auto& [x, y, color] : {std::tuple(6, kRow, kBlack), // left of the group
                                      {7, kRow, kRed},
                                      {13, kRow, kRed},
                                      {14, kRow, kBlack}, // the gap between letters
                                      {36, kRow, kRed},
                                      {40, kRow, kRed},
                                      {41, kRow, kBlack}, // right of the group
                                      {46, kRow, kBlack},
                                      {8, 2 + kGlyphTop - 1, kBlack},
                                      {8, 2 + kGlyphTop, kRed},
                                      {8, 12, kRed},
                                      {8, 13, kBlack}, // below the label's content: the letters' last row
                                      {34, kLowerRow, kBlack},
                                      {35, kLowerRow, kRed},
                                      {40, kLowerRow, kRed},
                                      {41, kLowerRow, kBlack},
                                      {38, 30 + kGlyphTop - 1, kBlack},
                                      {38, 30 + kGlyphTop + kGlyphHeight - 1, kRed},
                                      {38, 30 + kGlyphTop + kGlyphHeight, kBlack}})
        EXPECT_THAT(At(picture, x, y), IsColor(color)) << x << ", " << y;
}

TEST_P(GUIDrawing, PutsTheCursorAndTheSelectionWhereTheLayoutSaysTheCharactersAre)
{
    // Content from (12, 12). With the image place left of the text and no image, the text is not drawn one pixel left:
    // character i begins at 12 + 10 i, where the cursor before it stands.
    m_Style.padding = {4, 4, 4, 4};
    const Rectf field{8, 8, 52, 24};
    constexpr int32_t kLeft = 12, kTop = 12;
    const ColorRGBA selection = kBlue, cursor = kGreen;
    for (const int32_t index : {0, 1, 3})
        EXPECT_EQ(m_Style.GetCursorPixelPosition(m_Canvas, field, u"ABCD", nullptr, index),
                  Vector2f(float(kLeft + kAdvance * index), kTop));

    BeginGUI();
    m_Style.DrawWithTextSelection(m_Canvas, field, u"ABCD", nullptr, {.hasKeyboardFocus = true}, 1, 3, cursor,
                                  selection);
    const Picture selected = m_Window.Capture();
    // From the left of the second character to one pixel past the third's end of advance, the full line high; the
    // letters lie over it.
    for (const auto& [x, y, color] : {std::tuple(21, kTop + 1, kBlack),
                                      {22, kTop + 1, kBlue},
                                      {42, kTop + 1, kBlue},
                                      {43, kTop + 1, kBlack},
                                      {30, kTop + 6, kBlue}, // the gap after the second letter
                                      {25, kTop + 6, kRed},
                                      {19, kTop + 6, kRed}, // the first letter, unselected
                                      {20, kTop + 6, kBlack},
                                      {41, kTop + 6, kBlue}, // the gap after the third letter
                                      {30, kTop - 1, kBlack},
                                      {30, kTop + kLineSpacing - 1, kBlue},
                                      {30, kTop + kLineSpacing, kBlack}})
        EXPECT_THAT(At(selected, x, y), IsColor(color)) << x << ", " << y;

    BeginGUI();
    m_Style.DrawCursor(m_Canvas, field, u"ABCD", nullptr, 2, cursor);
    const Picture withCursor = m_Window.Capture();
    // A bar one pixel wide just left of where the third character's advance begins.
    for (const auto& [x, y, color] : {std::tuple(30, kTop + 1, kBlack),
                                      {31, kTop, kGreen},
                                      {31, kTop + kLineSpacing - 1, kGreen},
                                      {31, kTop + kLineSpacing, kBlack},
                                      {31, kTop - 1, kBlack},
                                      {32, kTop + 1, kBlack}})
        EXPECT_THAT(At(withCursor, x, y), IsColor(color)) << x << ", " << y;
}

} // namespace
} // namespace Vorna
