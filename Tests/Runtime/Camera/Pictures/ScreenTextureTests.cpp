/*
 * Draws textures in screen space through a GUILayer and checks where they land, how they are
 * coloured and which element a point hits. AddElement makes elements whose rectangle comes from
 * pixels alone; a test that needs the transform sets it afterwards. Hit tests go through the same
 * layer that draws, and they answer for the picture rendered last.
 */
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/ScreenElements/GUILayer.h"
#include "Runtime/Camera/ScreenElements/GUITexture.h"
#include "Runtime/Camera/ScreenElements/ScreenTexture.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Camera/Pictures/EffectFixture.h"

namespace Vorna {
namespace {

class ScreenTextures : public EffectFixture {
protected:
    // With scale and position at zero, the pixel inset alone gives the rectangle. The depth goes
    // into z, which orders the elements and does not move them.
    static GUITexture& AddElement(Texture2D& texture, const Rectf& pixels, float depth = 0)
    {
        GUITexture& element = *MakeGameObject<Transform, GUITexture>().QueryComponent<GUITexture>();
        TransformOf(element).SetLocalScale({});
        TransformOf(element).SetLocalPosition({0, 0, depth});
        element.SetTexture(&texture);
        element.SetPixelInset(pixels);
        return element;
    }

    GUILayer& m_Layer = AttachComponent<GUILayer>(m_Camera.GetGameObject());
};
VORNA_ON_EVERY_BACK_END(ScreenTextures);

TEST_P(ScreenTextures, KeepTheirBordersUprightInBothKindsOfCoordinates)
{
    // Five by four, so no power of two, with a border of its own size and colour on each side.
    constexpr TextureBorders kBorders{.left = 1, .right = 2, .top = 1, .bottom = 2};
    // The rows run from the bottom up: the two blue rows are the bottom border and the green one
    // is the top.
    Texture2D& frame = MakeTexture(5, {kRed, kBlue,  kBlue,  kBlue,   kBlue,   //
                                       kRed, kBlue,  kBlue,  kBlue,   kBlue,   //
                                       kRed, kWhite, kWhite, kYellow, kYellow, //
                                       kRed, kGreen, kGreen, kGreen,  kGreen});
    // The left edge at 9.5 lands on pixel 10, and the right edge at 9.5 + 40.5 = 50 is exclusive,
    // so pixels 10 to 49 are covered. The borders keep their texel size: one red column, two
    // yellow ones, and the middle stretches.
    GUITexture& element = AddElement(frame, {9.5f, 20, 40.5f, 30});
    element.SetBorders(kBorders);
    const Picture picture = Render();
    for (const auto& [x, color] :
         {std::pair(9, kBlack), {10, kRed}, {11, kWhite}, {47, kWhite}, {48, kYellow}, {49, kYellow}, {50, kBlack}})
        EXPECT_THAT(picture.At(x, 30), IsColor(color)) << x;
    for (const auto& [y, color] :
         {std::pair(19, kBlack), {20, kBlue}, {21, kBlue}, {22, kWhite}, {48, kWhite}, {49, kGreen}, {50, kBlack}})
        EXPECT_THAT(picture.At(30, y), IsColor(color)) << y;

    element.SetEnabled(false);
    EXPECT_THAT(Render().GetCenter(), IsColor(kBlack));
    // From here y counts downwards. The rectangle from 14 to 44 below the top is the one from 20
    // to 50 above the bottom, so the picture must match the element's.
    LoadPixelMatrix({0, 64, 64, -64}, true, true);
    DrawGUITexture({10, 14, 40, 30}, &frame, kBorders, {128, 128, 128, 128}, nullptr);
    EXPECT_EQ(m_Window.Capture().CountDifferences(picture, kColorTolerance), 0);

    DrawGUITextureNoBorders({0, 0, 64, 64}, nullptr, {}, nullptr);
    EXPECT_THAT(m_Log.Take(), testing::SizeIs(1));
}

TEST_P(ScreenTextures, FollowTheirTransformAndColorAndEscapeTheFilters)
{
    AddFilter(kInvert);
    GUITexture& element = AddElement(MakeTexture(1, {kRed}), {});
    TransformOf(element).SetLocalPosition({0.25f, 0.75f, 0});
    TransformOf(element).SetLocalScale({0.5f, 0.5f, 1});
    // Centre (0.25, 0.75) and size 0.5 cover the upper left quarter, whose inner corner is pixel
    // (31, 32). The red is not inverted, as the layer draws after the filters.
    EXPECT_THAT(Render().At(31, 32), IsColor(kRed));

    element.SetTexture(&MakeTexture(1, {kWhite}));
    // Colours and alpha count double, so 0.5 is neutral. Here the tint is (1, 0.5, 0) at alpha 0.5
    // over the inverted, white background: green gives 0.5 * 0.5 + 0.5 = 0.75.
    element.SetColor({0.5f, 0.25f, 0, 0.25f});
    const Picture picture = Render();
    EXPECT_THAT(picture.At(31, 32), IsColor({1, 0.75f, 0.5f}));
    EXPECT_THAT(picture.At(32, 32), IsColor(kWhite));
    EXPECT_THAT(picture.At(31, 31), IsColor(kWhite));

    m_Layer.SetEnabled(false);
    EXPECT_THAT(Render().At(31, 32), IsColor(kWhite));
}

TEST_P(ScreenTextures, AreHitWhereTheyAreSeenInOrderOfDepth)
{
    m_Camera.SetPixelRect({16, 16, 32, 32});
    m_Camera.SetCullingMask(~(1u << 9));
    GUITexture& front = AddElement(MakeTexture(1, {kRed}), {0, 0, 8, 8}, 1);
    // A depth that is not a number must not upset the sorting; the element is expected between
    // depths 1 and -1.
    GUITexture& middle = AddElement(MakeTexture(1, {kGreen}), {0, 0, 16, 16}, std::nanf(""));
    GUITexture& back = AddElement(MakeTexture(1, {kBlue}), {0, 0, 64, 64}, -1);
    // Drawn but never hit: at (44, 20) the picture is yellow, while the hit goes to the blue
    // element behind it.
    AddElement(MakeTexture(1, {kYellow}), {24, 0, 8, 8}, 2).GetGameObject().SetLayer(kIgnoreRaycastLayer);
    // The camera's mask leaves out layer 9, so this element covers nothing and takes no hits,
    // although it is in front.
    AddElement(MakeTexture(1, {kWhite}), {0, 0, 64, 64}, 3).GetGameObject().SetLayer(9);
    // Nothing has been rendered yet, so there is no hit, even where the front element will be.
    EXPECT_EQ(m_Layer.HitTest({20, 20}), nullptr);

    const Picture picture = Render();
    // The camera's rectangle starts at 16, so the 8-pixel front element ends at pixel 23, and 24
    // belongs to the next one.
    const struct {
        int32_t x, y;
        ColorRGBA color;
        const GUIElement* hit;
    } cases[] = {{23, 23, kRed, &front}, {24, 23, kGreen, &middle}, {47, 47, kBlue, &back}, {44, 20, kYellow, &back}};
    for (const auto& [x, y, color, hit] : cases) {
        EXPECT_THAT(picture.At(x, y), IsColor(color));
        EXPECT_EQ(m_Layer.HitTest({static_cast<float>(x), static_cast<float>(y)}), hit) << x;
    }
    // The back element is 64 wide, but the camera's rectangle ends at 16 + 32 = 48.
    EXPECT_EQ(m_Layer.HitTest({48, 47}), nullptr);

    // A destroyed element leaves the hits at once, without another render.
    DestroyObject(&front.GetGameObject());
    EXPECT_EQ(m_Layer.HitTest({23, 23}), &middle);
}

} // namespace
} // namespace Vorna
