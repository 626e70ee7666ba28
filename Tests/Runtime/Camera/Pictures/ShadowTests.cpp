/*
 * Renders small scenes on each back end and measures how much light shadows take away. In the
 * Shadows fixture a test places casters and a light, calls Compare to draw the scene without and
 * with shadows, and then asks ShadowAt or FindFlaws about points in the world; those two read the
 * pictures that Compare stored. The quality setting is shared, mutable state that tests change
 * between renders. The last test does without the fixture: it draws one scene at all quality
 * levels on each device, checks the shadow's strength and compares the devices with each other.
 */
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Scene/SceneFixture.h"

namespace Vorna {
namespace {

constexpr PixelSize kSize{320, 240};
// A full shadow takes this share of the light and leaves 1 - 0.8 = 0.2 of it.
constexpr float kStrength = 0.8f;

// One way to light the scene. The cascades go into the quality setting and the projection into the
// camera, so neither is a property of the light itself.
struct LightCase {
    const char* name;
    LightType type;
    int32_t cascades = 1;
    bool orthographic = false;
};

constexpr LightCase kLightCases[] = {
    {"Spot", LightType::Spot},
    {"Point", LightType::Point},
    {"OneCascade", LightType::Directional, 1},
    {"TwoCascades", LightType::Directional, 2},
    {"FourCascades", LightType::Directional, 4},
    {"Orthographic", LightType::Directional, 4, true},
};

/// A camera looks down on white ground. Most tests compare a picture with the same one without shadows, where each
/// pixel must keep all its light, or as much as the shadow's strength leaves.
class Shadows : public SceneFixture {
protected:
    Shadows() : SceneFixture(kSize)
    {
        m_Quality.pixelLightCount = 4;
        m_Quality.shadows = ShadowQuality::HardAndSoft;
        m_Quality.shadowResolution = 2;
        m_Quality.shadowCascades = 4;
        m_Quality.shadowDistance = 40;

        m_Camera.SetOrthographic(false);
        // This has no effect until a case switches the camera to orthographic.
        m_Camera.SetOrthographicSize(5);
        // From a height of 6 and a pitch of 35 degrees the view meets the ground at z = -7 + 6 /
        // tan(35) = 1.6, close behind the boxes at the origin.
        TransformOf(Turn(m_Camera, {35, 0, 0})).SetPosition({0, 6, -7});
    }

    /// From the right, 45 degrees above the ground, towards the origin.
    Light& AddShadowedLight(LightType type, ShadowType shadows = ShadowType::Hard)
    {
        // The position matters to spot and point lights, the turn to spot and directional ones;
        // both describe the same ray to the origin, so the cases can share their expected points.
        Light& light = Turn(AddLight(type, {5, 5, 0}), {45, -90, 0});
        light.SetRange(30);
        light.SetSpotAngle(90);
        light.SetShadows({.m_Type = shadows, .m_Strength = kStrength});
        return light;
    }

    // Changes the quality setting and the camera as well, and leaves them changed. Loops over the
    // cases stay independent because each call overwrites both values.
    Light& AddShadowedLight(const LightCase& setup, ShadowType shadows = ShadowType::Hard)
    {
        m_Quality.shadowCascades = setup.cascades;
        m_Camera.SetOrthographic(setup.orthographic);
        return AddShadowedLight(setup.type, shadows);
    }

    // Edits a copy and writes it back whole, so that the shadow's type and strength survive the
    // change.
    static void SetProjection(Light& light, ShadowProjection projection)
    {
        ShadowSettings settings = light.GetShadows();
        settings.m_Projection = projection;
        light.SetShadows(settings);
    }

    MeshRenderer& AddBox(const Vector3f& position, const Vector3f& size)
    {
        return AddPrimitive(PrimitiveType::Cube, m_White, position, size);
    }

