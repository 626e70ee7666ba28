/*
 * Renders small scenes with known answers and compares single pixels, first of the camera's depth
 * textures, then of cube maps that the camera fills. The depth tests bring the texture to the
 * screen through an image filter. The cube tests ring the camera with coloured boxes, render
 * faces, and look directions up with a blit that bypasses the camera, so its settings do not
 * disturb the lookup.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Tests/Runtime/Camera/Pictures/EffectFixture.h"

namespace Vorna {
namespace {

class DepthTextures : public EffectFixture {
protected:
    /// Walls at a half and a quarter of the depth range, and in front of both one without a render type.
    DepthTextures()
    {
        // The camera is ten units from z = 0, so a wall there has depth (10 - 5) / (15 - 5) = 0.5,
        // and one at z = -2.5 has (7.5 - 5) / 10 = 0.25.
        m_Camera.SetNear(5);
        m_Camera.SetFar(15);
        AddWall(MakeBuiltinMaterial("Diffuse"), {-0.5f, 0.5f, 0}, 1);
        Turn(AddWall(MakeBuiltinMaterial("Diffuse"), {0.5f, 0.5f, -2.5f}, 0.8f), {-90, 60, 0});
        AddWall(MakeUnlitMaterial(kRed), {0, 0, -4});
    }

    // The filter ignores its source and draws the named texture instead, so the captured window
    // holds raw depth values as colours.
    Picture Show(DepthTextureMode mode, const std::string& property)
    {
        m_Camera.SetDepthTextureMode(mode);
        AddFilter("SetTexture [" + property + "] { combine texture }");
        return Render();
    }
};
VORNA_ON_EVERY_BACK_END(DepthTextures);

TEST_P(DepthTextures, HoldTheDepthOfObjectsWithARenderType)
{
    const Picture picture = Show(DepthTextureMode::Depth, "_CameraDepthTexture");
    EXPECT_NEAR(picture.Sample(0.25f, 0.75f).r, 0.5f, kColorTolerance);
    EXPECT_NEAR(picture.Sample(0.75f, 0.75f).r, 0.25f, kColorTolerance);
    EXPECT_NEAR(picture.Sample(0.25f, 0.25f).r, 1, kColorTolerance);
}

TEST_P(DepthTextures, HoldNormalsAndDistances)
{
    const Picture picture = Show(DepthTextureMode::DepthNormals, "_CameraDepthNormalsTexture");
    // The turn by 60 degrees gives a normal with x = -sqrt(0.75) and a part of 0.5 towards the
    // camera. Stored as x / (z + 1) / 4 + 0.5, that is about 0.356.
    const float turnedX = -std::sqrt(0.75f) / (0.5f + 1) / 4 + 0.5f;
    // A wall seen head-on has 0.5 in both parts of its normal. Blue is the distance over the far
    // plane, without the near plane taken off.
    EXPECT_THAT(picture.Sample(0.25f, 0.75f), IsColor({0.5f, 0.5f, 10.0f / 15}));
    EXPECT_THAT(picture.Sample(0.75f, 0.75f), IsColor({turnedX, 0.5f, 7.5f / 15}));
    EXPECT_THAT(picture.Sample(0.25f, 0.25f), IsColor({0.5f, 0.5f, 1}));
}

class CubeRenders : public EffectFixture {
protected:
    struct Landmark {
        Vector3f direction;
        ColorRGBA color;
    };

    /// One on each face, and off both its axes.
    static constexpr Landmark kLandmarks[] = {
        {{1, 0.5f, 0.5f}, kRed},      {{-1, 0.5f, 0.5f}, kGreen},    {{-0.5f, 1, -0.5f}, kBlue},
        {{0.5f, -1, -0.5f}, kYellow}, {{0.5f, -0.5f, 1}, {1, 0, 1}}, {{-0.5f, -0.5f, -1}, {0, 1, 1}},
    };

    /// The camera has all that could lead a cube render astray.
    CubeRenders()
    {
        for (const auto& [direction, color] : kLandmarks)
            AddPrimitive(PrimitiveType::Cube, MakeUnlitMaterial(color), m_Camera.GetPosition() + direction * 5);
        // Inverting this grey gives the same grey, so the landmarks must tell whether the filter
        // ran: red would come out as cyan.
        m_Camera.SetBackgroundColor(kWhite * 0.5f);
        m_Camera.SetDepthTextureMode(DepthTextureMode::Depth);
        m_Camera.SetNormalizedViewportRect({0, 0, 0.5f, 1});
        AddFilter(kInvert);
    }

    ColorRGBA LookUp(Texture& cube, const Vector3f& direction)
    {
        // A matrix with a zero basis sends all texture coordinates to `direction`, so the whole
        // window shows one texel and its centre is enough.
        Material& material = MakeEffectMaterial("SetTexture [_MainTex] { Matrix [_Direction] combine texture }");
        material.SetMatrix(FastPropertyName("_Direction"), Matrix4x4f().SetTranslateAndBasis(direction, {}, {}, {}));
        Blit(&cube, nullptr, material);
        return m_Window.Capture().GetCenter();
    }

    void ExpectLandmarks(Texture& cube)
    {
        for (const auto& [direction, color] : kLandmarks)
            EXPECT_THAT(LookUp(cube, direction), IsColor(color));
        EXPECT_THAT(LookUp(cube, {1, -0.5f, -0.5f}), IsGrey(0.5f));

        // Rendering faces must leave the camera as it was: no target, the left half of the window,
        // and a projection built from its own settings.
        EXPECT_EQ(m_Camera.GetTargetTexture(), nullptr);
        EXPECT_EQ(m_Camera.GetPixelRect(), (Rectf{0, 0, 32, 64}));
        EXPECT_EQ(m_Camera.GetProjectionMatrix(), m_Camera.BuildProjectionMatrix(m_Camera.GetNear()));
    }

    using Lack = std::pair<bool GraphicsCaps::*, bool>;

    /// Takes each capability away in turn: `render` must refuse quietly. Were the faces rendered, they would show
    /// nothing but the background.
    void ExpectRefusedWithout(std::initializer_list<Lack> lacks, const std::function<bool()>& render)
    {
        m_Camera.SetCullingMask(0);
        // Put back after each row, so that the rows test one lack at a time and later lookups have
        // a capable device.
        const GraphicsCaps capable = GetGraphicsCaps();
        int32_t row = 0;
        for (const auto& [capability, value] : lacks) {
            GetGraphicsCaps().*capability = value;
            EXPECT_FALSE(render()) << "row " << row++;
            GetGraphicsCaps() = capable;
        }
        EXPECT_THAT(m_Log.Take(), testing::IsEmpty());
    }
};
VORNA_ON_EVERY_BACK_END(CubeRenders);

TEST_P(CubeRenders, FillTheChosenFacesOfARenderTexture)
{
    RenderTexture& cube = MakeTarget(true, 32);
    EXPECT_FALSE(m_Camera.RenderToCubemap(&cube, 0x3F));
    EXPECT_THAT(m_Log.Take(), testing::SizeIs(1));

    cube.SetIsCubemap(true);
    ASSERT_TRUE(m_Camera.RenderToCubemap(&cube, 0x3F));
    ExpectLandmarks(cube);

    m_Camera.SetCullingMask(0);
    // Bit 1 picks the face towards negative x. With nothing left to draw it turns to background,
    // while the red landmark on the opposite face must survive.
    ASSERT_TRUE(m_Camera.RenderToCubemap(&cube, 0x02));
    EXPECT_THAT(LookUp(cube, kLandmarks[0].direction), IsColor(kRed));
    EXPECT_THAT(LookUp(cube, kLandmarks[1].direction), IsGrey(0.5f));
}

TEST_P(CubeRenders, LeaveARenderTextureAloneOnADeviceThatCannotRenderToCubeMaps)
{
    RenderTexture& cube = MakeTarget(true, 32);
    cube.SetIsCubemap(true);
    ASSERT_TRUE(m_Camera.RenderToCubemap(&cube, 0x3F));

    ExpectRefusedWithout({{&GraphicsCaps::hasCubeMaps, false},
                          {&GraphicsCaps::hasRenderToTexture, false},
                          {&GraphicsCaps::hasRenderToCubemap, false},
                          {&GraphicsCaps::noRenderToCubemap, true}},
                         [&] { return m_Camera.RenderToCubemap(&cube, 0x3F); });
    ExpectLandmarks(cube);
}

TEST_P(CubeRenders, FillACubemap)
{
    Cubemap& cubemap = MakeObject<Cubemap>();
    cubemap.InitTexture(32, 32, TextureFormat::Alpha8, TextureInitFlags::None, kCubemapFaceCount);
    EXPECT_FALSE(m_Camera.RenderToCubemapTexture(&cubemap, 0x3F));
    EXPECT_FALSE(m_Camera.RenderToCubemapTexture(nullptr, 0x3F));
    EXPECT_THAT(m_Log.Take(), testing::SizeIs(2));

    cubemap.InitTexture(32, 32, TextureFormat::RGB24, TextureInitFlags::None, kCubemapFaceCount);
    ASSERT_TRUE(m_Camera.RenderToCubemapTexture(&cubemap, 0x3F));
    ExpectLandmarks(cubemap);
}

TEST_P(CubeRenders, LeaveACubemapAloneOnADeviceWithoutCubeMapsOrRenderTextures)
{
    Cubemap& cubemap = MakeObject<Cubemap>();
    cubemap.InitTexture(32, 32, TextureFormat::ARGB32, TextureInitFlags::None, kCubemapFaceCount);
    // This fill still draws the landmarks, whereas the helper below hides them first. Finding them
    // at the end proves that no refused call touched those faces.
    ASSERT_TRUE(m_Camera.RenderToCubemapTexture(&cubemap, 0x3F));

    ExpectRefusedWithout({{&GraphicsCaps::hasCubeMaps, false}, {&GraphicsCaps::hasRenderToTexture, false}},
                         [&] { return m_Camera.RenderToCubemapTexture(&cubemap, 0x3F); });
    ExpectLandmarks(cubemap);
}

} // namespace
} // namespace Vorna
