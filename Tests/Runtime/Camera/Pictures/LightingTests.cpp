#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Tests/Support/Colors.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Scene/SceneFixture.h"

namespace Vorna {
namespace {

/// A white wall that faces the camera, lit head-on, so that each light gives it twice its intensity, whichever way the
/// light reaches it. The middle pixel shows the middle vertex of the wall.
class Lighting : public SceneFixture {
protected:
    Lighting() : SceneFixture({65, 65}) { GetQualitySettings().SetPixelLightCount(4); }

    /// One metre in front of the wall's middle, shining at it.
    static Light& AddLightOnTheWall(LightType type, float intensity, LightRenderMode mode)
    {
        Light& light = AddLight(type, {0, 0, -1}, intensity);
        light.SetAttenuate(false);
        light.SetSpotAngle(60);
        light.SetRenderMode(mode);
        return light;
    }

    Material& m_Diffuse = MakeBuiltinMaterial("Diffuse");
};
VORNA_ON_EVERY_BACK_END(Lighting);

Texture& MakeGreyCubemap(float level)
{
    const ColorRGBA32 texel(ColorRGBA(level, level, level, level));
    return *CreateBuiltinCubemap(4, TextureFormat::RGBA32,
                                 [&](const GeneratedTexel& place) { std::memcpy(place.bytes, &texel, sizeof texel); });
}

constexpr LightType kLightTypes[] = {LightType::Directional, LightType::Point, LightType::Spot};

TEST_P(Lighting, EachKindOfLightLightsAlikePerVertexAndPerPixel)
{
    AddWall(m_Diffuse);
    for (const LightType type : kLightTypes) {
        for (const LightRenderMode mode : {LightRenderMode::Important, LightRenderMode::NotImportant}) {
            SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(type) << " mode " << static_cast<int>(mode));
            Light& light = AddLightOnTheWall(type, 0.25f, mode);
            EXPECT_THAT(Render().GetCenter(), IsGrey(0.5f));
            DestroyObject(light.GetGameObjectPtr());
        }
    }
    EXPECT_THAT(Render().GetCenter(), IsGrey(0));
}

TEST_P(Lighting, ACookieDimsAPixelLightByItsTexel)
{
    AddWall(m_Diffuse);
    Texture& cookie = MakeTexture(1, {{0.5f, 0.5f, 0.5f, 0.5f}});
    Texture& cubeCookie = MakeGreyCubemap(0.5f);
    for (const LightType type : kLightTypes) {
        SCOPED_TRACE(static_cast<int>(type));
        Light& light = AddLightOnTheWall(type, 0.5f, LightRenderMode::Important);
        light.SetCookie(type == LightType::Point ? &cubeCookie : &cookie);
        EXPECT_THAT(Render().GetCenter(), IsGrey(0.5f));
        DestroyObject(light.GetGameObjectPtr());
    }
}

/// A point light's falloff comes from a texture, or, with a cookie in its place, from the device's light. Both fade as
/// the light's own formula says, near enough.
TEST_P(Lighting, APointLightFadesAlikeWithAndWithoutACookie)
{
    AddWall(m_Diffuse);
    Light& light = AddLightOnTheWall(LightType::Point, 0.5f, LightRenderMode::Important);
    light.SetAttenuate(true);
    light.SetRange(3);
    const float faded = light.GetAttenuation(1);
    ASSERT_LT(faded, 0.5f);
    EXPECT_THAT(Render().GetCenter(), IsGrey(faded, 0.02f));
    light.SetCookie(&MakeGreyCubemap(1));
    EXPECT_THAT(Render().GetCenter(), IsGrey(faded, 0.02f));
}

TEST_P(Lighting, ALightBeyondThePixelLimitFadesToVertexLight)
{
    AddWall(m_Diffuse);
    AddLightOnTheWall(LightType::Directional, 0.2f, LightRenderMode::Auto);
    AddLightOnTheWall(LightType::Directional, 0.1f, LightRenderMode::Auto);
    for (const int32_t pixelLights : {0, 1, 2})
        EXPECT_THAT(Render().GetCenter(), IsGrey(0.6f)) << pixelLights << " pixel lights";
}

/// A light folded into the ambient colour counts for a quarter of its intensity, and no longer for its direction.
TEST_P(Lighting, LightsBeyondTheVertexLimitFadeToAmbient)
{
    AddWall(m_Diffuse);
    constexpr float kIntensity = 0.04f;
    const int32_t vertexLights = GetGraphicsCaps().maxLights, lightCount = vertexLights + 2;
    for (int32_t i = 0; i < lightCount; ++i)
        AddLightOnTheWall(LightType::Directional, kIntensity, LightRenderMode::Auto);

    // Among equal lights the last one of each limit gives all of its share to the next way of drawing, as long as
    // another one follows it.
    for (const int32_t pixelLights : {0, 1, 2}) {
        GetQualitySettings().SetPixelLightCount(pixelLights);
        const int32_t fullPixelLights = Max(pixelLights - 1, 0);
        const int32_t folded = Max(lightCount - fullPixelLights - (vertexLights - 1), 0);
        const float expected = kIntensity * (2 * static_cast<float>(lightCount - folded) + 0.25f * folded);
        EXPECT_THAT(Render().GetCenter(), IsGrey(expected)) << pixelLights << " pixel lights";
    }
}

TEST_P(Lighting, ScaledAndMirroredObjectsFaceTheCameraAndTheLight)
{
    AddLightOnTheWall(LightType::Directional, 0.25f, LightRenderMode::Important);
    AddLightOnTheWall(LightType::Point, 0.125f, LightRenderMode::NotImportant);
    MeshRenderer& wall = AddWall(m_Diffuse);
    Transform& transform = TransformOf(wall);
    const Vector3f kScales[] = {{0.2f, 0.2f, 0.2f}, {-0.2f, 0.2f, 0.2f}, {0.2f, 0.2f, -0.2f},
                                {-0.2f, 3, -0.2f},  {0.2f, 0.05f, 0.1f}, {-0.2f, -0.2f, 0.2f}};
    for (const Vector3f& scale : kScales) {
        SCOPED_TRACE(testing::Message() << scale.x << " " << scale.y << " " << scale.z);
        transform.SetLocalScale(scale);
        // A plane with its normal turned away by a mirrored y is seen from behind, and shows nothing.
        EXPECT_THAT(Render().GetCenter(), IsGrey(scale.y > 0 ? 0.75f : 0));
    }
}

TEST_P(Lighting, AMeshDrawnForOneFrameIsLitLikeAnyOther)
{
    AddLightOnTheWall(LightType::Directional, 0.25f, LightRenderMode::Important);
    AddLightOnTheWall(LightType::Spot, 0.125f, LightRenderMode::NotImportant);
    Light& point = AddLightOnTheWall(LightType::Point, 0.25f, LightRenderMode::Important);
    point.SetAttenuate(true);
    TransformOf(point).SetPosition({0.3f, 0.2f, -0.5f});
    MeshRenderer& wall = AddWall(m_Diffuse);
    Transform& transform = TransformOf(wall);
    Mesh* mesh = wall.QueryComponent<MeshFilter>()->GetSharedMesh();

    // Unscaled, scaled and mirrored.
    for (const Vector3f& scale : {Vector3f(1, 1, 1), Vector3f(0.2f, 0.2f, 0.2f), Vector3f(-0.2f, 0.2f, 0.2f)}) {
        SCOPED_TRACE(scale.x);
        transform.SetLocalScale(scale);
        wall.SetEnabled(true);
        const Picture component = Render();
        wall.SetEnabled(false);
        EXPECT_THAT(Render().GetCenter(), IsGrey(0));
        const Matrix4x4f matrix = transform.GetLocalToWorldMatrix();
        AddIntermediateRenderer(std::make_unique<IntermediateRenderer>(matrix, mesh, &m_Diffuse, 0, false, false, 0),
                                nullptr);
        const Picture intermediate = Render();
        EXPECT_GT(intermediate.GetCenter().r, 0.5f);
        EXPECT_EQ(intermediate.CountDifferences(component, kColorTolerance), 0);
    }
}

/// Two half-transparent walls, one behind the other, whichever was made first.
TEST_P(Lighting, TransparentObjectsDrawFarToNearAfterTheOpaqueOnes)
{
    const auto makeTransparent = [](const ColorRGBA& color) -> Material& {
        Material& material = MakeMaterialFromText(
            "Properties { _Color (\"\", Color) = (1, 1, 1, 1) } SubShader { Tags { \"Queue\" = \"Transparent\" } "
            "Pass { Color [_Color] Blend SrcAlpha OneMinusSrcAlpha ZWrite Off } }");
        material.SetColor(kColorProperty, color);
        return material;
    };
    Material& red = makeTransparent({1, 0, 0, 0.5f});
    Material& green = makeTransparent({0, 1, 0, 0.5f});
    // Opaque, but drawn after everything else, from behind both.
    Material& overlay = MakeMaterialFromText("SubShader { Tags { \"Queue\" = \"Overlay\" } Pass { Color (0, 0, 1, 1) "
                                             "Blend One One ZTest Always } }");
    for (const bool isNearFirst : {false, true}) {
        SCOPED_TRACE(isNearFirst);
        std::vector<GameObject*> made;
        for (int32_t i = 0; i < 2; ++i) {
            const bool isNear = (i == 0) == isNearFirst;
            made.push_back(&AddWall(isNear ? green : red, {0, 0, isNear ? 0.0f : 1.0f}).GetGameObject());
        }
        made.push_back(&AddWall(overlay, {0, 0, 2}).GetGameObject());
        made.push_back(&AddWall(MakeUnlitMaterial({0.2f, 0.2f, 0.2f, 1}), {0, 0, 3}).GetGameObject());

        // The grey wall at the back, then red over it, then green, then blue added to all.
        const ColorRGBA grey(0.2f, 0.2f, 0.2f, 1), redOver = Lerp(grey, {1, 0, 0, 1}, 0.5f);
        const ColorRGBA greenOver = Lerp(redOver, {0, 1, 0, 1}, 0.5f);
        EXPECT_THAT(Render().GetCenter(), IsColor({greenOver.r, greenOver.g, 1}));
        for (GameObject* object : made)
            DestroyObject(object);
    }
}

/// Without lights the wall shows its lightmap alone: red on the left and green on the right, or the part of it that
/// its tiling and offset choose.
TEST_P(Lighting, ALightmapShowsThePartThatTheTilingChooses)
{
    ASSERT_NE(GetLightmapSettings(), nullptr);
    Texture2D& lightmap = MakeTexture(2, {{1, 0, 0, 1}, {0, 1, 0, 1}});
    GetLightmapSettings()->SetLightmaps({{.m_Lightmap = &lightmap}});
    MeshRenderer& wall = AddWall(MakeBuiltinMaterial("Lightmapped/VertexLit"));
    const Vector3f kLeft{-0.5f, 0, 0}, kRight{0.5f, 0, 0};

    struct Case {
        int32_t lightmapIndex;
        Vector4f tilingOffset;
        ColorRGBA left, right;
    };
    const Case kCases[] = {
        {0, {1, 1, 0, 0}, kRed, kGreen},
        {0, {0.5f, 1, 0, 0}, kRed, kRed},
        {0, {0.5f, 1, 0.5f, 0}, kGreen, kGreen},
        {0, {-1, 1, 1, 0}, kGreen, kRed},
    };
    for (const Case& setup : kCases) {
        SCOPED_TRACE(testing::Message() << setup.tilingOffset.x << " " << setup.tilingOffset.z);
        wall.SetLightmapIndex(setup.lightmapIndex);
        wall.SetLightmapTilingOffset(setup.tilingOffset);
        const Picture picture = Render();
        EXPECT_THAT(ColorAt(picture, kLeft), IsColor(setup.left));
        EXPECT_THAT(ColorAt(picture, kRight), IsColor(setup.right));
    }
}

/// Squared exponential fog over the ten metres from the camera to the wall, once over the sum of all passes.
TEST_P(Lighting, FogCoversEveryWayOfLightingOnce)
{
    constexpr float kDensity = 0.08f, kDistance = 10;
    const ColorRGBA fog{0.2f, 0.4f, 0.6f, 1};
    RenderSettings& settings = GetRenderSettings();
    settings.SetFogColor(fog);
    settings.SetFogDensity(kDensity);
    settings.SetFog(true);
    AddWall(m_Diffuse);
    AddLightOnTheWall(LightType::Directional, 0.1f, LightRenderMode::Important);
    AddLightOnTheWall(LightType::Point, 0.1f, LightRenderMode::Important);
    AddLightOnTheWall(LightType::Spot, 0.1f, LightRenderMode::NotImportant);
    const float clear = 0.6f, share = std::exp(-Square(kDensity * kDistance));
    EXPECT_THAT(Render().GetCenter(), IsColor(Lerp(fog, ColorRGBA(clear, clear, clear), share)));
}

} // namespace
} // namespace Vorna