    // Must run before ShadowAt and FindFlaws, and again after any change to the scene, since they
    // read the two pictures stored here.
    void Compare(const std::string& name)
    {
        // Switches shadows off for the first picture and remembers the setting, which is put back
        // before the second, so a hard-only level stays hard-only.
        const ShadowQuality quality = std::exchange(m_Quality.shadows, ShadowQuality::None);
        m_Unshadowed = Render();
        m_Quality.shadows = quality;
        m_Shadowed = Render();
        // Pictures are saved when the variable names a folder, for looking at by eye; the checks
        // do not depend on it.
        if (const char* folder = std::getenv("VORNA_TEST_PICTURES"))
            m_Shadowed.SavePNG(std::string(folder) + "/Shadows" + name + GetParam().name + ".png");
    }

    /// 1 in full shadow, 0 in full light.
    float ShadowAt(const Vector3f& point) const
    {
        // Dividing by the unshadowed picture cancels the surface's colour and the angle of the
        // light. With a fifth of the light left, (1 - 0.2) / 0.8 = 1. The point needs some red
        // light in the unshadowed picture, or the division has no meaning.
        return (1 - ColorAt(m_Shadowed, point).r / ColorAt(m_Unshadowed, point).r) / kStrength;
    }

    /// Of the points along a line, ends included, those that are not shadowed by that much.
    std::vector<float> FindFlaws(const Vector3f& from, const Vector3f& to, float shadow) const
    {
        // The 501 points are closer together than most features, so a thin gap shows up. The
        // result holds fractions of the line, which tell a failing test where the flaw lies.
        constexpr int kSteps = 500;
        std::vector<float> flaws;
        for (int i = 0; i <= kSteps; ++i) {
            const float along = static_cast<float>(i) / kSteps;
            // Written as a negated comparison so that a result that is not a number, as from 0 / 0
            // at an unlit point, counts as a flaw instead of slipping through.
            if (!(Abs(ShadowAt(Lerp(from, to, along)) - shadow) < 0.1f))
                flaws.push_back(along);
        }
        return flaws;
    }

