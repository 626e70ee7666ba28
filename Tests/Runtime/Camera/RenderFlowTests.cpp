/*
 * Checks the order and the state in which cameras render, using a recording device and a journal.
 * Listeners, layers and hooks write notes to the journal while a frame runs, and a test may attach
 * a handler to a note in order to change cameras, layers or hooks in the middle of rendering. The
 * other tests read the recorded clears, draws and device state, or the global shader properties
 * that a camera leaves behind.
 */
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraFixture.h"

namespace Vorna {

// Writes a note on either side of the camera's drawing. The label is set after the component is
// attached, so it must be there before the first render.
class NotingLayer final : public RenderLayer {
    VORNA_TEST_CLASS(NotingLayer, RenderLayer, 242)

public:
    void RenderBefore(const ShaderReplacement&) override { gJournal->Note(label + " before"); }
    void RenderAfter(const ShaderReplacement&) override { gJournal->Note(label + " after"); }

    std::string label;
};

VORNA_REGISTER_CLASS(NotingLayer);

namespace {

struct NotingHook final : RenderQueueHook {
    explicit NotingHook(std::string name) : label(std::move(name)) {}
    void RenderBefore(int32_t queue, const ShaderReplacement&) override
    {
        // The queue is part of the note, which tells apart two registrations of one hook: x1000
        // and x3000.
        gJournal->Note(label + std::to_string(queue));
    }
    void BeforeCull() override { gJournal->Note(label + " cull"); }

    std::string label;
};

class RenderFlow : public CameraFixture {
protected:
    using CameraFixture::CameraFixture;

    // The listener writes the camera's messages to the journal under its name, as in "A
    // OnPreRender".
    static Camera& MakeHeardCamera(std::string_view name, float depth = 0)
    {
        Camera& camera = MakeCamera(name, depth);
        AttachComponent<Listener>(camera.GetGameObject());
        return camera;
    }

    /// The initials of the cameras that a frame renders.
    std::string RenderOrder()
    {
        RenderFrame();
        std::string order;
        // Keeps the first letter of each matching note, so the cameras of a test need different
        // initials. Taking the journal empties it, so that the next frame starts afresh.
        for (const std::string& event : journal.Take())
            order += event.ends_with("OnPreRender") ? event.substr(0, 1) : "";
        return order;
    }

    // The property must have been set by an earlier render or setup, as the pointer is not
    // checked.
    static Vector4f GlobalVector(std::string_view name)
    {
        return *ShadeLang::GetGlobalProperties()->FindVector(FastPropertyName(name));
    }
};

// Runs on Direct3D 9, where viewports count from the top of the window and not from the bottom.
struct RenderFlowFromTheTop : RenderFlow {
    RenderFlowFromTheTop() : RenderFlow(RendererKind::Direct3D9) {}
};

TEST_F(RenderFlow, CamerasGoByTargetThenDepthThenAge)
{
    // B goes first for its lower depth; A and C are equal, so the older one wins.
    Camera &a = MakeHeardCamera("A"), &b = MakeHeardCamera("B", -1), &c = MakeHeardCamera("C");
    EXPECT_EQ(RenderOrder(), "BAC");
    // A camera that draws to a texture goes ahead of those on the screen, whatever its depth.
    c.SetTargetTexture(&MakeTarget(32, 32));
    EXPECT_EQ(RenderOrder(), "CBA");
    EXPECT_EQ(GetRenderManager().GetOnScreenCameras().size(), 2u);

    a.SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &b);
    b.SetEnabled(false);
    // C is still enabled, but draws to a texture and so does not become the current camera.
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), nullptr);
}

