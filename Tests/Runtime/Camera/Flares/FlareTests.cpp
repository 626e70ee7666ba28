/*
 * Checks lens flares in two ways: image rectangles and quad vertices are computed directly and
 * compared with values worked out by hand, and whole scenes are rendered and read back as pixels
 * and visibilities. The rendered tests share a fixture with a fixed frame time, so the brightness
 * after a given number of frames is known exactly. A flare keeps one visibility per camera, which
 * climbs or falls by a fixed step a frame, so the order and number of rendered frames matter in
 * each of these tests.
 */
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/Flares/FlareLayer.h"
#include "Runtime/Camera/Flares/FlareQuads.h"
#include "Runtime/Camera/Flares/LensFlare.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/Colors.h"
#include "Tests/Support/MathMatchers.h"
#include "Tests/Support/Scene/SceneFixture.h"

namespace Vorna {
namespace {

TEST(FlareImageRect, FollowsTheLayoutsAndItsInset)
{
    // The two components differ, so that swapping x and y would show.
    constexpr Vector2f kInset{0.01f, 0.02f};
    struct Case {
        int32_t layout;
        uint32_t index;
        FlareImageRect rect; ///< Before the inset.
        // The upper right corner is inset in each case, but the lower left is not: in layout 1
        // images 0 and 2 keep it, while 3 and 10 are inset there.
        bool insetsLowerLeft;
    };
    // Layout 0 has one wide image in the lower half, followed by images of 0.5 by 0.25 in two
    // columns. Index 4 is the fourth of those, in column 1 of row 1, hence (0.5, 0.75). Index 7
    // falls in column 0 of row 3, at 0.5 + 3 * 0.25 = 1.25: an index too high is neither clamped
    // nor wrapped.
    const Case cases[] = {
        {0, 0, {{0, 0}, {1, 0.5f}}, true},
        {0, 1, {{0, 0.5f}, {0.5f, 0.75f}}, true},
        {0, 4, {{0.5f, 0.75f}, {1, 1}}, true},
        {0, 7, {{0, 1.25f}, {0.5f, 1.5f}}, true}, // beyond the layout's images
        {1, 0, {{0, 0}, {1, 0.5f}}, false},
        {1, 2, {{0, 0.75f}, {0.5f, 1}}, false},
        {1, 3, {{0.5f, 0.5f}, {0.75f, 0.625f}}, true},
        {1, 10, {{0.75f, 0.875f}, {1, 1}}, true},
        {3, 3, {{0.5f, 0.5f}, {1, 1}}, true},
        {5, 6, {{0.5f, 0.25f}, {0.75f, 0.5f}}, true},
    };
    for (const Case& c : cases) {
        const FlareImageRect rect = GetFlareImageRect(c.layout, c.index, kInset);
        const Vector2f lowerLeft = c.insetsLowerLeft ? c.rect.min + kInset : c.rect.min;
        EXPECT_THAT(rect.min, IsNear(lowerLeft)) << c.layout << " " << c.index;
        EXPECT_THAT(rect.max, IsNear(c.rect.max - kInset)) << c.layout << " " << c.index;
    }
}

TEST(FlareQuads, TurnWithTheDirectionFromTheCentreAndTakeTheirColours)
{
    // Zoom, light colour and fade are left at their defaults, which the expected values below take
    // to be on.
    FlareElement turned{.m_Position = 0.5f, .m_Size = 10, .m_Color = {1, 1, 0, 1}, .m_Rotate = true};
    FlareElement plain = turned;
    plain.m_Rotate = false;
    plain.m_Zoom = false;
    plain.m_UseLightColor = false;
    FlareElement unfaded = turned;
    unfaded.m_Fade = false;
    const FlareElement elements[] = {turned, plain, unfaded};
    // Four vertices an element, in the order of the elements: 0 to 3 are turned, 4 to 7 plain and
    // 8 to 11 unfaded.
    std::array<ColoredVertex, 12> vertices;
    WriteFlareQuads(elements, {{3, 4, -10}, 0.6f, {0.2f, 1, 1, 1}, 0, {}}, vertices);

    // Half size 10 * -10 * 0.01 * 0.6, reaching 1.4 times as far when turned, along (0.6, 0.8). The centre lies
    // halfway to the middle of the view.
    const Vector3f centre{1.5f, 2, -10};
    // This gives (-0.504, -0.672). The minus sign comes from the negative depth, so the first
    // corner, at minus this offset, points away from the middle of the view.
    const float ox = -0.84f * 0.6f, oy = -0.84f * 0.8f;
    const Vector3f turnedCorners[] = {{-ox, -oy, 0}, {oy, -ox, 0}, {ox, oy, 0}, {-oy, ox, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_THAT(vertices[i].position, IsNear(centre + turnedCorners[i])) << i;
    // Neither zoomed nor turned: the full half size, -1, on both axes.
    EXPECT_THAT(vertices[4].position, IsNear(centre + Vector3f{1, 1, 0}));
    EXPECT_THAT(vertices[6].position, IsNear(centre - Vector3f{1, 1, 0}));

    // Tinted and faded; untinted, so faded whatever it says; tinted only.
    EXPECT_EQ(vertices[0].color, ColorRGBA32(31, 153, 0, 153));
    // Untinted red is 0.6 * 255 = 153, whereas the tinted one above is 0.2 * 0.6 * 255 = 30.6,
    // rounded to 31. Alpha fades along with the colour.
    EXPECT_EQ(vertices[4].color, ColorRGBA32(153, 153, 0, 153));
    EXPECT_EQ(vertices[8].color, ColorRGBA32(51, 255, 0, 255));

    // The whole texture, with v counted from the top; the quad is mirrored in front of the camera.
    const Vector2f uvs[] = {{1, 1}, {0, 1}, {0, 0.5f}, {1, 0.5f}};
    // Image 0 of layout 0 spans v from 0 to 0.5, which 1 - v turns into 1 to 0.5.
    for (int i = 0; i < 4; ++i)
        EXPECT_THAT(vertices[i].uv, IsNear(uvs[i])) << i;
}

TEST(FlareQuads, TurnAlongXAtTheCentreOfTheView)
{
    const FlareElement element{.m_Size = 10, .m_Rotate = true, .m_Zoom = false};
    std::array<ColoredVertex, 4> vertices;
    WriteFlareQuads({&element, 1}, {{0.001f, 0.001f, -10}, 1, ColorRGBA::kWhite, 0, {}}, vertices);
    // An offset as short as (0.001, 0.001) gives no direction, so the x axis stands in.
    // Normalising it would have put this corner near (0.99, 0.99) instead.
    EXPECT_THAT(vertices[0].position, IsNear(Vector3f{0.001f + 1.4f, 0.001f, -10}));
    EXPECT_THAT(vertices[1].position, IsNear(Vector3f{0.001f, 0.001f + 1.4f, -10}));
}

/// The camera of the scene draws flares; every frame lasts an eighth of a second, so that a flare fades in by 0.375
/// a frame and out by 0.1875.
class Flares : public SceneFixture {
protected:
    static constexpr int32_t kFramesPerSecond = 8;
    // That is 3 and 1.5 a second, times 1/8. These are exact binary fractions, as are their small
    // multiples, which lets the tests compare visibilities with EXPECT_EQ.
    static constexpr float kFadeIn = 0.375f, kFadeOut = 0.1875f;

    Flares()
    {
        AttachComponent<FlareLayer>(m_Camera.GetGameObject());
        GetTimeManager().SetCaptureFramerate(kFramesPerSecond);
    }

    Picture RenderFrame()
    {
        // The clock has to move before the camera renders, since the fade step depends on the time
        // passed.
        GetTimeManager().Update();
        EXPECT_EQ(GetTimeManager().GetDeltaTime(), 1.0f / kFramesPerSecond);
        return Render();
    }

    /// Its images, in the 2 by 2 grid of layout 3, each one texel: blue, yellow, red and green from the lower left.
    static Flare& MakeFlare(std::vector<FlareElement> elements)
    {
        Flare& flare = MakeObject<Flare>();
        // Images count from the top of the texture while texels are given from the bottom: image 0
        // is red, 1 green, 2 blue and 3 yellow.
        flare.SetTexture(&MakeTexture(2, {kBlue, kYellow, kRed, kGreen}));
        flare.SetTextureLayout(3);
        flare.SetElements(std::move(elements));
        return flare;
    }

    static FlareElement MakeElement(uint32_t image, float position, float size, bool zoom = false)
    {
        // Without the light's colour the texel shows as it is. Fading stays on, so brightness in
        // the picture equals the visibility.
        return {.m_ImageIndex = image,
                .m_Position = position,
                .m_Size = size,
                .m_Color = ColorRGBA::kWhite,
                .m_UseLightColor = false,
                .m_Zoom = zoom};
    }

    static LensFlare& AddLensFlare(Flare& flare, const Vector3f& position, uint32_t layer = 0)
    {
        GameObject& gameObject = MakeGameObject<Transform>("Flare");
        gameObject.SetLayer(layer);
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        LensFlare& lensFlare = AttachComponent<LensFlare>(gameObject);
        lensFlare.SetFlare(&flare);
        return lensFlare;
    }

    static BoxCollider& AddBox(const Vector3f& position, uint32_t layer = 0)
    {
        GameObject& gameObject = MakeGameObject<Transform>("Box");
        gameObject.SetLayer(layer);
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        return AttachComponent<BoxCollider>(gameObject);
    }

    float VisibilityOf(const LensFlare& lensFlare) const
    {
        // -1 stands for a camera that holds no value for the flare, distinct from a visibility of
        // 0.
        return FlareManager::Get().GetVisibility(m_Camera, lensFlare.GetHandle()).value_or(-1);
    }
};
VORNA_ON_EVERY_BACK_END(Flares);

TEST_P(Flares, FadeInWhereTheirElementsBelong)
{
    // At (0.5, 0.5), ten units ahead: an element of size 2.5 reaches a quarter unit, 8 pixels, to either side.
    Flare& flare = MakeFlare({MakeElement(0, 0, 2.5f), MakeElement(3, 1, 1.25f), MakeElement(1, 2, 2.5f, true)});
    AddLensFlare(flare, {0.5f, 0.5f, 0});

    // The third step would reach 1.125 and is held at 1; the repeated 1 shows that it stays there.
    for (const float visibility : {kFadeIn, 2 * kFadeIn, 1.0f, 1.0f}) {
        const Picture picture = RenderFrame();
        EXPECT_THAT(picture.At(48, 48), IsColor(kRed * visibility)) << visibility;
        // With 32 pixels to a unit, the element covers about 40 to 56 around 48: 41 and 54 lie
        // just inside, 38 outside.
        EXPECT_THAT(picture.At(41, 54), IsColor(kRed * visibility));
        EXPECT_THAT(picture.At(38, 48), IsColor(kBlack));
        EXPECT_THAT(picture.At(32, 32), IsColor(kYellow * visibility));
        // Half the size reaches 4 pixels from 32, to about 36.
        EXPECT_THAT(picture.At(37, 32), IsColor(kBlack));
        // Past the centre, and shrunk with the brightness.
        EXPECT_THAT(picture.At(16, 16), IsColor(kGreen * visibility));
        // One pixel past the edge: at 0.375 the element reaches 8 * 0.375 = 3 pixels, so pixel 20
        // is black already.
        EXPECT_THAT(picture.At(16 + 1 + FloorfToInt(8 * visibility), 16), IsColor(kBlack));
    }

    // The fog of ten units' depth lets e^-1 through.
    GetRenderSettings().SetFog(true);
    GetRenderSettings().SetFogDensity(0.1f);
    EXPECT_THAT(RenderFrame().At(48, 48), IsColor(kRed * std::exp(-1.0f)));
    flare.SetUseFog(false);
    EXPECT_THAT(RenderFrame().At(48, 48), IsColor(kRed));
}

TEST_P(Flares, FadeOutBehindCollidersButNotThoseThatIgnoreRaycasts)
{
    LensFlare& lensFlare = AddLensFlare(MakeFlare({MakeElement(0, 0, 2.5f)}), {0.5f, 0.5f, 0});
    for (int i = 0; i < 3; ++i)
        RenderFrame();
    ASSERT_EQ(VisibilityOf(lensFlare), 1);

    BoxCollider& box = AddBox({0, 0, 20});
    RenderFrame();
    EXPECT_EQ(VisibilityOf(lensFlare), 1) << "behind the flare";

    // Halfway between the camera at z = -10 and the flare.
    TransformOf(box).SetPosition({0.25f, 0.25f, -5});
    EXPECT_THAT(RenderFrame().At(48, 48), IsColor(kRed * (1 - kFadeOut)));
    // From 0.8125 down by 0.1875 a frame to 0.0625, where the next step would fall below zero and
    // stops at 0.
    for (const float visibility : {1 - 2 * kFadeOut, 1 - 3 * kFadeOut, 1 - 4 * kFadeOut, 1 - 5 * kFadeOut, 0.0f}) {
        RenderFrame();
        EXPECT_FLOAT_EQ(VisibilityOf(lensFlare), visibility);
    }

    DestroyObject(&box.GetGameObject());
    // The same place as the box before, so only the layer can let the flare return.
    AddBox({0.25f, 0.25f, -5}, 1);
    RenderFrame();
    EXPECT_EQ(VisibilityOf(lensFlare), kFadeIn);
}

TEST_P(Flares, ShowOnlyWellInsideTheViewAndBeforeTheFarPlane)
{
    Flare& flare = MakeFlare({MakeElement(0, 0, 2.5f)});
    LensFlare& inside = AddLensFlare(flare, {0.5f, 0.5f, 0});
    // The view reaches from -1 to 1 at this depth, so this one sits right on its border.
    LensFlare& onTheEdge = AddLensFlare(flare, {1, 0, 0});
    LensFlare& tooFar = AddLensFlare(flare, {0, 0, 95});
    // Well inside the view like the first, so its layer alone keeps it at 0.
    LensFlare& ignored = AddLensFlare(flare, {-0.5f, 0.5f, 0}, 1);
    RenderFrame();
    EXPECT_EQ(VisibilityOf(inside), kFadeIn);
    EXPECT_EQ(VisibilityOf(onTheEdge), 0);
    EXPECT_EQ(VisibilityOf(tooFar), 0);
    EXPECT_EQ(VisibilityOf(ignored), 0);

    // The far plane is 100 units ahead of the camera, which is 10 units before z = 0.
    TransformOf(tooFar).SetPosition({0, 0, 80});
    RenderFrame();
    EXPECT_EQ(VisibilityOf(tooFar), kFadeIn);
    TransformOf(inside).SetPosition({0.5f, 0.5f, 95});
    RenderFrame();
    // Two frames had brought it to 0.75. Leaving the range takes off one step, to 0.5625, and does
    // not drop it to 0 at once.
    EXPECT_EQ(VisibilityOf(inside), 2 * kFadeIn - kFadeOut);
}

TEST_P(Flares, EachShowTheirOwnTextureFrameAfterFrame)
{
    Flare& fourColours = MakeFlare({MakeElement(0, 0, 2.5f)});
    Flare& green = MakeFlare({MakeElement(0, 0, 2.5f)});
    green.SetTexture(&MakeTexture(1, {kGreen}));
    AddLensFlare(fourColours, {0.5f, 0.5f, 0});
    AddLensFlare(green, {-0.5f, 0.5f, 0});
    // Shares its texture with the first, with another texture added in between, so a texture left
    // over from the flare before would show.
    AddLensFlare(fourColours, {-0.5f, -0.5f, 0});
    for (int i = 0; i < 3; ++i)
        RenderFrame();

    for (int i = 0; i < 2; ++i) {
        const Picture picture = RenderFrame();
        EXPECT_THAT(picture.At(48, 48), IsColor(kRed)) << i;
        EXPECT_THAT(picture.At(16, 48), IsColor(kGreen)) << i;
        EXPECT_THAT(picture.At(16, 16), IsColor(kRed)) << i;
    }
}

TEST_P(Flares, OfADirectionalLightFollowItsColourAndTheSceneStrength)
{
    // Shining at the camera, so that the sun is ahead.
    Light& light = AddLight(LightType::Directional, {}, 0.5f);
    Turn(light, {0, 180, 0});
    light.SetColor(kRed);
    FlareElement element = MakeElement(3, 0, 50);
    element.m_UseLightColor = true;
    light.SetFlare(&MakeFlare({element}));

    for (int i = 0; i < 3; ++i)
        RenderFrame();
    // The light's intensity scales its colour; the yellow texel keeps the red of it.
    EXPECT_THAT(Render().GetCenter(), IsColor(kRed * 0.5f));
    GetRenderSettings().SetFlareStrength(0.5f);
    EXPECT_THAT(RenderFrame().GetCenter(), IsColor(kRed * 0.25f));

    AddBox({0, 0, 0});
    // Six steps of 0.1875 make 1.125, enough to fade out fully from 1.
    for (int i = 0; i < 6; ++i)
        RenderFrame();
    EXPECT_THAT(Render().GetCenter(), IsColor(kBlack));

    // Shining away from the camera, its flare lies behind it.
    light.SetEnabled(false);
    light.SetEnabled(true);
    Turn(light, {0, 0, 0});
    // One frame would already show a visible flare at 0.375 of its brightness. The box is still
    // ahead of the camera, so it does not hide what lies behind.
    RenderFrame();
    EXPECT_THAT(Render().GetCenter(), IsColor(kBlack));
}

TEST_P(Flares, KeepTheirValuesPerCameraWhenOthersGo)
{
    Flare& flare = MakeFlare({MakeElement(0, 0, 2.5f)});
    LensFlare& first = AddLensFlare(flare, {0.5f, 0.5f, 0});
    RenderFrame();
    LensFlare& second = AddLensFlare(flare, {-0.5f, 0.5f, 0});
    RenderFrame();
    LensFlare& third = AddLensFlare(flare, {-0.5f, -0.5f, 0});
    RenderFrame();
    // By now the three stand at 1, 0.75 and 0.375, having been added a frame apart. Handles are
    // given out in sequence.
    EXPECT_EQ(third.GetHandle(), first.GetHandle() + 2);

    // One that sees none of them, and one without the layer.
    Camera& bare = AddCamera();
    Camera& other = AddCamera();
    AttachComponent<FlareLayer>(other.GetGameObject());
    TransformOf(other).SetPosition({10, 0, -10});
    RenderFrame();
    EXPECT_EQ(FlareManager::Get().GetVisibility(bare, first.GetHandle()), std::nullopt);
    EXPECT_EQ(FlareManager::Get().GetVisibility(other, second.GetHandle()), 0);
    EXPECT_EQ(VisibilityOf(second), 1);
    DestroyObject(&bare.GetGameObject());
    DestroyObject(&other.GetGameObject());

    DestroyObject(&first.GetGameObject());
    // No frame is rendered after the removal, and the two left hold different values, so a mix-up
    // between them would show.
    EXPECT_EQ(VisibilityOf(second), 1);
    EXPECT_EQ(VisibilityOf(third), 2 * kFadeIn);

    // The last handle again.
    const int32_t lastHandle = third.GetHandle();
    third.SetEnabled(false);
    third.SetEnabled(true);
    EXPECT_EQ(third.GetHandle(), lastHandle);
    // Taking the same handle again does not bring back the 0.75 it had: the visibility starts
    // over.
    EXPECT_EQ(VisibilityOf(third), 0);

    // Tinting shows at once.
    FlareElement tinted = MakeElement(3, 0, 2.5f);
    tinted.m_UseLightColor = true;
    flare.SetElements({tinted});
    second.SetColor(kBlue);
    // Yellow has no blue in it, so a blue tint leaves nothing. The flare is already at full
    // visibility, so black is not a matter of fading.
    EXPECT_THAT(RenderFrame().At(16, 48), IsColor(kBlack));
    second.SetColor(kWhite);
    EXPECT_THAT(RenderFrame().At(16, 48), IsColor(kYellow));
}

} // namespace
} // namespace Vorna
