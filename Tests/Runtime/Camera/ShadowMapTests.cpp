/*
 * Checks how shadow maps are sized, split into cascades and filled with casters, mostly by
 * rendering small scenes of boxes and looking at the resulting map and at the journal of the
 * boxes' events. The fixture pins the camera, the shadow distance and the device limits, so that
 * expected sizes can be worked out by hand. Most tests place casters, build a light with MakeLight
 * and pass it to Render; some call the sizing or collecting step alone. Taking the journal empties
 * it, so a check sees only the events since the last one.
 */
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Shadows/ShadowCameraData.h"
#include "Runtime/Camera/Shadows/ShadowMapRenderer.h"
#include "Runtime/Camera/Shadows/ShadowMapSize.h"
#include "Runtime/Camera/TerrainCulling.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/CameraFixture.h"

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::IsEmpty;
using testing::Pointwise;
using testing::UnorderedElementsAre;

/// The camera stands at the origin, looks along z, and sees 90 degrees from top to bottom.
class ShadowMaps : public CameraFixture {
protected:
    ShadowMaps()
    {
        camera.SetFieldOfView(90);
        camera.ResetAspect();
        GetQualitySettings().SetShadowDistance(60);
        caps.videoMemoryMB = 256;
        // No size expected below exceeds 4096, so these limits leave the video memory, which some
        // tests change, to hold a map down.
        caps.maxRenderTextureSize = caps.maxCubeMapSize = 8192;
    }

    // Without a rotation the light shines along +z, the way the camera looks.
    static ShadowLight MakeLight(LightType type, const Vector3f& position, const Quaternionf& rotation = {},
                                 float range = 10)
    {
        return {type, Matrix4x4f().SetTR(position, rotation), Matrix4x4f().SetTRInverse(position, rotation), range};
    }

    // The material has a ShadowCaster pass. A box without one is left out of the map, as the "No
    // pass" case below shows.
    BoxRenderer& MakeCaster(std::string_view name, const Vector3f& position)
    {
        BoxRenderer& box = MakeBox(name, position);
        box.ResizeMaterials(1);
        box.SetMaterial(&castingMaterial, 0);
        return box;
    }

    // Unsets the active render texture before returning, so that the map is not the current target
    // when a test lets go of it.
    ShadowMap Render(const ShadowLight& light, int32_t cascadeCount = 1)
    {
        ShadowMap map = renderer.RenderShadowMap(light, PrepareShadowCameraData(camera), kGround, cascadeCount);
        RenderTexture::SetActive(nullptr);
        return map;
    }

    // The far edge at z = 50 comes before the shadow distance of 60, which is why the cascade test
    // limits its depths to 50.
    static constexpr MinMaxAABB kGround{{-50, -2, -50}, {50, -1, 50}};
    // A quarter turn about x takes +z to -y.
    const Quaternionf down = AxisAngleToQuaternion(Vector3f::kXAxis, kPi / 2);

    Camera& camera = MakeCamera();
    Material& castingMaterial = MakeMaterial(R"(SubShader { Pass {} Pass { Tags { "LightMode" = "ShadowCaster" } } })");
    GraphicsCaps& caps = GetGraphicsCaps();
    FrustumClipper clipper;
    ShadowMapRenderer renderer;
};

TEST(ShadowCascades, DoubleInDepthAndComeInOnesTwosAndFours)
{
    // Four cascades share the range in 1 + 2 + 4 + 8 = 15 parts of (150 - 0.3) / 15 = 9.98, so the
    // first split falls at 10.28 and the next ones 19.96, 39.92 and 79.84 further on.
    EXPECT_THAT(CalculateCascadeSplits(0.3f, 150, 4).splitDistances,
                Pointwise(FloatNear(0.01f), {0.3f, 10.28f, 30.24f, 70.16f, 150.0f}));
    // Two cascades share 99 in three parts of 33, which gives 34 and 100. The entries past the
    // last cascade are still filled, each a tenth larger than the one before.
    EXPECT_THAT(CalculateCascadeSplits(1, 100, 2).splitDistances,
                Pointwise(FloatNear(0.01f), {1.0f, 34.0f, 100.0f, 110.0f, 121.0f}));
    // Counts between the allowed ones round down, and the extremes clamp to 1 and 4.
    for (const auto& [wanted, count] : {std::pair{INT32_MIN, 1}, {0, 1}, {1, 1}, {3, 2}, {5, 4}, {INT32_MAX, 4}})
        EXPECT_EQ(CalculateCascadeSplits(1, 100, wanted).count, count) << wanted;
}

