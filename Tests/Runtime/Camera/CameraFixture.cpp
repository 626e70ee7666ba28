/*
 * Sets up and tears down the engine for the camera tests, and supplies small objects for them to
 * render. Messages to a Listener go through the global gJournal into the fixture's journal, where
 * a test reads them or has an action run on them.
 */
#include "Tests/Runtime/Camera/CameraFixture.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/ShadeLang/ShadeLang.h"
#include "Runtime/Shaders/Material.h"

namespace Vorna {

VORNA_REGISTER_CLASS(BoxRenderer);
VORNA_REGISTER_CLASS(Listener);

void Journal::Note(const std::string& event)
{
    events.push_back(event);
    // The action leaves the map before it runs, so it can cause the same event again without
    // recursion, or register a new action.
    if (const auto action = on.extract(event))
        action.mapped()();
}

void Listener::InitializeClass()
{
    using enum MessageID;
    for (const MessageID id :
         {OnBecameVisible, OnBecameInvisible, OnWillRenderObject, OnPreCull, OnPreRender, OnPostRender}) {
        RegisterMessageCallback(kClassID, id, [](Object& receiver, MessageID message, const MessageData&) {
            gJournal->Note(receiver.GetName() + " " + GetMessageIdentifier(message).name);
        });
    }
}

CameraFixture::CameraFixture(RendererKind renderer) : device(renderer)
{
    // The journal must be reachable before the engine starts, since the callbacks use it
    // unchecked.
    gJournal = &journal;
    ShadeLang::InitShadeLang();
    engine.emplace();
    InitializeRenderBufferManager();
    GetGfxDevice().GetStats().SetScreenParams({640, 480});
    GetRenderManager().SetWindowRect({0, 0, 640, 480});
}

CameraFixture::~CameraFixture()
{
    // The test body has ended, so the locals that its actions captured are gone. Shutting down can
    // still send messages, which must not run them.
    journal.on.clear();
    RenderTexture::SetActive(nullptr);
    engine.reset();
    CleanupRenderBufferManager();
    ShadeLang::CleanupShadeLang();
    // Comes last, so that lines logged during shutdown count too.
    EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
}

Camera& CameraFixture::MakeCamera(std::string_view name, float depth)
{
    Camera& camera = AttachComponent<Camera>(MakeGameObject<Transform>(name));
    camera.SetDepth(depth);
    return camera;
}

BoxRenderer& CameraFixture::MakeBox(std::string_view name, const Vector3f& position)
{
    BoxRenderer& box = AttachComponent<BoxRenderer>(MakeGameObject<Transform, Listener>(name));
    TransformOf(box).SetPosition(position);
    // The renderer joins the scene here, after it has its position.
    Renderer::UpdateAllRenderers();
    return box;
}

RenderTexture& CameraFixture::MakeTarget(int32_t width, int32_t height)
{
    RenderTexture& texture = MakeObject<RenderTexture>();
    texture.SetWidth(width);
    texture.SetHeight(height);
    return texture;
}

Material& CameraFixture::MakeMaterial(std::string_view subShaders)
{
    return *Material::CreateMaterialFromSource("Shader \"Test\" { " + std::string(subShaders) + " }");
}

void CameraFixture::GiveOnePassMaterials(Renderer& renderer, int32_t count)
{
    renderer.ResizeMaterials(count);
    for (int32_t i = 0; i < count; ++i)
        renderer.SetMaterial(&MakeMaterial("SubShader { Pass {} }"), i);
}

void CameraFixture::RenderFrame()
{
    // Renderers are brought up to date before any camera draws, and offscreen cameras go before
    // those of the screen. Intermediate renderers last for one frame.
    Renderer::UpdateAllRenderers();
    GetRenderManager().RenderOffscreenCameras();
    GetRenderManager().RenderCameras();
    GetScene().ClearIntermediateRenderers();
}

} // namespace Vorna
