/*
 * Draws text elements through a GUILayer on the fixture's camera and compares the picture with the
 * rectangle that the text reports for itself. The first test uses a font whose single glyph is a
 * solid block, so the expected pixels can be worked out by hand. The second leaves the font unset
 * and checks that the lit pixels keep to the rectangle.
 */
#include "BuiltinResources/Shaders/EffectShaders.h"
#include "Runtime/Camera/ScreenElements/GUILayer.h"
#include "Runtime/Camera/ScreenElements/GUIText.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Tests/Runtime/Camera/Pictures/EffectFixture.h"

namespace Vorna {
namespace {

class ScreenTexts : public EffectFixture {
protected:
    /// One cell of 8 x 8 opaque texels, which the letter A fills, drawn in `color`.
    static Font& MakeBlockFont(const ColorRGBA& color)
    {
        // The atlas has full coverage in all its texels, so the colour on the screen comes from
        // the material's _Color.
        Texture2D& atlas = *CreateBuiltinTexture(8, 8, TextureFormat::Alpha8,
                                                 [](const GeneratedTexel& texel) { texel.bytes[0] = 0xFF; });
        atlas.SetFilterMode(TextureFilterMode::Point);
        Material& material = MakeMaterialFromText(ShaderSources::WriteFontShader());
        material.SetColor(FastPropertyName("_Color"), color);
        material.SetTexture(FastPropertyName("_MainTex"), &atlas);
        Font& font = MakeObject<Font>();
        font.SetLayout({.asciiStartOffset = 'A', .countX = 1, .countY = 1, .lineSpacing = 1});
        font.SetTexture(&atlas);
        font.SetDefaultMaterial(&material);
        return font;
    }

    // The position is a share of the screen, not a count of pixels: 0.5 of the 64-pixel picture is
    // 32.
    static GUIText& AddText(std::string_view text, Vector2f position)
    {
        GUIText& element = *MakeGameObject<Transform, GUIText>().QueryComponent<GUIText>();
        TransformOf(element).SetLocalPosition({position.x, position.y, 0});
        element.SetText(text);
        return element;
    }

    GUILayer& m_Layer = AttachComponent<GUILayer>(m_Camera.GetGameObject());
};
VORNA_ON_EVERY_BACK_END(ScreenTexts);

TEST_P(ScreenTexts, PutPixelCorrectGlyphsOnWholePixels)
{
    // The pen at (32, 32) plus the offset's 3.3, rounded; the cell is a glyph of 8 x 8 below the pen.
    GUIText& text = AddText("AA", {0.5f, 0.5f});
    text.SetFont(&MakeBlockFont(kRed));
    text.SetPixelOffset({3.3f, 0});
    const Picture picture = Render();
    // Two glyphs of 8 from x = 35 cover 35 to 50, and the cell below y = 32 covers 24 to 31. The
    // points lie in pairs on both sides of these four edges, so a shift by one pixel fails.
    for (const auto& [x, y, color] : {std::tuple(34, 28, kBlack),
                                      {35, 28, kRed},
                                      {50, 28, kRed},
                                      {51, 28, kBlack},
                                      {40, 24, kRed},
                                      {40, 23, kBlack},
                                      {40, 31, kRed},
                                      {40, 32, kBlack}})
        EXPECT_THAT(picture.At(x, y), IsColor(color)) << x << ", " << y;
    EXPECT_EQ(text.GetScreenRect(nullptr), (Rectf{35, 24, 16, 8}));
}

TEST_P(ScreenTexts, DrawTheDefaultFontInsideTheirScreenRectangle)
{
    // No font is set here, so the element has to fall back on the default one.
    GUIText& text = AddText("Wg", {0.25f, 0.5f});
    const Rectf rect = text.GetScreenRect(nullptr);
    ASSERT_GT(rect.width, 8);
    ASSERT_GT(rect.height, 8);
    const Picture picture = Render();
    int32_t inside = 0, outside = 0;
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            // A pixel is placed by its centre, hence the + 0.5 below. Faint glyph edges, of half
            // brightness or less, count on neither side.
            const bool isLit = picture.At(x, y).r > 0.5f;
            (rect.Contains(x + 0.5f, y + 0.5f) ? inside : outside) += isLit;
        }
    }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace Vorna