TEST_F(RenderFlow, ChangesToCamerasWaitForTheEndOfTheList)
{
    Camera &a = MakeHeardCamera("A", 1), &b = MakeHeardCamera("B", 2), &c = MakeHeardCamera("C", 3);
    Camera& d = MakeHeardCamera("D", 4);
    d.SetEnabled(false);
    // B and D are each switched twice and end as they began: B must still be drawn in this frame
    // and D must not. A's new depth of 9 puts it behind B from the next frame on.
    journal.on["A OnPreRender"] = [&] {
        a.SetDepth(9);
        for (Camera* camera : {&b, &b, &d, &d})
            camera->SetEnabled(!camera->GetEnabled());
    };
    // C disables itself before its OnPreRender, so its letter is missing even from the first
    // frame.
    journal.on["C OnPreCull"] = [&] { c.SetEnabled(false); };
    EXPECT_EQ(RenderOrder(), "AB");
    EXPECT_EQ(RenderOrder(), "BA");
    EXPECT_EQ(GetRenderManager().GetOnScreenCameras().size(), 2u);
}

TEST_F(RenderFlow, HooksSurroundTheDrawingAndMayChangeTheirLists)
{
    Camera& camera = MakeHeardCamera("A");
    std::vector<NotingLayer*> layers;
    for (const char* label : {"1", "2", "3"})
        layers.emplace_back(&AttachComponent<NotingLayer>(camera.GetGameObject()))->label = label;
    NotingHook x("x"), y("y");
    RenderManager& manager = GetRenderManager();
    manager.AddRenderHook(x, 3000);
    manager.AddRenderHook(y, 1000);
    // The same hook may be registered for several queues; it is then called once for each, also
    // before culling.
    manager.AddRenderHook(x, 1000);

    // The layers run backwards before the drawing, so the third one destroys the second before its
    // turn. That layer must appear neither before nor after.
    journal.on["3 before"] = [&] { DestroyObject(layers[1]); };
    // Moves the hook to a later queue while the hooks are being called. The new entry must wait
    // for the next frame, so y2000 does not appear below.
    journal.on["y1000"] = [&] {
        manager.RemoveRenderHook(y);
        manager.AddRenderHook(y, 2000);
    };
    RenderFrame();
    EXPECT_EQ(journal.Take(),
              (Events{"y cull", "x cull", "x cull", "A OnPreCull", "3 before", "1 before", "A OnPreRender", "y1000",
                      "x1000", "x3000", "A OnPostRender", "1 after", "3 after"}));

    // One call removes both registrations of x; no note of it follows.
    manager.RemoveRenderHook(x);
    manager.RemoveRenderHook(y);
    layers[0]->SetEnabled(false);
    camera.SetEnabled(false);
    // A direct render works although the camera is disabled. With a replacement shader it sends
    // OnPreCull, but neither OnPreRender nor OnPostRender.
    camera.StandaloneRender(RenderFlags::SetTarget, {GetDefaultShader(), ""});
    EXPECT_EQ(journal.Take(), (Events{"A OnPreCull", "3 before", "3 after"}));
}

TEST_F(RenderFlow, ClearsAsItsFlagsAndTheHardwareSay)
{
    Camera& camera = MakeCamera();
    Material& sky = MakeMaterial("SubShader { Pass {} }");
    struct Case {
        CameraClearFlags flags;
        bool hasSky, isModern, needsWorkaround;
        ClearBuffers cleared;
        // Empty if no sky is to be drawn at all.
        std::optional<bool> skyWritesDepth;
    };
    using enum CameraClearFlags;
    using enum ClearBuffers;
    // Without a sky material the skybox flag clears like a solid colour. With one, newer hardware
    // clears depth alone, as the sky covers the colour. Older hardware clears nothing and lets the
    // sky write the depth, unless the workaround asks for a full clear.
    for (const Case& test : {Case{Skybox, false, true, false, ColorAndDepth, {}},
                             {Skybox, true, true, false, Depth, false},
                             {Skybox, true, false, true, ColorAndDepth, false},
                             {Skybox, true, false, false, None, true},
                             {SolidColor, true, true, false, ColorAndDepth, {}},
                             {DepthOnly, true, false, false, Depth, {}},
                             {Nothing, true, true, true, None, {}}}) {
        camera.SetClearFlags(test.flags);
        GetRenderSettings().SetSkyboxMaterial(test.hasSky ? &sky : nullptr);
        GetGraphicsCaps().hasAdvancedCombining = test.isModern;
        GetGraphicsCaps().cameraWorkaround = test.needsWorkaround;
        // Forget the previous row, so that the first clear and the first draw belong to this one.
        device->clears.clear();
        device->draws.clear();
        RenderFrame();

        EXPECT_EQ(device->clears.empty() ? None : device->clears[0].buffers, test.cleared);
        EXPECT_EQ(device->draws.empty() ? std::nullopt : std::optional(device->draws[0].state.depthWrite),
                  test.skyWritesDepth);
        EXPECT_FALSE(device->state.scissorEnabled);
    }
}

