#pragma once

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MathMatchers.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

#include <gmock/gmock.h>

namespace Vorna {

/// What has happened, such as "A OnBecameVisible", and what is to be done the next time that something does.
struct Journal {
    void Note(const std::string& event);
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    std::map<std::string, std::function<void()>> on;
};

inline Journal* gJournal = nullptr;

/// A unit cube that notes "Render" in place of drawing.
class BoxRenderer final : public Renderer {
    VORNA_TEST_CLASS(BoxRenderer, Renderer, 240)

public:
    void Render(int32_t) override { gJournal->Note(GetName() + " Render"); }
    AABB GetLocalAABB() override { return {{}, {0.5f, 0.5f, 0.5f}}; }
};

/// Stands in for a script: notes the messages that it gets.
class Listener final : public Component {
    VORNA_TEST_CLASS(Listener, Component, 241)

public:
    static void InitializeClass();
    CallbackMask GetCallbackMask() override { return CallbackMask::WillRenderObject; }
};

/// An engine with a recording device and a screen of 640 by 480. A test fails on any log line that it has not taken.
class CameraFixture : public testing::Test {
protected:
    explicit CameraFixture(RendererKind renderer = RendererKind::OpenGL);
    ~CameraFixture() override;

    /// At the origin, looking along z. It has no listener.
    static Camera& MakeCamera(std::string_view name = "Camera", float depth = 0);
    /// With a listener, and without materials. It has joined the scene.
    static BoxRenderer& MakeBox(std::string_view name, const Vector3f& position = {0, 0, 10});
    static RenderTexture& MakeTarget(int32_t width, int32_t height);
    static Material& MakeMaterial(std::string_view subShaders);
    static void GiveOnePassMaterials(Renderer& renderer, int32_t count);
    static Transform& TransformOf(const Component& component) { return *component.QueryComponent<Transform>(); }
    static void RenderFrame();

    LogCapture log;
    Journal journal;
    ScopedRecordingDevice device;
    std::optional<ScopedEngine> engine;
};

using Events = std::vector<std::string>;

inline const std::string kRecursionError = "Recursive culling with the same camera is not possible";

} // namespace Vorna