TEST_F(ShadowMaps, ALightsScreenSizeIsThatOfWhatItCanReach)
{
    const auto sizeOf = [&](const ShadowLight& light) {
        return CalculateLightScreenSize(light, PrepareShadowCameraData(camera), clipper);
    };
    // 20 units across at a distance of 40 are a quarter of the view's height.
    EXPECT_THAT(sizeOf(MakeLight(LightType::Point, {0, 0, 50})), IsNear(Vector2f(120, 120), 0.1f));
    // The spot shines away from the camera, so its reach ends at depth 40, where a width of 20
    // again covers 20 / 80 of 480 pixels.
    EXPECT_THAT(sizeOf(MakeLight(LightType::Spot, {0, 0, 30})), IsNear(Vector2f(120, 120), 0.1f));
    EXPECT_THAT(sizeOf(MakeLight(LightType::Point, {0, 0, -50})), IsNear(Vector2f(0, 0)));
    // The camera stands where the light does, so the reach surrounds it and the answer is the
    // whole screen, however long the range.
    for (const float range : {10.0f, 5000.0f})
        EXPECT_THAT(sizeOf(MakeLight(LightType::Point, {}, {}, range)), IsNear(Vector2f(640, 480), 1)) << range;
}

TEST_F(ShadowMaps, TheSizeFollowsTheScreenTheLevelAndTheVideoMemory)
{
    using enum LightType;
    // A spot of 300 pixels gets 512 at level 2 and a quarter of that at level 0. Levels 99 and -99
    // give the same as 2 and 0, and zero pixels still give a map of 16. For large point and
    // directional lights, 480 MB instead of 256 doubles the size.
    const struct {
        LightType type;
        float pixels;
        int32_t level;
        float megabytes;
        int32_t size;
    } cases[] = {{Spot, 300, 2, 256, 512},          {Spot, 300, 0, 256, 128},         {Spot, 0, 2, 256, 16},
                 {Spot, 300, 99, 256, 512},         {Spot, 300, -99, 256, 128},       {Point, 2048, 2, 256, 512},
                 {Point, 2048, 2, 480, 1024},       {Directional, 540, 1, 256, 1024}, {Directional, 1920, 2, 256, 2048},
                 {Directional, 1920, 2, 480, 4096}, {Directional, 8, 0, 256, 32}};
    for (const auto& [type, pixels, level, megabytes, size] : cases) {
        caps.videoMemoryMB = megabytes;
        EXPECT_EQ(GetShadowMapSize({.type = type, .resolutionLevel = level}, {pixels / 2, pixels}), size)
            << ToUnderlying(type) << " " << pixels << " " << level;
    }
}

TEST_F(ShadowMaps, ShrinkToFitTheFreeMemoryUntilThereIsNone)
{
    MakeCaster("A", {0, 0, 10});
    const auto sidesOf = [&](int32_t cascadeCount) {
        const ShadowMap map = Render(MakeLight(LightType::Directional, {}, down), cascadeCount);
        const RenderTexture* texture = map.texture.Get();
        return texture ? std::pair(texture->GetDataWidth(), texture->GetDataHeight()) : std::pair(0, 0);
    };
    // Four cascades fill a square of two by two tiles; two lie side by side and need half the
    // height.
    EXPECT_EQ(sidesOf(4), std::pair(2048, 2048));
    EXPECT_EQ(sidesOf(2), std::pair(2048, 1024));

    GetRenderBufferManager().Cleanup();
    caps.videoMemoryMB = 8;
    EXPECT_EQ(sidesOf(1), std::pair(512, 512));
    caps.videoMemoryMB = 0;
    EXPECT_EQ(sidesOf(1), std::pair(0, 0));
}

TEST_F(ShadowMaps, EachCascadeHoldsAllThatLiesBetweenItsSplits)
{
    MakeCaster("A", {0, 0, 10});
    ShadowLight sun = MakeLight(LightType::Directional, {}, down);
    for (const ShadowProjection projection : {ShadowProjection::Stable, ShadowProjection::CloseFit}) {
        sun.projection = projection;
        // At depth 2 the view reaches down to y = -2, so the ground at y = -1 is in sight at each
        // split. Nearer than 1 it would not be.
        camera.SetNear(2);
        const ShadowMap map = Render(sun, 4);
        for (int32_t i = 0; i < 4; ++i) {
            // Each cascade owns a quarter of the unit square: cascade 1 starts at (0.5, 0) and
            // cascade 3 at (0.5, 0.5).
            const Vector3f corner{static_cast<float>(i % 2) / 2, static_cast<float>(i / 2) / 2, 0};
            const AABB cell = AABB::FromMinMax({corner, corner + Vector3f(0.5f, 0.5f, 1)});
            for (const float depth : std::span(map.cascades.splitDistances).subspan(i, 2)) {
                const Vector3f onGround{0, -1, Min(depth, 50)};
                EXPECT_TRUE(cell.IsInside(map.worldToShadow[i].MultiplyPoint3(onGround))) << i << " " << depth;
            }
        }
    }
}