TEST_F(RenderFlow, ShadersSeeTheCamerasTurnWithoutItsScaleAndTheTime)
{
    // Turned a quarter about y, so that it looks along world x; its scale and position must not show.
    Camera& camera = MakeCamera();
    // The quaternion has sin(45) and cos(45) as its parts, which is a turn by 90 degrees.
    TransformOf(camera).SetLocalTRS({1, 2, 3}, {0, std::sqrt(0.5f), 0, std::sqrt(0.5f)}, {2, 3, 4});
    GetTimeManager().SetTime(5);
    camera.StandaloneSetup();

    const ShadeLang::PropertySheet& globals = *ShadeLang::GetGlobalProperties();
    const Matrix4x4f& worldToCamera = *globals.FindMatrix(FastPropertyName("_WorldToCamera"));
    const Matrix4x4f& cameraToWorld = *globals.FindMatrix(FastPropertyName("_CameraToWorld"));
    EXPECT_THAT(worldToCamera.MultiplyPoint3({1, 0, 0}), IsNear(Vector3f{0, 0, 1}, 0.0001f));
    // The z axis turns to world x, and y comes out reversed. Neither the position (1, 2, 3) nor
    // the scale shows in the result.
    EXPECT_THAT(cameraToWorld.MultiplyPoint3({0, 1, 1}), IsNear(Vector3f{1, -1, 0}, 0.0001f));
    EXPECT_EQ(*globals.FindMatrix(FastPropertyName("_Reflection")), cameraToWorld);

    // For t = 5 these are t / 20, t, 2t and 3t.
    EXPECT_EQ(GlobalVector("_Time"), (Vector4f{0.25f, 5, 10, 15}));
    // The sines, and the cosines below, are of t / 8, t / 4, t / 2 and t: sin(0.625) = 0.585.
    EXPECT_THAT(GlobalVector("_SinTime"), IsNear(Vector4f{0.585097f, 0.948985f, 0.598472f, -0.958924f}, 0.00001f));
    EXPECT_THAT(GlobalVector("_CosTime"), IsNear(Vector4f{0.810963f, 0.315322f, -0.801144f, 0.283662f}, 0.00001f));
    // The remainders of t, 2t, 3t and 4t after division by pi: 10 - 3 * pi = 0.575.
    EXPECT_THAT(GlobalVector("_PiTime"), IsNear(Vector4f{1.858407f, 0.575222f, 2.433629f, 1.150444f}, 0.00001f));
}

