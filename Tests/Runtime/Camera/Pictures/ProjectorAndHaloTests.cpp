/*
 * Checks what projectors add to the walls in their beam, and how halos glow, hide and fade, by
 * reading single pixels of tiny scenes. The projector tests vary one material: its matrix decides
 * how the texture is looked up, its queue when the projector draws. In these views one unit is 32
 * pixels. One halo test also loads render settings from stored fields, to see that lights and
 * shader globals take up the new values.
 */
#include "Runtime/Camera/Halos/Halo.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Runtime/Camera/Pictures/EffectFixture.h"
#include "Tests/Runtime/Serialize/Streams.h"

namespace Vorna {
namespace {

class Projectors : public EffectFixture {
protected:
    /// At z = -4, with a beam that covers x and y from -1 to 1 where z is 0. It adds the texture to what it meets.
    static Projector& AddProjector(Texture2D& texture, const std::string& matrix, const std::string& queue = "Geometry")
    {
        // ObjectLinear makes texture coordinates from vertex positions, and the named matrix turns
        // them into places on the texture. The offset pulls the redrawn surface slightly nearer,
        // so that it passes the depth test against the wall already drawn there.
        Material& material = MakeMaterialFromText(R"(Properties { _MainTex ("", 2D) = "" { TexGen ObjectLinear } }
            SubShader { Tags { "Queue" = ")" + queue +
                                                  R"(" } Pass { Blend One One ZWrite Off Offset -1, -1
                SetTexture [_MainTex] { combine texture Matrix [)" +
                                                  matrix + "] } } }");
        material.SetTexture(kMainTextureProperty, &texture);

        Projector& projector = *MakeGameObject<Transform, Projector>().QueryComponent<Projector>();
        TransformOf(projector).SetPosition({0, 0, -4});
        // Half of this angle has the tangent 0.25, so at distance 4 the beam reaches 4 * 0.25 = 1
        // to each side.
        projector.SetFieldOfView(2 * std::atan(0.25f) * 180 / std::numbers::pi_v<float>);
        projector.SetEnabled(false);
        projector.SetMaterial(&material);
        projector.SetEnabled(true);
        return projector;
    }
};
VORNA_ON_EVERY_BACK_END(Projectors);

TEST_P(Projectors, ThrowTheirSlideUpright)
{
    AddWall(MakeUnlitMaterial(kBlack), {0.25f, 0.5f, 0}, 4);
    // The texels go row by row from the lower left, which puts them in the places of the quarters.
    // The wall is black, so the sum shows the slide's own colours.
    Projector& projector = AddProjector(MakeTexture(2, {kBlue, kYellow, kRed, kGreen}), "_Projector");
    ExpectQuarters(Render(), std::identity(), {0, 0, 64, 64}, kProjectionMargin);

    projector.SetOrthographic(true);
    TransformOf(projector).SetPosition({0.5f, -0.25f, -4});
    // Moving the projector by 0.5 and -0.25 units shifts the slide by 16 and -8 pixels, so its
    // centre is expected at (48, 24).
    ExpectQuarters(Render(), std::identity(), {16, -8, 64, 64}, kProjectionMargin);
}

TEST_P(Projectors, MeasureTheDepthOfTheirBeam)
{
    // The wall is at 4 / 7 of the far plane, and at 1 / 4 of the way from the near one.
    AddWall(MakeUnlitMaterial(kBlack));
    // The two texels meet at 0.5, so 4 / 7 falls on the blue one and 1 / 4 on the red one.
    for (const auto& [matrix, color] : {std::pair("_ProjectorDistance", kBlue), {"_ProjectorClip", kRed}}) {
        Projector& projector = AddProjector(MakeTexture(2, {kRed, kBlue}), matrix);
        projector.SetNearClipPlane(3);
        projector.SetFarClipPlane(7);
        EXPECT_THAT(Render().GetCenter(), IsColor(color)) << matrix;
        // The wall, 4 units away, is now beyond the far plane. This also keeps the projector dark
        // in the next round, which adds a second one.
        projector.SetFarClipPlane(3.5f);
        EXPECT_THAT(Render().GetCenter(), IsColor(kBlack));
    }
}

TEST_P(Projectors, DrawAtTheirQueueAndSpareWhatIgnoresThem)
{
    AddWall(MakeUnlitMaterial(kBlack), {-0.5f, 0.5f, 0}, 1);
    AddWall(MakeUnlitMaterial(kBlack), {0.5f, 0.5f, 0}, 1).GetGameObject().SetLayer(9);
    AddWall(MakeMaterialFromText(R"(SubShader { Tags { "IgnoreProjector" = "True" } Pass { Color (0, 0, 1, 1) } })"),
            {-0.5f, -0.5f, 0}, 1);
    AddWall(MakeMaterialFromText(R"(SubShader { Tags { "Queue" = "Transparent" } Pass { Color (0, 0, 1, 1) } })"),
            {0.5f, -0.5f, 0}, 1);
    // The red projector skips layer 9 and draws before the transparent wall, whose blue then
    // covers it. The green one draws last and adds to the three walls that do not ignore
    // projectors, so the transparent one ends as (0, 1, 1).
    AddProjector(MakeTexture(1, {kRed}), "_Projector").SetIgnoreLayers(1 << 9);
    Projector& late = AddProjector(MakeTexture(1, {kGreen}), "_Projector", "Overlay");

    const Picture picture = Render();
    EXPECT_THAT(picture.Sample(0.25f, 0.75f), IsColor(kYellow));
    EXPECT_THAT(picture.Sample(0.75f, 0.75f), IsColor(kGreen));
    EXPECT_THAT(picture.Sample(0.25f, 0.25f), IsColor(kBlue));
    EXPECT_THAT(picture.Sample(0.75f, 0.25f), IsColor({0, 1, 1}));

    // The camera's mask applies to the projector's own layer too, so only the red one is left.
    late.GetGameObject().SetLayer(5);
    m_Camera.SetCullingMask(~(1u << 5));
    EXPECT_THAT(Render().Sample(0.25f, 0.75f), IsColor(kRed));
}

class Halos : public EffectFixture {
protected:
    static Halo& AddHalo(const Vector3f& position, ColorRGBA32 color, float size)
    {
        Halo& halo = *MakeGameObject<Transform, Halo>().QueryComponent<Halo>();
        halo.SetAppearance(color, size);
        TransformOf(halo).SetPosition(position);
        return halo;
    }
};
VORNA_ON_EVERY_BACK_END(Halos);

TEST_P(Halos, GlowAroundTheirObjectsUnlessHidden)
{
    Halo& red = AddHalo({-0.5f, 0.5f, 0}, {255, 0, 0}, 0.5f);
    AddHalo({0.5f, -0.5f, 0}, {0, 0, 255}, 0.5f);
    AddHalo({0.5f, 0.5f, 0}, {0, 255, 0}, 0.5f);
    AddWall(MakeUnlitMaterial(kBlack), {0.5f, 0.5f, -1}, 1);
    Light& light = AddLight(LightType::Point, {-0.5f, -0.5f, 0}, 2);
    light.SetRange(1);
    light.SetDrawHalo(true);

    // The falloff is 1 - r * r.
    const Picture picture = Render();
    EXPECT_THAT(picture.At(16, 48), IsColor(kRed));
    // A size of 0.5 is a radius of 16 pixels. This pixel is 8 from the centre, so r = 0.5 and the
    // glow is 1 - 0.25 = 0.75.
    EXPECT_THAT(picture.At(24, 48), IsColor(kRed * 0.75f, 0.03f));
    EXPECT_THAT(picture.At(30, 34), IsColor(kBlack));
    EXPECT_THAT(picture.At(48, 16), IsColor(kBlue));
    EXPECT_THAT(picture.At(48, 48), IsColor(kBlack));
    EXPECT_THAT(picture.At(16, 16), IsColor(kWhite));

    // Scales the halo of the light, to 0.25 * 2 = 0.5 with its intensity of 2. The Halo components
    // keep their full colour, as the last check shows with blue.
    GetRenderSettings().SetHaloStrength(0.25f);
    EXPECT_THAT(Render().At(16, 16), IsGrey(0.5f));
    red.SetEnabled(false);
    EXPECT_THAT(Render().At(16, 48), IsColor(kBlack));
    m_Camera.SetCullingMask(~1u);
    EXPECT_THAT(Render().At(48, 16), IsColor(kBlack));
    m_Camera.SetCullingMask(1);
    EXPECT_THAT(Render().At(48, 16), IsColor(kBlue));
}

TEST_P(Halos, SettingsReadAnewReachTheLightsAndTheShaders)
{
    Light& light = AddLight(LightType::Point, {-0.5f, -0.5f, 0}, 2);
    light.SetRange(1);
    light.SetDrawHalo(true);
    RenderSettings& settings = GetRenderSettings();
    settings.SetHaloStrength(0.25f);
    // The light has taken up the strength of 0.25 before the load, so white afterwards, from 1 * 2
    // cut off at 1, shows that the load reached it.
    EXPECT_THAT(Render().At(16, 16), IsGrey(0.5f));

    // An older file, whose ambient light had another name.
    bool fog = true;
    float haloStrength = 1;
    ColorRGBA ambient{0.1f, 0.2f, 0.3f, 1};
    ReadStoredFields(
        "RenderSettings",
        [&](auto& transfer) {
            transfer.Transfer(fog, "m_Fog");
            transfer.Align();
            transfer.Transfer(ambient, "m_Ambient");
            transfer.Transfer(haloStrength, "m_HaloStrength");
        },
        settings);
    settings.OnAfterLoad(LoadMode::Default);

    EXPECT_THAT(Render().At(16, 16), IsColor(kWhite));
    EXPECT_EQ(settings.GetAmbientLight(), ambient);
    ShadeLang::BuiltinPropertySheet& globals = *ShadeLang::GetGlobalProperties();
    EXPECT_EQ(globals.GetBuiltinVector(BuiltinVector::SceneAmbient), ambient.ToVector4());
    const FastPropertyName fogMode("_FogMode");
    EXPECT_EQ(*globals.FindFloat(fogMode), 3);
    settings.SetFog(false);
    EXPECT_EQ(*globals.FindFloat(fogMode), 0);
}

TEST_P(Halos, FadeAsTheCameraComesClose)
{
    Halo& halo = AddHalo({}, {255, 255, 255}, 2);
    // The levels follow (distance - size) / size, kept within 0 and 1. With size 2, distance 3
    // gives (3 - 2) / 2 = 0.5, and nothing is left at 2 or nearer, or behind the camera.
    for (const auto [distance, level] : {std::pair(4.0f, 1.0f), {3, 0.5f}, {2, 0}, {1.5f, 0}, {-5, 0}}) {
        TransformOf(halo).SetPosition(m_Camera.GetPosition() + Vector3f{0, 0, distance});
        EXPECT_THAT(Render().GetCenter(), IsGrey(level)) << distance;
    }
}

} // namespace
} // namespace Vorna
