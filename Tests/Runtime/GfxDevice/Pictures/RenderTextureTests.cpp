/*
 * Draws into render textures and checks what they hold, mostly by drawing them to the window
 * afterwards; one test reads straight from the active target instead. Create makes a target and
 * its filter, Activate turns the device to a target or back to the window, and Show tells how a
 * target is sampled. Activate also sets the viewport and resets the state, so blend or depth
 * settings belong after it. A target is left through Activate(nullptr) before it is shown.
 */
#include "Tests/Runtime/GfxDevice/Pictures/DeviceFixture.h"

#include "Runtime/Image/Image.h"

namespace Vorna {
namespace {

// Lower left, lower right, upper left, upper right.
const std::vector<ColorRGBA> kQuarters = {kRed, kGreen, kBlue, kYellow};

class RenderTextures : public DeviceFixture {
protected:
    /// 16 x 16 unless the description has a size.
    RenderTextureHandle Create(RenderTargetDescription description = {})
    {
        description.texture = NewTextureID();
        if (description.width == 0)
            description.width = description.height = 16;
        // Goes by the width alone: 16 qualifies, 24 does not, and Show then picks a rectangle
        // texture where the device has them.
        description.isPowerOfTwo = std::has_single_bit<uint32_t>(description.width);
        const RenderTextureHandle target = m_Device.CreateRenderTexture(description);
        // A helper that returns a value cannot use ASSERT_NE, so an exception ends the test.
        if (!target)
            throw std::runtime_error("The device refused the render texture");
        UsePointFilter(description.texture, Show(target).dimension, description.hasMipMaps);
        return target;
    }

    // Null stands for the window.
    void Activate(RenderTextureHandle target, CubemapFace face = CubemapFace::Unknown)
    {
        const PixelSize size =
            target ? PixelSize{target->GetDescription().width, target->GetDescription().height} : m_Window.GetSize();
        m_Device.SetActiveRenderTexture(target, face);
        m_Device.SetViewport({0, 0, size.width, size.height});
        // Where the origin of a target is not the GL one, the picture has to be flipped while it
        // is drawn. The window is never flipped here.
        m_Device.SetInvertProjectionMatrix(target && !m_Device.HasGLStyleRenderTargetOrigin());
        ResetState();
        SetStages({});
    }