TEST_F(RenderFlow, SixSidedSkySurroundsTheCameraAndLeavesItsPassesAlone)
{
    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition({1, 2, 3});
    // This sky has one pass and the component's has six, so the number of draws tells which was
    // used: the camera's own component wins.
    GetRenderSettings().SetSkyboxMaterial(&MakeMaterial("SubShader { Pass {} }"));
    Material& sky = MakeMaterial("SubShader { ZTest Less Pass {} Pass {} Pass {} Pass {} Pass {} Pass {} }");
    Vorna::Skybox& skybox = AttachComponent<Vorna::Skybox>(camera.GetGameObject());
    skybox.SetMaterial(&sky);
    RenderFrame();

    ASSERT_EQ(device->draws.size(), 6u);
    const RecordedState& state = device->draws[5].state;
    EXPECT_EQ(state.depthTest, CompareFunction::LessEqual);
    // The camera's position does not show in the matrix. The corner is 576 * sqrt(3) = 998 away,
    // just within the far plane at 1000.
    EXPECT_THAT(state.world.MultiplyPoint3({1, 1, 1}), IsNear(Vector3f{576, 576, -576}, 0.01f));
    EXPECT_EQ(state.projection, camera.GetProjectionMatrix());
    // The sky was drawn with LessEqual, although its shader says Less. Setting the pass again
    // shows that the material itself was not changed.
    sky.SetPass(5);
    EXPECT_EQ(device->state.depthTest, CompareFunction::Less);

    // A near plane, or an oblique far plane, that would cut into the cube.
    skybox.SetEnabled(false);
    camera.SetNear(200);
    RenderFrame();
    // With the component off, the sky comes from the render settings. It has a single pass, so all
    // six sides go out in one draw of 6 * 4 vertices.
    EXPECT_EQ(device->draws.back().immediateVertices.size(), 24u);
    EXPECT_EQ(device->draws.back().state.projection, camera.BuildProjectionMatrix(100));
    // The sky's own projection must not remain on the device after the frame.
    EXPECT_EQ(device->state.projection, camera.GetProjectionMatrix());

    camera.SetNear(1);
    Matrix4x4f oblique = camera.GetProjectionMatrix();
    // This entry tilts the depth planes, so the sky is drawn with a projection built anew and not
    // with the camera's matrix.
    oblique(2, 0) = 0.001f;
    camera.SetProjectionMatrix(oblique);
    RenderFrame();
    EXPECT_EQ(device->draws.back().state.projection, camera.BuildProjectionMatrix(1));
}

TEST_F(RenderFlowFromTheTop, RenderOutOfTurnPutsEverythingBack)
{
    Camera &outer = MakeCamera(), &inner = MakeHeardCamera("Inner");
    outer.SetPixelRect({0, 0, 320, 120});
    inner.SetFar(10);
    RenderTexture& target = MakeTarget(64, 32);
    inner.SetTargetTexture(&target);
    outer.StandaloneSetup();
    // Sets a state by hand that no camera sets, to see whether it survives the render in between.
    MakeMaterial("SubShader { Pass {} Pass { Cull Front } }").SetPass(1);
    MakeBox("A", {0, 0, 5}).ResizeMaterials(1);
    const RecordedState before = device->state;
    // Counted from the top, the rectangle at the bottom of the window starts at 480 - 120 = 360.
    EXPECT_EQ(before.viewport, (DeviceRect{0, 360, 320, 120}));
    // With near 0.3 and far 1000, far / near = 3333.33. The values are 1 - far / near and far /
    // near, then both divided by far.
    EXPECT_THAT(GlobalVector("_ZBufferParams"), IsNear(Vector4f{-3332.33f, 3333.33f, -3.33233f, 3.33333f}, 0.01f));

    inner.StandaloneRender(RenderFlags::SetTarget);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &outer);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(device->state.viewport, before.viewport);
    EXPECT_EQ(device->state.projection, before.projection);
    EXPECT_EQ(device->state.cullMode, CullMode::Front);
    // The last three are near, far and 1 / far, here those of the outer camera again.
    EXPECT_EQ(GlobalVector("_ProjectionParams"), (Vector4f{1, 0.3f, 1000, 0.001f}));

    // Without the restoring step the inner camera's target, viewport and properties stay in place.
    inner.StandaloneRender(RenderFlags::SetTarget | RenderFlags::DontRestore);
    EXPECT_EQ(RenderTexture::GetActive(), &target);
    EXPECT_EQ(inner.GetAspect(), 2);
    EXPECT_EQ(device->state.viewport, (DeviceRect{0, 0, 64, 32}));
    // The sign is -1 while drawing to a texture on this device, and 1 / far is now 1 / 10.
    EXPECT_EQ(GlobalVector("_ProjectionParams"), (Vector4f{-1, 0.3f, 10, 0.1f}));

    RenderTexture::SetActive(nullptr);
    // Leaving the texture brings back the whole window, not the outer camera's rectangle.
    EXPECT_EQ(device->state.viewport, (DeviceRect{0, 0, 640, 480}));
}

} // namespace
} // namespace Vorna
