/*
 * Runs image effects over a view of four coloured quarters and checks the pixels around its
 * centre, where a flip or a shift shows. Tests add filters, which run by queue during Render(),
 * and state the result as a tint of the quarters. Several repeat with a camera that clears only
 * depth, whose effects must start from what is already on the screen. The last ones blit directly,
 * or use shaders that grab the screen or draw offscreen.
 */
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/Pictures/EffectFixture.h"

namespace Vorna {
namespace {

class ImageEffects : public EffectFixture {
protected:
    ImageEffects() { AddQuarters(); }
    // Clears the flag after each test, because one of them draws with a GrabPass and must not
    // influence those that follow.
    ~ImageEffects() override { SetGrabPassUsed(false); }

    /// By way of the screen, if the camera has a target.
    Picture RenderAndShow()
    {
        // The window does not show what a camera draws into a texture. Copying the target to the
        // screen also reveals one that is upside down.
        const Picture screen = Render();
        if (!m_Camera.GetTargetTexture())
            return screen;
        BlitCopy(m_Camera.GetTargetTexture(), nullptr);
        return m_Window.Capture();
    }
};
VORNA_ON_EVERY_BACK_END(ImageEffects);

const std::string kHalve = "SetTexture [_MainTex] { ConstantColor (0.5, 0.5, 0.5, 1) combine texture * constant }";
const std::string kDarken = "SetTexture [_MainTex] { ConstantColor (0.25, 0.25, 0.25, 0) combine texture - constant }";

TEST_P(ImageEffects, RunByQueueAndStayUprightOnEveryRoute)
{
    const struct {
        const char* name;
        CameraClearFlags clearFlags;
        RenderTexture* target;
    } routes[] = {
        {"through textures to the screen", CameraClearFlags::SolidColor, nullptr},
        {"from a copy of the screen", CameraClearFlags::DepthOnly, nullptr},
        {"into a texture", CameraClearFlags::SolidColor, &MakeTarget(true)},
        {"to and fro with a rectangle texture", CameraClearFlags::SolidColor, &MakeTarget(false)},
    };
    const auto expectOnEveryRoute = [&](const Tint& tint) {
        for (const auto& route : routes) {
            SCOPED_TRACE(route.name);
            m_Camera.SetClearFlags(route.clearFlags);
            m_Camera.SetTargetTexture(route.target);
            ExpectQuarters(RenderAndShow(), tint);
        }
    };

    AddFilter(kInvert, 5);
    expectOnEveryRoute(Invert);
    AddFilter(kHalve, 1);
    expectOnEveryRoute([](const ColorRGBA& color) { return Invert(color * 0.5f); });
    // Halving has queue 1 and so runs before the inversion added earlier; the two filters with
    // queue 5 run in the order of adding. Red becomes (0.5, 0, 0), then (0.5, 1, 1), then (0.25,
    // 0.75, 0.75).
    AddFilter(kDarken, 5);
    expectOnEveryRoute([](const ColorRGBA& color) { return Invert(color * 0.5f) - kWhite * 0.25f; });
}

TEST_P(ImageEffects, StayInsideTheViewportOfTheirCamera)
{
    AddCamera().SetDepth(-1);
    m_Camera.SetPixelRect({32, 40, 32, 24});
    m_Camera.SetAspect(1);
    AddFilter(kInvert);
    AddFilter(kHalve);
    for (const CameraClearFlags flags : {CameraClearFlags::SolidColor, CameraClearFlags::DepthOnly}) {
        m_Camera.SetClearFlags(flags);
        const Picture picture = Render();
        // These pixels, at 31 and 32, lie below the viewport, which starts at y = 40, so they must
        // keep the plain colours of the first camera.
        ExpectQuarters(picture);
        ExpectQuarters(picture, [](const ColorRGBA& color) { return Invert(color) * 0.5f; }, {32, 40, 32, 24});
    }
}

TEST_P(ImageEffects, MayChangeTheChainAndRenderTheirCameraAgain)
{
    Shader* plain = MakeUnlitMaterial(kWhite).GetShader();
    ImageFilter& last = AddFilter(kHalve, 9);
    AddFilter(kInvert, 5);
    // Runs first, with queue 0. The picture ends up inverted only: the removed filter no longer
    // runs, the added one does not join the running chain, and the white nested render leaves
    // `source` intact. That render has a replacement shader, so it does not start the chain, and
    // with it this step, again.
    AddFilter([&](RenderTexture* source, RenderTexture* destination) {
        m_Camera.GetImageFilters().RemoveFilter(last);
        AddFilter(kDarken, 7);
        m_Camera.StandaloneRender(RenderFlags::SetTarget, {plain, ""});
        BlitCopy(source, destination);
    });
    ExpectQuarters(Render(), Invert);
}

TEST_P(ImageEffects, FinishWhenOneDestroysTheCamera)
{
    AddFilter([this](RenderTexture* source, RenderTexture* destination) {
        // From here on m_Camera refers to a destroyed object, so nothing later in this test may
        // use it. Both textures must outlive it, for this copy and for the inversion that follows.
        DestroyObject(&m_Camera.GetGameObject());
        BlitCopy(source, destination);
    });
    AddFilter(kInvert);
    ExpectQuarters(Render(), Invert);
    EXPECT_THAT(m_Log.Take(), testing::ElementsAre(testing::StartsWith("Flushing Culler")));
}

TEST_P(ImageEffects, AreLeftOutOfAReplacementRenderWhichGoesByTag)
{
    RenderTexture& target = MakeTarget(true);
    m_Camera.SetTargetTexture(&target);
    AddFilter(kInvert);
    AddWall(MakeMaterialFromText(R"(SubShader { Tags { "Kind" = "B" } Pass {} })"), {0.5f, 0.5f, -1}, 1);
    Material& replacement = MakeMaterialFromText(R"(SubShader { Tags { "Kind" = "A" } Pass { Color (1, 0, 0, 1) } }
                                                    SubShader { Tags { "Kind" = "B" } Pass { Color (0, 0, 1, 1) } })");
    // Leaves inverted quarters in the target, yellow at the lower left. Black there at the end
    // shows that untagged walls are dropped and nothing old remains.
    Render();

    m_Camera.StandaloneRender(RenderFlags::SetTarget, {replacement.GetShader(), "Kind"});
    BlitCopy(&target, nullptr);
    const Picture picture = m_Window.Capture();
    EXPECT_THAT(picture.Sample(0.75f, 0.75f), IsColor(kBlue));
    EXPECT_THAT(picture.Sample(0.25f, 0.25f), IsColor(kBlack));
}

TEST_P(ImageEffects, TapsAreOffsetInTexelsWhicheverWayUpTheSourceIs)
{
    Material& average = MakeEffectMaterial(R"(SetTexture [_MainTex] { combine texture }
        SetTexture [_MainTex] { ConstantColor (0, 0, 0, 0.5) combine texture lerp (constant) previous })");
    AddFilter([&](RenderTexture* source, RenderTexture* destination) {
        BlitMultiTap(source, destination, average, std::array{Vector2f{8, 0}, Vector2f{0, 16}});
    });
    for (const CameraClearFlags flags : {CameraClearFlags::SolidColor, CameraClearFlags::DepthOnly}) {
        m_Camera.SetClearFlags(flags);
        const Picture picture = Render();
        EXPECT_THAT(picture.At(23, 15), IsColor(kBlue));
        // This pixel averages the taps at (32, 15), which is yellow, and (24, 31), which is blue.
        // One pixel to the left both taps are blue, so an offset wrong by one texel shows.
        EXPECT_THAT(picture.At(24, 15), IsColor(Lerp(kYellow, kBlue, 0.5f)));
        EXPECT_THAT(picture.At(23, 16), IsColor(Lerp(kBlue, kRed, 0.5f)));
    }
}

TEST_P(ImageEffects, ABlitDrawsTheChosenPassOrAll)
{
    Material& material = MakeMaterialFromText(R"(SubShader { ZTest Always Cull Off
        Pass { Color (1, 0, 0, 1) } Pass { Blend One One Color (0, 1, 0, 1) } })");
    // The shader has passes 0 and 1, so 2 and -2 draw nothing and are logged. The window then
    // still holds the red of the valid blit before them, which is there to replace the yellow.
    for (const auto& [pass, color] : {std::pair(0, kRed), {kAllPasses, kYellow}, {0, kRed}, {2, kRed}, {-2, kRed}}) {
        Blit(nullptr, nullptr, material, pass);
        EXPECT_THAT(m_Window.Capture().GetCenter(), IsColor(color)) << pass;
    }
    EXPECT_THAT(m_Log.Take(), testing::SizeIs(2));
}

TEST_P(ImageEffects, AGrabPassShowsWhatLiesBehindItsObject)
{
    Material& lens = MakeMaterialFromText(R"(Properties { _Border ("", Float) = 2 }
        SubShader { Tags { "Queue" = "Transparent" }
            GrabPass { TextureScale 1 BorderScale [_Border] }
            Pass { SetTexture [_GrabTexture] { combine one - texture } } })");
    // Covers pixels 24 to 55 across and 20 to 51 up: off centre, yet over the point where the
    // quarters meet, so a grabbed picture drawn out of place shows.
    AddWall(lens, {0.25f, 0.125f, -1}, 1);
    for (const CameraClearFlags flags : {CameraClearFlags::SolidColor, CameraClearFlags::DepthOnly}) {
        m_Camera.SetClearFlags(flags);
        const Picture picture = Render();
        ExpectQuarters(picture, Invert, {0, 0, 64, 64}, kProjectionMargin);
        EXPECT_THAT(picture.At(2, 2), IsColor(kBlue));
    }
    EXPECT_FLOAT_EQ(*ShadeLang::GetGlobalProperties()->FindFloat(FastPropertyName("_BorderSize")), 12.8f);
}

TEST_P(ImageEffects, AnOffscreenPassDrawsOnlyIntoItsTexture)
{
    const std::string offscreen = R"(SubShader { Tags { "Queue" = "Transparent" }
        OffscreenPass { TextureSize 32 ClearColor (0, 1, 1, 1) Color (0.5, 0, 0, 1) ColorMask R })";
    AddWall(MakeMaterialFromText(offscreen + "}"), {0, 0, -1}, 1);
    AddWall(MakeMaterialFromText(offscreen + "Pass { SetTexture [_OffScreenTexture] { combine texture } } }"),
            {0.5f, 0.5f, -2}, 0.5f);

    const Picture picture = Render();
    ExpectQuarters(picture);
    // The clear colour gives (0, 1, 1), and the mask lets only the red of 0.5 through. Without the
    // mask green and blue would be 0.
    EXPECT_THAT(picture.Sample(0.75f, 0.75f), IsColor({0.5f, 1, 1}));
}

} // namespace
} // namespace Vorna