    TextureProperty Show(RenderTextureHandle target) const
    {
        const RenderTargetDescription& description = target->GetDescription();
        if (description.isCubemap)
            return {description.texture, TextureDimension::Cube, TexGenMode::CubeNormal};
        if (description.isPowerOfTwo || !m_Device.HasRectRenderTextures())
            return {description.texture};
        // Rectangle textures are addressed in texels, so the matrix stretches coordinates from 0
        // to 1 to the size: at 24 x 10, (1, 0.5) becomes (24, 5).
        const Vector3f size(description.width, description.height, 1);
        return {description.texture, TextureDimension::Rect, TexGenMode::None, Matrix4x4f().SetScale(size)};
    }
};
VORNA_ON_EVERY_BACK_END(RenderTextures);

TEST_P(RenderTextures, HoldWhatWasDrawnAndLeaveTheWindowAlone)
{
    const TextureID quarters = MakeQuartersTexture();
    for (const RenderTextureHandle target : {Create(), Create({.width = 24, .height = 10})}) {
        Clear(kWhite);
        Activate(target);
        DrawTexture({quarters});
        Activate(nullptr);
        // Has to come before the target is shown, which covers the window.
        EXPECT_THAT(GetQuarters(), testing::Each(IsColor(kWhite)));
        DrawTexture(Show(target));
        EXPECT_THAT(GetQuarters(), AreColors(kQuarters));
    }
}

TEST_P(RenderTextures, TestDepthAndStayActiveWhileOthersComeAndGo)
{
    const RenderTextureHandle target = Create({.depthFormat = DepthBufferFormat::Depth24});
    // Four bytes of colour and four of depth for each pixel, 2048 in all, counted before a second
    // target adds its own.
    EXPECT_EQ(m_Device.GetStats().renderTextureBytes, 16 * 16 * (4 + 4));
    Activate(target);
    // If making or destroying another target changed the active one, the quads below would miss
    // the target.
    RenderTextureHandle other = Create();
    m_Device.DestroyRenderTexture(other);

    Clear();
    m_Device.SetDepthState(DepthWriteMode::On, CompareFunction::LessEqual);
    // The nearer quad comes first, so only a working depth buffer in the target keeps red from
    // covering it.
    DrawQuad(kGreen, 0.5f);
    DrawQuad(kRed, 0);
    Activate(nullptr);
    DrawTexture(Show(target));
    EXPECT_THAT(GetCenter(), IsColor(kGreen));
}

TEST_P(RenderTextures, KeepTheFacesOfACubeApart)
{
    const RenderTextureHandle cube = Create({.depthFormat = DepthBufferFormat::Depth16, .isCubemap = true});
    // In the order of the face numbers, so that face 3, for example, is seen along -y and holds
    // grey 0.6.
    const Vector3f kAxes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int32_t face = 0; face < kCubemapFaceCount; ++face) {
        Activate(cube, CubemapFace{face});
        Clear(Grey(face * 0.2f));
    }
    // All faces are filled before the first is read, so one that spilled into another shows up.
    Activate(nullptr);
    for (int32_t face = 0; face < kCubemapFaceCount; ++face) {
        DrawTexture(Show(cube), kAxes[face]);
        EXPECT_THAT(GetCenter(), IsColor(Grey(face * 0.2f))) << face;
    }
}

TEST_P(RenderTextures, HoldDepth)
{
    for (const bool needsColorBuffer : {false, true}) {
        GetGraphicsCaps().fboTryAlternateFormatFirst = needsColorBuffer;
        const RenderTextureHandle depth =
            Create({.depthFormat = DepthBufferFormat::Depth16, .colorFormat = RenderTextureFormat::Depth});
        Activate(depth);
        Clear();
        DrawQuad(Grey(0.25f), 0.5f); // The colour is for a back end that keeps depth as one.
        Activate(nullptr);
        DrawTexture(Show(depth));
        // A depth of (1 - 0.5) / 2 = 0.25 for z = 0.5 equals the grey of the quad, so both ways of
        // keeping depth read the same.
        EXPECT_NEAR(GetCenter().r, 0.25f, kColorTolerance);
    }
}

TEST_P(RenderTextures, HoldHalfFloatsFinerThanBytes)
{
    const RenderTextureHandle target = Create({.colorFormat = RenderTextureFormat::ARGBHalf});
    Activate(target);
    Clear();
    // Adds source times alpha, (8 / 255)^2 or about 0.00098, for each quad; 128 of them make about
    // 0.126. A target of bytes would round each step away and stay black.
    m_Device.SetBlendFunc(BlendFactor::SrcAlpha, BlendFactor::One);
    for (int i = 0; i < 128; ++i)
        DrawQuad(ColorRGBA::kWhite * (8.0f / 255)); // A quarter of a byte's step.
    Activate(nullptr);
    m_Device.SetBlendFunc(BlendFactor::One, BlendFactor::Zero);
    DrawTexture(Show(target));
    EXPECT_THAT(GetCenter(), IsColor(Grey(0.125f)));
}

TEST_P(RenderTextures, RebuildTheirLevelsWhenLeft)
{
    const TextureID quarters = MakeQuartersTexture();
    const RenderTextureHandle target = Create({.hasMipMaps = true});
    Activate(target);
    DrawTexture({quarters});
    Activate(nullptr);
    // The bias reaches the 1 x 1 level, the average of the four quarters: red and green are in two
    // of them, blue in one. Levels not rebuilt on leaving would not hold it.
    DrawTexture({.texture = target->GetDescription().texture, .mipBias = 8});
    EXPECT_THAT(GetQuarters(), testing::Each(IsColor({0.5f, 0.5f, 0.25f})));
}

TEST_P(RenderTextures, GrabARectangleOfTheWindow)
{
    const TextureID quarters = MakeQuartersTexture();
    for (const int32_t size : {20, 16}) {
        const RenderTextureHandle target = Create({.width = size, .height = size});
        DrawTexture({quarters});
        // Centred across and starting at row 32 from the bottom, the rectangle holds the upper
        // half, blue beside yellow. Counted from the top it would hold red and green.
        m_Device.GrabIntoRenderTexture(target, {32 - size / 2, 32, size, size});
        DrawTexture(Show(target));
        EXPECT_THAT(GetQuarters(), AreColors({kBlue, kYellow, kBlue, kYellow})) << size;
    }
}

TEST_P(RenderTextures, ReadRowsBackCountedFromTheBottom)
{
    const TextureID bands = MakeTexture(1, {kRed, kBlue});
    Activate(Create({.width = 24, .height = 10}));
    DrawTexture({bands});
    // Rows 1 and 8 of ten mirror each other, so counting from the top would swap the colours.
    for (const auto& [row, color] : {std::pair(1, kRed), std::pair(8, kBlue)}) {
        const Image image(1, 1, TextureFormat::RGB24);
        ASSERT_TRUE(m_Device.ReadbackImage(image, {20, row, 1, 1}, 0, 0));
        EXPECT_THAT(GetImagePixel(image, 0, 0), IsColor(color)) << "row " << row;
    }
}

} // namespace
} // namespace Vorna