    // A reference to the level in use, so that assignments take effect at the next render.
    QualitySetting& m_Quality = GetQualitySettings().EditCurrent();
    // Must stay above m_Ground, whose initializer uses it: members are initialized in the order of
    // their declaration.
    Material& m_White = MakeBuiltinMaterial("Diffuse");
    MeshRenderer& m_Ground = AddPrimitive(PrimitiveType::Plane, m_White, {0, 0, 10}, {2, 1, 4});
    Picture m_Shadowed, m_Unshadowed;
};
VORNA_ON_EVERY_BACK_END(Shadows);

using testing::FloatNear;
using testing::IsEmpty;

TEST_P(Shadows, FallWhereTheLightIsBlockedAndNowhereElse)
{
    AddBox({0, 1, 0}, {2, 2, 2});
    AddPrimitive(PrimitiveType::Sphere, m_White, {1, 1.5f, 4}, {2, 2, 2});
    for (const LightCase& setup : kLightCases) {
        for (const ShadowType type : {ShadowType::Hard, ShadowType::Soft}) {
            const std::string name = setup.name + std::string(type == ShadowType::Soft ? "Soft" : "Hard");
            SCOPED_TRACE(name);
            // Destroyed at the end of the round, so that a single light is present in each
            // picture.
            Light& light = AddShadowedLight(setup, type);
            Compare(name);

            // It begins at the foot of the box, and is as long as the box is high, or twice that from a near light.
            const float tip = setup.type == LightType::Directional ? -3 : -5;
            // The box's far face is at x = -1 and its top at 2. Parallel light at 45 degrees
            // carries that edge to -1 - 2 = -3; from a light at (5, 5) the ray falls 1 for every 2
            // across, which gives -1 - 4 = -5. Soft shadows get a wider margin at the foot, as
            // their edge is blurred.
            const float foot = type == ShadowType::Hard ? -1.15f : -1.4f;
            EXPECT_THAT(FindFlaws({foot, 0, -0.7f}, {tip + 0.4f, 0, -0.7f}, 1), IsEmpty());
            EXPECT_NEAR(ShadowAt({tip - 0.5f, 0, 0}), 0, 0.05f);
            // The near lights widen the shadow: a corner at z = -1 and height 2, seen from height
            // 5, lands at -1 * 5 / 3 = -1.7. The line at -2.2 is clear of that for all cases.
            EXPECT_THAT(FindFlaws({-4, 0, -2.2f}, {4, 0, -2.2f}, 0), IsEmpty());
            // A diagonal across the box's top, which faces the light and must not be darkened by
            // the box itself.
            EXPECT_THAT(FindFlaws({-0.7f, 2, -0.7f}, {0.7f, 2, 0.7f}, 0), IsEmpty());
            DestroyObject(&light);
        }
    }
}

TEST_P(Shadows, AWallThatReachesBehindASpotLightStopsIt)
{
    // The wall runs from x = -4 to 8 at z = 1, past the light at x = 5, so part of it lies behind
    // the light's position. That part must not spoil the shadow of the rest.
    AddBox({2, 4, 1}, {12, 8, 0.1f});
    AddShadowedLight(LightType::Spot);
    // The light is on the near side of the wall, so the camera moves to the far side and looks
    // back at the ground that should be dark.
    TransformOf(Turn(m_Camera, {35, 180, 0})).SetPosition({0, 6, 9});
    Compare("Wall");
    // Both lines lie inside the light's cone, where the unshadowed picture has light to compare
    // with.
    EXPECT_THAT(FindFlaws({-3, 0, 2}, {3, 0, 2}, 1), IsEmpty());
    EXPECT_THAT(FindFlaws({-2, 0, 3.5f}, {2, 0, 3.5f}, 1), IsEmpty());
}

// There is nothing but ground, so a single changed pixel means that the ground darkens itself. A
// steep and a low sun are tried, with a yaw that does not line up with the axes.
TEST_P(Shadows, NoSurfaceShadowsItself)
{
    for (const LightCase& setup : kLightCases) {
        Light& light = AddShadowedLight(setup, ShadowType::Soft);
        for (const float elevation : {80.0f, 30.0f}) {
            Turn(light, {elevation, -60, 0});
            Compare(setup.name + std::string("Bare"));
            EXPECT_EQ(m_Shadowed.CountDifferences(m_Unshadowed, kColorTolerance), 0) << setup.name << " " << elevation;
        }
        DestroyObject(&light);
    }
}

TEST_P(Shadows, ABallAtTheRimOfASpotLightKeepsItsLitSide)
{
    // Without shadows on the ground, any difference between the pictures comes from the ball.
    m_Ground.SetReceiveShadows(false);
    // The centre is about 37 degrees off the light's axis. Half the spot angle is 45, and the
    // ball's own width takes up most of the rest.
    AddPrimitive(PrimitiveType::Sphere, m_White, {1, 1.5f, 4}, {2, 2, 2});
    AddShadowedLight(LightType::Spot);
    Compare("Ball");
    EXPECT_EQ(m_Shadowed.CountDifferences(m_Unshadowed, 0.12f), 0);
}

TEST_P(Shadows, SoftEdgesNeedBothTheLightAndTheQualityLevel)
{
    AddBox({0, 1, 0}, {2, 2, 2});
    for (const LightCase& setup : kLightCases) {
        SCOPED_TRACE(setup.name);
        // The previous round ended with hard shadows only, so the level has to be reset.
        m_Quality.shadows = ShadowQuality::HardAndSoft;
        Light& light = AddShadowedLight(setup);
        const Picture hard = Render();
        // This replaces all the settings, strength included. The exact comparison below therefore
        // also relies on the default strength being equal to kStrength.
        light.SetShadows({.m_Type = ShadowType::Soft});
        EXPECT_GT(Render().CountDifferences(hard, kColorTolerance), 20);
        m_Quality.shadows = ShadowQuality::HardOnly;
        // The light still asks for soft shadows, but the level forbids them, and the result must
        // be the hard picture to the last bit.
        EXPECT_EQ(Render().CountDifferences(hard, 0), 0);
        DestroyObject(&light);
    }
}

TEST_P(Shadows, CascadesJoinWithoutSeamsAndFadeWithDistance)
{
    // A beam along the view, out of the way, lays a stripe of shadow across all splits.
    m_Quality.shadowDistance = 12;
    TransformOf(Turn(m_Camera, {20, 0, 0})).SetPosition({0, 1, 0});
    m_Camera.SetNear(0.5f);
    // At 45 degrees the beam's height of 6 moves its shadow by 6 to the left, from x = 6 to x = 0.
    // The stripe is about 1 wide, so x = 0 lies in it and x = 0.9 beside it.
    AddBox({6, 6, 15}, {1, 0.1f, 40});
    Light& sun = AddShadowedLight(LightType::Directional);
    // Inverts the view depth of a ground point: the camera is 1 above the ground and pitched by 20
    // degrees, so depth = z * cos(20) + sin(20). A depth of 8.8 gives z = 9.
    const auto groundAtDepth = [](float depth) {
        return Vector3f(0, 0, (depth - std::sin(DegreesToRadians(20))) / std::cos(DegreesToRadians(20)));
    };

    for (const ShadowProjection projection : {ShadowProjection::Stable, ShadowProjection::CloseFit}) {
        for (const int32_t cascades : {1, 2, 4}) {
            const std::string name = "Stripe" + std::to_string(ToUnderlying(projection)) + std::to_string(cascades);
            SCOPED_TRACE(name);
            m_Quality.shadowCascades = cascades;
            SetProjection(sun, projection);
            Compare(name);
            EXPECT_THAT(FindFlaws({0, 0, 1}, groundAtDepth(8.8f), 1), IsEmpty());
            EXPECT_THAT(FindFlaws({0.9f, 0, 1.2f}, {0.9f, 0, 15}, 0), IsEmpty());
            // Fading is tested by view depth: full at 8.8, about half at 10.4, which is midway
            // between 8.8 and the distance of 12, and gone at 13. The tolerance is wide, as the
            // exact curve is not the point.
            EXPECT_NEAR(ShadowAt(groundAtDepth(10.4f)), 0.5f, 0.3f);
            EXPECT_NEAR(ShadowAt(groundAtDepth(13)), 0, 0.02f);
        }
    }
}

TEST_P(Shadows, StableCascadesStayStillWhileTheCameraMoves)
{
    // The camera sees only ground, from straight above, and moves by whole pixels, which are no whole texels.
    constexpr float kHeight = 6;
    constexpr int32_t kPixelsPerStep = 7;
    m_Quality.shadowResolution = 0;
    m_Quality.shadowDistance = 30;
    m_Ground.SetCastShadows(false);
    Turn(m_Camera, {90, 0, 0});
    // The box is above the camera and out of its sight. Its shadow moves by 8 to the left and
    // lands at the origin, in the middle of the first picture. The turn by 30 degrees makes its
    // edges cross the shadow map's texels at a slant, where crawling would show.
    Turn(AddBox({8, 8, 0}, {3, 1, 2}), {0, 30, 0});
    SetProjection(AddShadowedLight(LightType::Directional), ShadowProjection::Stable);
    // The size of one pixel on the ground: 2 * 6 * tan(30) / 240 = 0.029. This holds for a
    // vertical field of view of 60 degrees.
    const float pixel = 2 * kHeight * std::tan(DegreesToRadians(30)) / kSize.height;

    for (const int32_t cascades : {1, 2, 4}) {
        m_Quality.shadowCascades = cascades;
        const auto renderAt = [&](int32_t pixels) {
            const float shift = static_cast<float>(pixels) * pixel;
            TransformOf(m_Camera).SetPosition({shift, kHeight, shift});
            return Render();
        };
        const Picture first = renderAt(0);
        // Makes sure that the shadow is in the middle and the corner is lit; two pictures without
        // a shadow would agree and prove nothing.
        ASSERT_LT(first.GetCenter().r, first.At(0, 0).r / 2) << cascades;

        for (int32_t shift = kPixelsPerStep; shift <= 4 * kPixelsPerStep; shift += kPixelsPerStep) {
            const Picture moved = renderAt(shift);
            int32_t changed = 0;
            // The camera moves right and up, so the ground moves left and down in the picture:
            // what was at (x, y) is now at (x - shift, y - shift). The loops start at shift to
            // stay within the part that both pictures show.
            for (int32_t y = shift; y < kSize.height; ++y)
                for (int32_t x = shift; x < kSize.width; ++x)
                    changed += Abs(first.At(x, y).r - moved.At(x - shift, y - shift).r) > 0.1f;
            EXPECT_LE(changed, 8) << cascades << " cascades, moved by " << shift;
        }
    }
}

TEST_P(Shadows, EachOfSeveralLightsHasItsOwn)
{
    AddBox({0, 1, 0}, {2, 2, 2});
    // Each light has one colour channel to itself, so a channel shows the shadow of one light
    // whatever the other two do.
    AddShadowedLight(LightType::Directional).SetColor({1, 0, 0, 1});
    Light& green = Turn(AddShadowedLight(LightType::Spot), {45, 90, 0});
    TransformOf(green).SetPosition({-5, 5, 0});
    green.SetColor({0, 1, 0, 1});
    Light& blue = AddShadowedLight(LightType::Point);
    TransformOf(blue).SetPosition({0, 5, 5});
    blue.SetColor({0, 0, 1, 1});

    // What is transparent is drawn over all three lights, and gets no shadow.
    const Vector3f pane{-2.2f, 0.01f, 0.6f};
    // The pane lies within the red light's shadow, which reaches from x = -3 to -1, so a pane that
    // did receive shadows would lose red.
    AddPrimitive(PrimitiveType::Plane, MakeBuiltinMaterial("Transparent/Diffuse"), pane, {0.06f, 1, 0.06f});
    Compare("SeveralLights");

    // The factors below are shares of the unshadowed colour. The first three points lie opposite
    // the red, green and blue lights, and each loses one channel to 0.2.
    constexpr float kLeft = 1 - kStrength;
    const std::pair<Vector3f, ColorRGBA> expectations[] = {{{-2.2f, 0, -0.5f}, {kLeft, 1, 1, 1}},
                                                           {{2.2f, 0, -0.5f}, {1, kLeft, 1, 1}},
                                                           {{0, 0, -2}, {1, 1, kLeft, 1}},
                                                           {{3, 0, 3}, ColorRGBA::kWhite},
                                                           {pane, ColorRGBA::kWhite}};
    for (const auto& [point, share] : expectations)
        EXPECT_THAT(ColorAt(m_Shadowed, point), IsColor(ColorAt(m_Unshadowed, point) * share)) << point.x;
}

TEST_P(Shadows, CutOutCastersLetTheLightThroughTheirHoles)
{
    Material& leaf = MakeBuiltinMaterial("Transparent/Cutout/Diffuse");
    // Opaque and clear texels alternate like a chessboard, so the shadow has two dark quarters on
    // one diagonal and two bright ones on the other.
    leaf.SetTexture(kMainTextureProperty, &MakeTexture(2, {{1, 1, 1, 1}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}}));
    // Halfway between the near lights and the origin, and on the same 45-degree ray, so that the
    // shadow is centred on the origin for all cases.
    AddPrimitive(PrimitiveType::Plane, leaf, {2.5f, 2.5f, 0}, {0.2f, 1, 0.2f});
    for (const LightCase& setup : kLightCases) {
        SCOPED_TRACE(setup.name);
        Light& light = AddShadowedLight(setup);
        Compare(setup.name + std::string("CutOut"));
        const float near = ShadowAt({-0.5f, 0, -0.5f});
        // Which diagonal is opaque is left open: 0 and 1 are both 0.5 away from 0.5, but a value
        // between them fails. The two neighbours must then show the opposite.
        EXPECT_NEAR(Abs(near - 0.5f), 0.5f, 0.05f);
        EXPECT_NEAR(ShadowAt({0.5f, 0, -0.5f}), 1 - near, 0.1f);
        EXPECT_NEAR(ShadowAt({-0.5f, 0, 0.5f}), 1 - near, 0.1f);
        DestroyObject(&light);
    }
}

TEST_P(Shadows, LandInThePartOfTheScreenOrTheTextureThatTheCameraDraws)
{
    AddBox({0, 1, 0}, {2, 2, 2});
    AddShadowedLight(LightType::Directional, ShadowType::Soft);
    // The box's shadow covers z from -1 to 1, so the second point lies beside it at the same x.
    const Vector3f shadowed{-2, 0, -0.3f}, lit{-2, 0, -2};

    RenderTexture& target = MakeObject<RenderTexture>();
    target.SetWidth(kSize.width);
    target.SetHeight(kSize.height);
    m_Camera.SetTargetTexture(&target);
    RenderScene();
    // Capture reads from the active target, so the texture must be active here and is released
    // before the camera draws to the window again.
    RenderTexture::SetActive(&target);
    const Picture inTexture = Picture::Capture(kSize);
    const auto brightnessAt = [&](const Vector3f& point) {
        // Direct3D reads a texture back upside down.
        const Vector3f place = m_Camera.WorldToViewportPoint(point);
        return inTexture.Sample(place.x, GetParam().renderer == RendererKind::OpenGL ? place.y : 1 - place.y).r;
    };
    EXPECT_NEAR(brightnessAt(shadowed) / brightnessAt(lit), 1 - kStrength, 0.05f);
    RenderTexture::SetActive(nullptr);

    m_Camera.SetTargetTexture(nullptr);
    // A viewport away from the corner, with a shape of its own, fails if the shadows are looked up
    // by the place in the whole window.
    m_Camera.SetNormalizedViewportRect({0.25f, 0.3f, 0.7f, 0.6f});
    Compare("Viewport");
    EXPECT_NEAR(ShadowAt(shadowed), 1, 0.05f);
    EXPECT_NEAR(ShadowAt(lit), 0, 0.05f);

    m_Ground.SetReceiveShadows(false);
    Compare("NotReceiving");
    EXPECT_NEAR(ShadowAt(shadowed), 0, 0.05f);
}

/// Carries out a quality level's texture settings, as the player does.
class LevelTextures final : public QualityHost {
public:
    LevelTextures() { SetQualityHost(this); }
    // The texture settings are static and would outlast the scene, so they are put back for the
    // tests that follow.
    ~LevelTextures()
    {
        SetQualityHost(nullptr);
        Texture::SetAnisotropicFilteringMode(AnisotropicFiltering::PerTexture);
        Texture::SetMasterTextureLimit(0);
    }

private:
    void SetAnisotropicMode(int32_t mode) override
    {
        Texture::SetAnisotropicFilteringMode(static_cast<AnisotropicFiltering>(mode));
    }
    void SetMasterTextureLimit(int32_t limit) override { Texture::SetMasterTextureLimit(limit); }
};

struct LevelPictures {
    // Indexed by quality level.
    std::array<Picture, QualitySettings::kHighestIndex + 1> pictures;
    /// Where the box's shadow falls on the ground, and where nothing shades it.
    PixelPosition shadowed, lit;
    /// Along a line on the ground, from the light under the box through the middle of its shadow and beyond.
    std::vector<PixelPosition> across;
};

/// A new game's first scene in its 640 x 480 window: a box above the ground, in the light of a sun whose shadows are
/// soft, drawn once at each level that a player can choose.
LevelPictures DrawAtEveryQualityLevel(const BackEnd& backEnd)
{
    constexpr PixelSize kWindow{640, 480};
    // The order matters: locals are destroyed in reverse, so the texture host is unregistered
    // while the engine and the window still exist.
    DeviceWindow window(backEnd, kWindow);
    LogCapture log;
    EngineWithResources engine;
    LevelTextures textures;
    GetRenderManager().SetWindowRect({0, 0, static_cast<float>(kWindow.width), static_cast<float>(kWindow.height)});
    // Without ambient light a fully shadowed pixel keeps exactly the share that the strength
    // leaves.
    GetRenderSettings().SetAmbientLight(ColorRGBA::kBlack);

    Camera& camera = AddCamera();
    camera.SetOrthographic(false);
    TransformOf(Turn(camera, {35, 0, 0})).SetPosition({0, 6, -7});
    Material& white = MakeBuiltinMaterial("Diffuse");
    AddPrimitive(PrimitiveType::Plane, white, {0, 0, 10}, {2, 1, 4});
    // The box spans heights 1 to 2, and the light moves a point left by its height: the shadow
    // reaches from 0.5 - 1 = -0.5 to -0.5 - 2 = -2.5.
    AddPrimitive(PrimitiveType::Cube, white, {0, 1.5f, 0});
    Light& sun = Turn(AddLight(LightType::Directional), {45, -90, 0});
    sun.SetShadows({.m_Type = ShadowType::Soft, .m_Strength = kStrength});

    const auto pixelOf = [&](const Vector3f& point) {
        const Vector3f pixel = camera.WorldToScreenPoint(point);
        return PixelPosition{FloorfToInt(pixel.x), FloorfToInt(pixel.y)};
    };
    // The box's shadow reaches from x = -0.5 to -2.5, from z = -0.5 to 0.5.
    LevelPictures drawn{.shadowed = pixelOf({-1.5f, 0, 0}), .lit = pixelOf({-1.5f, 0, -2})};
    // Steps of 0.05 give about 110 points, which cross both soft edges of the shadow.
    for (float x = 1.5f; x >= -4; x -= 0.05f)
        drawn.across.push_back(pixelOf({x, 0, 0}));
    for (int32_t level = 0; level <= QualitySettings::kHighestIndex; ++level) {
        GetQualitySettings().SetCurrentIndex(level, false);
        RenderScene();
        drawn.pictures[level] = window.Capture();
        if (const char* folder = std::getenv("VORNA_TEST_PICTURES"))
            drawn.pictures[level].SavePNG(FormatString("%s/ShadowsAtLevel%d%s.png", folder, level, backEnd.name));
    }
    EXPECT_THAT(log.GetMessages(), IsEmpty()) << backEnd.name;
    return drawn;
}

/// The least and the most red of the pixels within two of this one: the edges of soft shadows, which are collected,
/// blurred and then laid over the scene, land up to two pixels apart on the two devices.
std::pair<float, float> GetRangeAround(const Picture& picture, PixelPosition at)
{
    constexpr int32_t kReach = 2;
    // Starts reversed, with the least at 1 and the most at 0, so that the first pixel replaces
    // both.
    std::pair range(1.0f, 0.0f);
    for (int32_t y = at.y - kReach; y <= at.y + kReach; ++y) {
        for (int32_t x = at.x - kReach; x <= at.x + kReach; ++x)
            range = {Min(range.first, picture.At(x, y).r), Max(range.second, picture.At(x, y).r)};
    }
    return range;
}

TEST(ShadowsAtEveryQualityLevel, FallWhereTheLevelAllowsThemAndAlikeOnBothDevices)
{
    std::vector<LevelPictures> devices;
    for (const BackEnd& backEnd : GetBackEnds())
        devices.push_back(DrawAtEveryQualityLevel(backEnd));

    for (int32_t level = 0; level <= QualitySettings::kHighestIndex; ++level) {
        SCOPED_TRACE(QualitySettings::kLevelNames[level]);
        // The two lowest levels have no shadows; the others keep as much light as the shadow's strength leaves.
        const float kept = level < 2 ? 1 : 1 - kStrength;
        for (const LevelPictures& device : devices) {
            const Picture& picture = device.pictures[level];
            const ColorRGBA lit = picture.At(device.lit.x, device.lit.y);
            // In a black picture 0 would equal 0 * kept, and the next check would pass without any
            // shadow.
            ASSERT_GT(lit.r, 0.2f);
            EXPECT_THAT(picture.At(device.shadowed.x, device.shadowed.y), IsColor(lit * kept, 0.03f));
        }
        const LevelPictures& first = devices.front();
        // The first device is the reference, so at least one back end is required; with exactly
        // one, nothing is compared here.
        for (const LevelPictures& other : std::span(devices).subspan(1)) {
            for (size_t i = 0; i < first.across.size(); ++i) {
                const auto [low, high] = GetRangeAround(first.pictures[level], first.across[i]);
                const PixelPosition at = other.across[i];
                // Accepts anything from low - 0.03 to high + 0.03, written as a middle and a
                // reach. With 0.2 and 0.6 that is 0.4 give or take 0.23. On even ground low and
                // high nearly meet, so the check is strict there.
                EXPECT_THAT(other.pictures[level].At(at.x, at.y).r,
                            FloatNear((low + high) / 2, (high - low) / 2 + 0.03f))
                    << "at " << i;
            }
        }
    }
}

} // namespace
} // namespace Vorna
