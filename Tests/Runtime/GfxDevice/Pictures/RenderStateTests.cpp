/*
 * Checks by pixels how the device presents frames and applies blending, depth, alpha, culling,
 * clipping, fog and lighting, and how it reads pixels back. Each test sets state on m_Device,
 * draws and compares a few pixels with colours worked out by hand. The window is 64 x 64, and
 * quarters are listed as lower left, lower right, upper left, upper right. State outlasts a draw,
 * so a setting holds until a later call replaces it. The lighting tests call UseLight before
 * GetLitColor, which leaves its tiny projection in place.
 */
#include "Tests/Runtime/GfxDevice/Pictures/DeviceFixture.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Math/Vector3.h"

#include <functional>

namespace Vorna {
namespace {

class RenderState : public DeviceFixture {
protected:
    // Starts from black ambient light and a white diffuse material, so that light 0 alone accounts
    // for the colour. A test that wants ambient light or a specular highlight has to set it after
    // this call, which resets both.
    void UseLight(const VertexLight& light, const LightingMaterial& material = {.diffuse = kWhite})
    {
        m_Device.SetLighting(true, false);
        m_Device.SetAmbient(kBlack);
        m_Device.SetMaterial(material);
        m_Device.SetLight(0, light, KeepCache::No);
        m_Device.EnableLight(0);
    }