// One box meets all the conditions and each of the others breaks one, so the journal may name only
// the first.
TEST_F(ShadowMaps, OnlyRealCastersInTheLightsReachAreDrawnAndBecomeVisible)
{
    MakeCaster("Behind the camera", {0, 0, -5});
    MakeCaster("Out of range", {0, 0, -30});
    MakeCaster("Behind the light", {0, 0, 3});
    MakeCaster("Switched off", {0, 0, -5}).SetCastShadows(false);
    MakeCaster("Unlit layer", {0, 0, -5}).GetGameObject().SetLayer(1);
    MakeCaster("Unseen layer", {0, 0, -5}).GetGameObject().SetLayer(2);
    MakeCaster("No pass", {0, 0, -5}).SetMaterial(&MakeMaterial("SubShader { Pass {} }"), 0);
    camera.SetCullingMask(~4u);

    ShadowLight spot = MakeLight(LightType::Spot, {}, AxisAngleToQuaternion(Vector3f::kYAxis, kPi));
    // Masks hold one bit per layer: ~2u leaves out layer 1, as ~4u leaves out layer 2 for the
    // camera.
    spot.cullingMask = ~2u;
    EXPECT_TRUE(Render(spot).texture);
    EXPECT_THAT(journal.Take(), ElementsAre("Behind the camera OnBecameVisible", "Behind the camera Render",
                                            "Behind the camera OnBecameInvisible"));

    EXPECT_FALSE(Render(MakeLight(LightType::Point, {0, 100, 0})).texture);
    EXPECT_THAT(journal.Take(), IsEmpty());

    // It shows on one face of the cube only.
    Render(MakeLight(LightType::Point, {5, 0, -30}));
    // The box lies 5 units from the light along -x and reaches only half a unit to the side, so
    // the other five faces miss it and it renders once.
    EXPECT_THAT(journal.Take(),
                ElementsAre("Out of range OnBecameVisible", "Out of range Render", "Out of range OnBecameInvisible"));
}

TEST_F(ShadowMaps, ADirectionalLightTakesCastersOutOfViewButNotBeyondTheirLayersDistance)
{
    MakeCaster("Seen", {0, 0, 10}).GetGameObject().SetLayer(1);
    MakeCaster("Behind", {0, 0, -10});
    MakeCaster("Culled", {0, 0, 30}).GetGameObject().SetLayer(1);
    camera.SetLayerCullDistances({0, 20});

    ShadowCasters casters;
    casters.Collect(MakeLight(LightType::Directional, {}), PrepareShadowCameraData(camera));
    EXPECT_THAT(journal.Take(), UnorderedElementsAre("Seen OnBecameVisible", "Behind OnBecameVisible"));
    // "Behind" is collected because its shadow can fall into view, yet the bounds hold only the
    // unit box at z = 10.
    EXPECT_THAT(casters.GetBounds(), IsNear(MinMaxAABB{{-0.5f, -0.5f, 9.5f}, {0.5f, 0.5f, 10.5f}}));
    casters.Release();
}

TEST_F(ShadowMaps, ACastersScriptMayDestroyTheOthers)
{
    BoxRenderer& notReached = MakeCaster("C", {0, 0, 5});
    MakeCaster("B", {0, 0, 5});
    BoxRenderer& collected = MakeCaster("A", {0, 0, 5});
    // Of the two boxes destroyed here, one was made before B and one after it. Whichever way the
    // walk goes, one is already collected and the other still to come, and neither may be drawn.
    journal.on["B OnBecameVisible"] = [&] {
        DestroyObject(&collected);
        DestroyObject(&notReached);
    };
    Render(MakeLight(LightType::Spot, {}));
    const Events events = journal.Take();
    EXPECT_EQ(std::ranges::count_if(events, [](const std::string& event) { return event.ends_with("Render"); }), 1);
}

TEST_F(ShadowMaps, TerrainsAddCastersForTheOneMapTheyAreAskedFor)
{
    // The calls cannot hold state of their own.
    static Material* sMaterial;
    // Statics outlive the test body, so both are set anew before use.
    static int32_t sLightHeard;
    sMaterial = &castingMaterial;
    sLightHeard = 0;
    SetTerrainCullingCalls({.cullAllTerrainsShadowCaster = [](int32_t lightInstanceID) {
        sLightHeard = lightInstanceID;
        AddIntermediateRenderer(std::make_unique<IntermediateRenderer>(Matrix4x4f().SetTranslate({0, 0, 5}), nullptr,
                                                                       sMaterial, 0, true, true, 0),
                                GetRenderManager().GetCurrentCamera());
    }});
    // The callback adds its renderer to the current camera, so this has to be set before Render.
    GetRenderManager().SetCurrentCamera(&camera);
    ShadowLight spot = MakeLight(LightType::Spot, {});
    spot.instanceID = 77;

    // The terrain's caster alone gives the light a map, and leaves the camera's renderers with it.
    const ShadowMap map = Render(spot);
    EXPECT_EQ(sLightHeard, 77);
    EXPECT_TRUE(map.texture);
    EXPECT_THAT(camera.GetIntermediateRenderers(), IsEmpty());
    // The calls are global, and would otherwise go on adding casters in later tests.
    SetTerrainCullingCalls({});
}

} // namespace
} // namespace Vorna
