/*
 * Tests the camera's viewport, conversions, explicit matrices and loading of older data, and the
 * list of lights in the render settings. The fixture's 640 by 480 screen is the basis of the
 * expected numbers until a test changes the window or sets a target texture.
 */
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Runtime/Serialize/Streams.h"

namespace Vorna {
namespace {

using CameraTest = CameraFixture;

TEST_F(CameraTest, ViewportIsClippedAndGivesTheAspect)
{
    Camera& camera = MakeCamera();
    // Covers x from -320 to 320 and y from 240 to 720, and is cut to the screen. In the 800 by 400
    // window below, 400 by 200 remains, an aspect of 2.
    camera.SetNormalizedViewportRect({-0.5f, 0.5f, 1, 1});
    EXPECT_EQ(camera.GetPixelRect(), (Rectf{0, 240, 320, 240}));
    GetRenderManager().SetWindowRect({0, 0, 800, 400});
    EXPECT_EQ(camera.GetAspect(), 2);

    // Without height there is no ratio to compute, so the last aspect stays.
    camera.SetPixelRect({100, 100, 300, 0});
    EXPECT_FALSE(camera.IsViewportValid());
    EXPECT_EQ(camera.GetAspect(), 2);

    camera.SetAspect(5);
    camera.SetPixelRect({100, 100, 300, 100});
    EXPECT_EQ(camera.GetNormalizedViewportRect(), (Rectf{0.125f, 0.25f, 0.375f, 0.25f}));
    // An aspect set by hand wins over the rectangle's own ratio of 3 until it is reset.
    EXPECT_EQ(camera.GetAspect(), 5);

    camera.SetTargetTexture(&MakeTarget(64, 128));
    camera.ResetAspect();
    // The normalized rectangle now applies to the texture: 0.375 * 64 = 24 by 0.25 * 128 = 32.
    EXPECT_EQ(camera.GetAspect(), 0.75f);

    // A perspective lens can't have its near plane at zero; an orthographic one can.
    camera.SetNear(0);
    EXPECT_FALSE(camera.IsViewportValid());
    camera.SetOrthographic(true);
    EXPECT_TRUE(camera.IsViewportValid());
}

TEST_F(CameraTest, ConvertsBetweenWorldAndScreenWhateverItsScale)
{
    // In the right half of the screen, at (5, 0, 0), looking along x. Either lens shows 10 up at a distance of 10.
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect({0.5f, 0, 0.5f, 1});
    camera.SetFieldOfView(90);
    camera.SetOrthographicSize(10);
    camera.SetNear(1);
    camera.SetFar(30);
    // The result is dropped on purpose. It makes the camera compute its matrices before the move,
    // so stale ones would fail the checks below.
    camera.GetWorldToClipMatrix();
    TransformOf(camera).SetLocalTRS({5, 0, 0}, {0, std::sqrt(0.5f), 0, std::sqrt(0.5f)}, {3, 2, 7});

    // The point is 10 ahead, 5 up and 5 to the right. The view reaches 10 up and, with an aspect
    // of 2/3, 6.67 sideways. Half of 240 is 120, and three quarters of 160 is 120 too.
    const Vector3f world{15, 5, -5}, screen{480 + 120, 240 + 120, 10};
    for (const bool orthographic : {false, true}) {
        camera.SetOrthographic(orthographic);
        EXPECT_THAT(camera.WorldToScreenPoint(world), IsNear(screen, 0.01f));
        EXPECT_THAT(camera.WorldToViewportPoint(world), IsNear(Vector3f{0.875f, 0.75f, 10}, 0.001f));
        EXPECT_THAT(camera.ScreenToWorldPoint(screen), IsNear(world, 0.001f));
        // Perspective is 60 high at a distance of 30, so 40 wide; orthographic is 20 high at any
        // distance, so 13.33 wide.
        EXPECT_NEAR(camera.GetFarPlaneWorldWidth(), orthographic ? 40 / 3.0f : 40, 0.01f);

        const Ray ray = camera.ViewportPointToRay({0.875f, 0.75f, 0});
        // Rays start on the near plane, 1 ahead of the camera at x = 5.
        EXPECT_NEAR(ray.origin.x, 6, 0.001f);
        EXPECT_THAT(ray.GetPoint(Magnitude(world - ray.origin)), IsNear(world, 0.001f));
    }

    // With this projection no point can be converted: points come back as zero, and the ray falls
    // back to the camera's position.
    camera.SetProjectionMatrix(Matrix4x4f{{}});
    EXPECT_EQ(camera.WorldToScreenPoint(world), Vector3f{});
    EXPECT_EQ(camera.ScreenToWorldPoint(screen), Vector3f{});
    EXPECT_EQ(camera.ScreenPointToRay(screen).origin, (Vector3f{5, 0, 0}));
}

TEST_F(CameraTest, ExplicitMatricesSurviveChangesAndCopiesUntilReset)
{
    const Matrix4x4f custom = Matrix4x4f().SetScale({2, 2, 2});
    Camera& original = MakeCamera();
    original.SetProjectionMatrix(custom);
    original.SetWorldToCameraMatrix(custom);
    original.SetLayerCullDistances({7});
    original.GetGameObject().SetLayer(9);
    TransformOf(original).SetPosition({1, 2, 3});

    Camera& copy = MakeCamera();
    copy.CopyFrom(original);
    GetRenderManager().SetWindowRect({0, 0, 100, 100});
    EXPECT_EQ(copy.GetWorldToClipMatrix(), custom * custom);
    EXPECT_EQ(copy.GetGameObject().GetLayer(), 9u);
    // The layer is copied, but the cull distances are not.
    EXPECT_EQ(copy.GetLayerCullDistances()[0], 0);

    copy.ResetWorldToCameraMatrix();
    // The view is derived again from the copied position (1, 2, 3). Its inverse with z flipped is
    // (-1, -2, 3), and the custom projection, still in place, doubles it.
    EXPECT_EQ(copy.GetWorldToClipMatrix().GetPosition(), (Vector3f{-2, -4, 6}));
    copy.ResetProjectionMatrix();
    // The aspect of 1 comes from the 100 by 100 window, set while the explicit matrix was in use.
    EXPECT_EQ(copy.GetProjectionMatrix(), Matrix4x4f().SetPerspective(60, 1, 0.3f, 1000));
}

TEST_F(CameraTest, OldClearBitsBecomeClearFlags)
{
    using enum CameraClearFlags;
    Camera& camera = MakeCamera();
    // The conversion happens in OnAfterLoad, so the raw value is set first, as if it had just been
    // read.
    const auto load = [&camera](uint32_t stored) {
        camera.SetClearFlags(static_cast<CameraClearFlags>(stored));
        camera.OnAfterLoad(LoadMode::FromDisk);
        return camera.GetClearFlags();
    };
    const std::pair<uint32_t, CameraClearFlags> cases[] = {
        {0, Nothing}, {3, DepthOnly}, {0x100, DepthOnly}, {0x4000, SolidColor}, {0x4100, SolidColor}, {5, Skybox}};
    for (const auto& [stored, flags] : cases)
        EXPECT_EQ(load(stored), flags) << stored;

    // The class needs its qualified name, because the enumerator Skybox is in scope here.
    AttachComponent<Vorna::Skybox>(camera.GetGameObject());
    GetRenderSettings().SetSkyboxMaterial(&MakeObject<Material>());
    EXPECT_EQ(load(0), Skybox);
    // A stored 4 stays Nothing even with a skybox present, while a stored 0 depends on the skybox
    // and the lens.
    EXPECT_EQ(load(4), Nothing);
    camera.SetOrthographic(true);
    EXPECT_EQ(load(0), Nothing);
}

TEST_F(CameraTest, ReadsItsOlderForms)
{
    // In the oldest form the near plane and lens kind sit in a nested viewport. The odd spelling
    // is the stored name and must match exactly.
    float nearClip = 2, depth = 4;
    bool yes = true;
    Fields viewport{[&](auto& transfer) {
        transfer.Transfer(nearClip, "nearClip");
        transfer.Transfer(yes, "is ortho graphic");
        transfer.Align();
    }};
    const auto load = [](auto function) -> Camera& {
        Camera& camera = MakeObject<Camera>();
        ReadStoredFields("Camera", function, camera);
        return camera;
    };

    const Camera& first = load([&](auto& transfer) {
        transfer.TransferWithTypeName(viewport, "m_Viewport", "Viewport");
        transfer.Transfer(depth, "m_Depth");
    });
    EXPECT_EQ(first.GetNear(), 2);
    // The field of view is missing from both forms, and the version decides its value: 47 here, 60
    // for version 2 below.
    EXPECT_EQ(first.GetFieldOfView(), 47);
    EXPECT_EQ(first.GetDepth(), 4);
    EXPECT_TRUE(first.IsOrthographic());

    const Camera& second = load([&](auto& transfer) {
        transfer.SetVersion(2);
        transfer.Transfer(yes, "is ortho graphic");
    });
    EXPECT_EQ(second.GetFieldOfView(), 60);
    EXPECT_TRUE(second.IsOrthographic());
}

TEST_F(CameraTest, SettingsListEachLightOnce)
{
    RenderSettings& settings = GetRenderSettings();
    Light& first = *MakeGameObject<Transform, Light>().QueryComponent<Light>();
    Light& second = *MakeGameObject<Transform, Light>().QueryComponent<Light>();
    const auto listed = [&settings] {
        std::vector<const Light*> lights;
        for (const ActiveLight& active : settings.GetLights())
            lights.push_back(active.light);
        return lights;
    };
    using testing::UnorderedElementsAre;
    // The lights have joined the list by themselves, so the AddLight call below is a repeat and
    // must not list one twice.
    ASSERT_THAT(listed(), UnorderedElementsAre(&first, &second));

    settings.AddLight(second);
    EXPECT_THAT(listed(), UnorderedElementsAre(&first, &second));
    settings.RemoveLight(first);
    settings.RemoveLight(first);
    // Updating a light that is no longer listed must neither add it again nor touch the bounds of
    // the one that is left.
    settings.UpdateLightBounds(first);
    EXPECT_THAT(listed(), UnorderedElementsAre(&second));
    EXPECT_EQ(settings.GetLights()[0].worldBounds, second.GetWorldBounds());
}

} // namespace
} // namespace Vorna