    /// Of a quad so small that its corners are lit like the point at the origin.
    ColorRGBA GetLitColor(const Vector3f& normal = {0, 0, 1}, const ColorRGBA& vertexColor = kWhite)
    {
        constexpr float kSize = 0.001f;
        // The corners at -1 and 1 shrink to -0.001 and 0.001, the very edges of this view, so the
        // quad still fills the window. It stands at z = -1, in the middle of the depth range from
        // 0 to 2.
        m_Device.SetProjectionMatrix(Matrix4x4f().SetOrtho(-kSize, kSize, -kSize, kSize, 0, 2));
        m_Device.SetWorldMatrix(Matrix4x4f().SetTranslate({0, 0, -1}).Scale({kSize, kSize, kSize}));
        // The world scale of 0.001 would shorten the normals too, and the diffuse light with them.
        // Normalizing brings them back to length 1.
        m_Device.SetNormalizationMode(NormalizationMode::Normalize);
        DrawQuad(vertexColor, 0, normal);
        m_Device.LoadIdentityWorld();
        return GetCenter();
    }
};
VORNA_ON_EVERY_BACK_END(RenderState);

// With w = 0 the position is a direction, the one the light travels in, so a normal of +z is lit
// in full.
constexpr VertexLight kHeadlight{.position = {0, 0, -1, 0}, .color = kWhite, .type = LightType::Directional};

// The callback takes no arguments, so it counts in a global. The count has to be zeroed before
// each use.
int32_t gFramesShown = 0;

void CountFrameShown()
{
    ++gFramesShown;
}

TEST_P(RenderState, PresentsThePictureRightWayUp)
{
    DrawTexture({MakeQuartersTexture()});
    m_Device.EndFrame();
    m_Device.PresentFrame();
    m_Device.FinishRendering();

    VirtualDesktop& desktop = m_Window.GetDesktop();
    const std::string window = desktop.WaitForWindow(DeviceWindow::kTitle);
    // Screenshots count rows from the top: (8, 8) is in the upper left quarter, blue, and (56, 56)
    // in the lower right one, green. Upside down they would be red and yellow. Only the first
    // check has to wait for the desktop; once it holds, the picture is there.
    EXPECT_TRUE(Eventually([&] { return desktop.TakeScreenshot(window).At(8, 8) == 0x0000FF; }));
    EXPECT_EQ(desktop.TakeScreenshot(window).At(56, 56), 0x00FF00u);
}

// PresentFrameLater leaves the frame waiting. It must be in the window, and its callback run, by
// the time the next frame has cleared, drawn, read or grabbed anything. Each kind of touch gets a
// pass of its own.
TEST_P(RenderState, ShowsTheWaitingFrameBeforeTheNextOneTouchesTheWindow)
{
    // The whole view as two triangles, for the path of a vertex buffer beside the immediate one of DrawQuad.
    constexpr Vector3f kCorners[] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
    constexpr uint16_t kIndices[] = {0, 1, 2, 2, 1, 3};
    const std::unique_ptr<VBO> quad = MakePositionsBuffer(kCorners, kIndices);
    ChannelAssigns positions;
    positions.Bind(VertexChannel::Vertex, VertexTarget::Vertex);
    RenderTextureHandle grabbed =
        m_Device.CreateRenderTexture({.texture = NewTextureID(), .width = 16, .height = 16, .isPowerOfTwo = true});
    ASSERT_NE(grabbed, nullptr);

    const std::pair<const char*, std::function<void()>> kTouches[] = {
        {"clear", [] { Clear(kRed); }},
        {"draw", [] { DrawQuad(kRed); }},
        {"draw from a buffer", [&] { quad->DrawVBO(positions, {0, 6, false, 2, 0, 4}); }},
        {"read", [this] { m_Window.Capture(); }},
        {"grab", [&] { m_Device.GrabIntoRenderTexture(grabbed, {0, 0, 16, 16}); }},
    };
    const TextureID quarters = MakeQuartersTexture();
    VirtualDesktop& desktop = m_Window.GetDesktop();
    const std::string window = desktop.WaitForWindow(DeviceWindow::kTitle);
    const auto shows = [&](uint32_t upperLeft, uint32_t lowerRight) {
        return Eventually([&] {
            const auto screenshot = desktop.TakeScreenshot(window);
            return screenshot.At(8, 8) == upperLeft && screenshot.At(56, 56) == lowerRight;
        });
    };
    for (const auto& [name, touch] : kTouches) {
        // Black goes up first, since the quarters left by the pass before would otherwise satisfy
        // the check at the end of this one. From the second pass on, the EndFrame below also
        // closes the frame that the last touch was made in.
        Clear(kBlack);
        m_Device.EndFrame();
        m_Device.PresentFrame();
        m_Device.FinishRendering();
        ASSERT_TRUE(shows(0, 0)) << name;

        m_Device.BeginFrame();
        DrawTexture({quarters});
        m_Device.EndFrame();
        gFramesShown = 0;
        m_Device.PresentFrameLater(&CountFrameShown);
        EXPECT_EQ(gFramesShown, 0) << name;
        m_Device.BeginFrame();
        touch();
        // Counted after the touch, so it makes no difference whether BeginFrame or the touch
        // itself brought the frame up.
        EXPECT_EQ(gFramesShown, 1) << name;
        m_Device.FinishRendering();
        // The touch belongs to a frame that is not presented yet, so the window has to show the
        // quarters and not, for example, the red of the clear.
        EXPECT_TRUE(shows(0x0000FF, 0x00FF00)) << name;
    }
    m_Device.DestroyRenderTexture(grabbed);
}

TEST_P(RenderState, BlendsByEveryFactor)
{
    constexpr ColorRGBA kSource{0.8f, 0.4f, 0.2f, 0.6f}, kBehind{0.2f, 0.6f, 1.0f, 0.8f}, kConstant{1, 0.5f, 0, 0.25f};
    using enum BlendFactor;
    // The weights follow from the three colours above. SrcAlphaSaturate is min(source alpha, 1 -
    // destination alpha) = min(0.6, 0.2) = 0.2. Factors that read the destination alpha need a
    // window that stores it.
    const std::pair<BlendFactor, ColorRGBA> kFactors[] = {
        {Zero, kBlack},
        {One, kWhite},
        {DstColor, kBehind},
        {SrcColor, kSource},
        {OneMinusDstColor, kWhite - kBehind},
        {SrcAlpha, Grey(0.6f)},
        {OneMinusSrcColor, kWhite - kSource},
        {DstAlpha, Grey(0.8f)},
        {OneMinusDstAlpha, Grey(0.2f)},
        {SrcAlphaSaturate, Grey(0.2f)},
        {OneMinusSrcAlpha, Grey(0.4f)},
        {ConstantColor, kConstant},
        {OneMinusConstantColor, kWhite - kConstant},
    };
    m_Device.SetBlendColor(kConstant);
    for (const auto& [factor, weight] : kFactors) {
        Clear(kBehind);
        // With Zero for the destination, only source times factor is left. DstColor, for example,
        // gives 0.8 * 0.2 = 0.16, 0.4 * 0.6 = 0.24 and 0.2 * 1 = 0.2.
        m_Device.SetBlendFunc(factor, Zero);
        DrawQuad(kSource);
        EXPECT_THAT(GetCenter(), IsColor(kSource * weight)) << ToUnderlying(factor);
    }

    Clear(kBehind);
    // SrcOverride and DstOverride stand for the pair given here, so the result is a plain alpha
    // blend: its red is 0.2 * 0.4 + 0.8 * 0.6 = 0.56.
    m_Device.SetBlendOverride(SrcAlpha, OneMinusSrcAlpha);
    m_Device.SetBlendFunc(SrcOverride, DstOverride);
    DrawQuad(kSource);
    EXPECT_THAT(GetCenter(), IsColor(Lerp(kBehind, kSource, 0.6f)));
}

TEST_P(RenderState, ComparesDepthAndAlphaByEveryFunction)
{
    using enum CompareFunction;
    // Whether a lower, an equal and a higher value pass.
    const std::pair<CompareFunction, std::array<bool, 3>> kFunctions[] = {
        {Disabled, {1, 1, 1}}, {Never, {0, 0, 0}},        {Less, {1, 0, 0}},
        {Equal, {0, 1, 0}},    {LessEqual, {1, 1, 0}},    {Greater, {0, 0, 1}},
        {NotEqual, {1, 0, 1}}, {GreaterEqual, {0, 1, 1}}, {Always, {1, 1, 1}}};
    for (const auto& [function, passes] : kFunctions) {
        // The step says how the incoming value compares with the stored or reference one, and step
        // + 1 picks the column. Less at step -1 reads column 0, true, so green replaces red; at
        // steps 0 and 1 red stays.
        for (const int step : {-1, 0, 1}) {
            SCOPED_TRACE(testing::Message() << "function " << ToUnderlying(function) << ", step " << step);
            const auto isExpected = IsColor(passes[step + 1] ? kGreen : kRed);
            Clear();
            // Always with writing on lays down the red depth whatever function the round before
            // left behind.
            m_Device.SetDepthState(DepthWriteMode::On, Always);
            DrawQuad(kRed);
            m_Device.SetDepthState(DepthWriteMode::Off, function);
            // A higher z is nearer and has the lower depth: step -1 draws at z = 0.5, in front of
            // the red quad at 0.
            DrawQuad(kGreen, -0.5f * step);
            EXPECT_THAT(GetCenter(), isExpected) << "depth";

            Clear(kRed);
            m_Device.SetDepthState(DepthWriteMode::Off, Disabled);
            // The pairs compared are 0 with 0.5, 1 with 1, and 1 with 0.5. Equality is tried at 1,
            // which a byte holds exactly, unlike 0.5.
            m_Device.SetAlphaTest(function, step == 0 ? 1.0f : 0.5f, false);
            DrawQuad({0, 1, 0, step < 0 ? 0.0f : 1.0f});
            // Left on, the function would also apply to the next round, where Never would drop
            // even the red quad.
            m_Device.SetAlphaTest(Disabled, 0, false);
            EXPECT_THAT(GetCenter(), isExpected) << "alpha";
        }
    }
}

// The order carries the test. Blue passes in front of red without leaving its depth, so green,
// level with red but pulled nearer by the offset, still passes Less. Had blue written its depth,
// green would fail. Yellow is level with red and has no offset, so it is not less and green
// remains.
TEST_P(RenderState, OffsetsPolygonsAndLeavesDepthUnwrittenOnRequest)
{
    m_Device.SetDepthState(DepthWriteMode::On, CompareFunction::Less);
    DrawQuad(kRed);
    m_Device.SetDepthState(DepthWriteMode::Off, CompareFunction::Less);
    DrawQuad(kBlue, 0.5f);
    m_Device.SetPolygonOffset(0, -1);
    DrawQuad(kGreen);
    m_Device.SetPolygonOffset(0, 0);
    DrawQuad(kYellow);
    EXPECT_THAT(GetCenter(), IsColor(kGreen));
}

// The quad faces the viewer, so Back keeps it and Front drops it. An odd number of negative scales
// mirrors the winding; with that flag set, the same unmirrored quad counts as a back face.
TEST_P(RenderState, CullsAnticlockwiseFacesUnlessTheWindingIsTurned)
{
    const auto isDrawn = [&](CullMode mode) {
        Clear();
        m_Device.SetCullMode(mode);
        DrawQuad();
        return GetCenter().r > 0.5f;
    };
    EXPECT_TRUE(isDrawn(CullMode::Back));
    EXPECT_FALSE(isDrawn(CullMode::Front));
    m_Device.SetOddNegativeScale(true);
    EXPECT_FALSE(isDrawn(CullMode::Back));
    EXPECT_TRUE(isDrawn(CullMode::Off));
}

TEST_P(RenderState, KeepsToTheViewportTheScissorAndTheColorMask)
{
    // Rectangles count from the bottom or from the top depending on the back end, so the lower
    // half starts at row 0 or at row 32.
    const int32_t lowerHalf = m_Device.HasGLStyleRenderTargetOrigin() ? 0 : 32;
    m_Device.SetViewport({32, lowerHalf, 32, 32});
    DrawQuad(kRed);
    m_Device.SetViewport({0, 0, 64, 64});
    m_Device.SetScissorEnabled(true);
    m_Device.SetScissorRect({0, lowerHalf, 64, 32});
    // White through a green-only mask adds green to what is there: black turns green at the lower
    // left, and red turns yellow at the lower right. The scissor keeps the upper half black.
    m_Device.SetColorWriteMask(ColorWriteMask::Green);
    DrawQuad(kWhite);
    EXPECT_THAT(GetQuarters(), AreColors({kGreen, kYellow, kBlack, kBlack}));
}

TEST_P(RenderState, FogsByDistance)
{
    // At a distance of 3, Linear gives (6 - 3) / (6 - 2) = 0.75, Exp gives exp(-0.2 * 3) and Exp2
    // gives exp(-(0.2 * 3)^2). Off between two modes also shows that fog comes back on.
    const std::pair<FogMode, float> kVisibilities[] = {{FogMode::Linear, 0.75f},
                                                       {FogMode::Exp, std::exp(-0.6f)},
                                                       {FogMode::Off, 1},
                                                       {FogMode::Exp2, std::exp(-0.36f)}};
    m_Device.SetProjectionMatrix(Matrix4x4f().SetPerspective(10, 1, 1, 10));
    for (const auto& [mode, visibility] : kVisibilities) {
        m_Device.EnableFog({.mode = mode, .start = 2, .end = 6, .density = 0.2f, .color = kBlue});
        DrawQuad(kRed, -3);
        EXPECT_THAT(GetCenter(), IsColor(Lerp(kBlue, kRed, visibility))) << ToUnderlying(mode);
    }
}

TEST_P(RenderState, LightsVerticesByDirectionDistanceAndCone)
{
    // A unit normal 60 degrees away from the light, whose cosine halves the diffuse light.
    const Vector3f tilted(std::sqrt(0.75f), 0, 0.5f);
    UseLight(kHeadlight);
    EXPECT_THAT(GetLitColor(tilted), IsColor(Grey(0.5f)));

    // The quad is drawn at z = -1, 2 away from the lamp, so the light falls to 1 / (1 + 0.25 * 2 *
    // 2) = 0.5. The range lies far beyond.
    VertexLight lamp{.position = {0, 0, 1, 1}, .color = kYellow, .range = 100, .quadraticAttenuation = 0.25f};
    UseLight(lamp);
    EXPECT_THAT(GetLitColor(), IsColor(kYellow * 0.5f));

    lamp.type = LightType::Spot;
    // This is the whole cone, 30 degrees to each side. Were it 60 to each side, the direction 37
    // degrees aside would still light the quad.
    lamp.spotAngle = 60;
    lamp.spotDirection = {0, 0, -1, 0};
    UseLight(lamp);
    EXPECT_THAT(GetLitColor(), IsColor(kYellow * 0.5f));
    lamp.spotDirection = {0.6f, 0, -0.8f, 0}; // 37 degrees aside
    UseLight(lamp);
    EXPECT_THAT(GetLitColor(), IsColor(kBlack));
}

TEST_P(RenderState, AddsUpTheColorsOfTheMaterial)
{
    // The parts add up by channel: red 0.5 ambient + 0.125 emission, green 0.25 diffuse + 0.125,
    // blue 0.75 specular + 0.125. Normal, light and eye are in line, so the highlight has full
    // strength whatever the shininess.
    UseLight(kHeadlight, {.ambient = kRed,
                          .diffuse = kGreen * 0.25f,
                          .specular = kBlue * 0.75f,
                          .emission = Grey(0.125f),
                          .shininess = 0.5f});
    m_Device.SetAmbient(Grey(0.5f));
    m_Device.SetLighting(true, true);
    EXPECT_THAT(GetLitColor(), IsColor({0.625f, 0.375f, 0.875f}));
    // Takes away the diffuse and specular shares; ambient light and emission do not depend on a
    // light.
    m_Device.DisableLight(0);
    EXPECT_THAT(GetLitColor(), IsColor({0.625f, 0.125f, 0.125f}));
}

TEST_P(RenderState, GetsItsMaterialBackAfterVertexColorsStoodInForIt)
{
    UseLight(kHeadlight, {.diffuse = kRed});
    m_Device.SetColorMaterial(ColorMaterialMode::Diffuse);
    EXPECT_THAT(GetLitColor({0, 0, 1}, kGreen), IsColor(kGreen));

    m_Device.SetColorMaterial(ColorMaterialMode::Off);
    // These are the values UseLight set before. They have to take effect again although none of
    // them changed, because vertex colours replaced the diffuse one in between.
    m_Device.SetMaterial({.diffuse = kRed});
    EXPECT_THAT(GetLitColor({0, 0, 1}, kGreen), IsColor(kRed));
}

TEST_P(RenderState, ReadsARectangleBackIntoTheMiddleOfAnImage)
{
    DrawTexture({MakeQuartersTexture()});
    for (const TextureFormat format : {TextureFormat::RGB24, TextureFormat::ARGB32}) {
        const Image image(3, 3, format);
        // The 2 x 2 pixels around the centre of the window hold one pixel of each quarter and land
        // at (1, 1) in the image. Pixel (0, 2) lies to the left of them and has to stay black.
        ASSERT_TRUE(m_Device.ReadbackImage(image, {31, 31, 2, 2}, 1, 1));
        const auto at = [&](int32_t x, int32_t y) { return GetImagePixel(image, x, y); };
        EXPECT_THAT((std::vector{at(1, 1), at(2, 1), at(1, 2), at(2, 2), at(0, 2)}),
                    AreColors({kRed, kGreen, kBlue, kYellow, kBlack}));
    }
    EXPECT_FALSE(m_Device.ReadbackImage(Image(2, 2, TextureFormat::RGB565), {0, 0, 2, 2}, 0, 0));
}

TEST_P(RenderState, ReadsRowsBackCountedFromTheBottom)
{
    // Four bands of 16 rows: red at the bottom, then green, blue and yellow at the top.
    DrawTexture({MakeTexture(1, {kRed, kGreen, kBlue, kYellow})});
    // Rows 1 and 62 mirror each other, as do 17 and 46, so counting from the top would swap red
    // with yellow and green with blue.
    const std::pair<int32_t, ColorRGBA> kRows[] = {{1, kRed}, {17, kGreen}, {46, kBlue}, {62, kYellow}};
    for (const auto& [row, color] : kRows) {
        const Image image(1, 1, TextureFormat::RGB24);
        ASSERT_TRUE(m_Device.ReadbackImage(image, {5, row, 1, 1}, 0, 0));
        EXPECT_THAT(GetImagePixel(image, 0, 0), IsColor(color)) << "row " << row;
    }

    // The lower row of the rectangle lands in the lower row of the image.
    const Image image(1, 2, TextureFormat::RGB24);
    // Rows 47 and 48 lie on either side of the edge between the blue and the yellow band.
    ASSERT_TRUE(m_Device.ReadbackImage(image, {60, 47, 1, 2}, 0, 0));
    EXPECT_THAT((std::vector{GetImagePixel(image, 0, 0), GetImagePixel(image, 0, 1)}), AreColors({kBlue, kYellow}));
}

} // namespace
} // namespace Vorna
