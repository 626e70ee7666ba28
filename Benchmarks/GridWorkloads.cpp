#include "Benchmarks/Grid.h"
#include "Benchmarks/PlayedFigure.h"
#include "BuiltinResources/BuiltinResources.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Math/Quaternion.h"
#include "Samples/Data/Assets.h"

#include <cmath>
#include <numbers>

// The grid games: unit cubes 2 units apart in a plane, one mesh and one vertex-lit material, one directional light, and
// a camera that looks straight down on all of them. A script turns every cube each frame, and writes the median time of
// a frame once the frames have settled. The figure is that of the real player, as its script writes it.

namespace Vorna {
namespace {

constexpr float kSpacing = 2;
constexpr float kFieldOfView = 60;

enum class Device { Null, OpenGL, Direct3D };

/// The height at which a camera of the field of view sees the whole grid in a square view, and so in any wider one.
float GetCameraHeight(GridSize size)
{
    const float halfExtent = std::max(size.columns, size.rows) * kSpacing / 2;
    const float halfAngle = kFieldOfView / 2 * std::numbers::pi_v<float> / 180;
    return halfExtent / std::tan(halfAngle) + kSpacing;
}

} // namespace

StoredGameObject AddGrid(TestGame& game, DataFile& scene, GridSize size)
{
    // Frames are timed as fast as they go, not as the screen refreshes.
    game.data.GetManager(ClassID::QualitySettings).Set("Good.syncToVBL", false);
    game.GetSettings().Set("runInBackground", true);

    const float height = GetCameraHeight(size);
    const StoredGameObject camera = scene.AddGameObject(
        "Camera", {.position = {0, height, 0}, .rotation = EulerToQuaternion({std::numbers::pi_v<float> / 2, 0, 0})});
    camera.AddComponent(ClassID::Camera)
        .Set("field of view", kFieldOfView)
        .Set("near clip plane", 1)
        .Set("far clip plane", height + kSpacing);
    scene.AddGameObject("Light", {.rotation = EulerToQuaternion({1, 0.5f, 0})})
        .AddComponent(ClassID::Light)
        .Set("m_Type", static_cast<int32_t>(LightType::Directional));

    const StoredGameObject grid = scene.AddGameObject("Grid");
    const StoredReference mesh = BuiltinReference(ClassID::Mesh, "Cube.fbx");
    const StoredReference material = Sample::StoredMaterial(scene, "Normal-VertexLit");
    const Vector3f corner{-(size.columns - 1) * kSpacing / 2, 0, -(size.rows - 1) * kSpacing / 2};
    for (int32_t row = 0; row < size.rows; ++row) {
        for (int32_t column = 0; column < size.columns; ++column) {
            const Vector3f position = corner + Vector3f(column * kSpacing, 0, row * kSpacing);
            Sample::Show(grid.AddChild("Cube", {.position = position}), mesh, material);
        }
    }
    return grid;
}

namespace {

/// The median milliseconds of a frame, in the home or desktop given.
Figure PlayGrid(const PrivateHome& home, GridSize size, Device device)
{
    TestGame game(home);
    const std::optional<GameScripts> scripts = CompileScript(game, "Grid.cs");
    if (!scripts)
        return std::nullopt;
    scripts->AddBehaviour(AddGrid(game, game.firstLevel, size), "Grid");
    NameBuiltinShaders(game.data);
    switch (device) {
    case Device::Null: return PlayForFigure(game, {"-batchmode"});
    case Device::OpenGL: return PlayForFigure(game, {"-force-opengl"});
    case Device::Direct3D: game.InstallDirect3D(); return PlayForFigure(game, {});
    }
    return std::nullopt;
}

Figure PlayGridInBatchMode(GridSize size)
{
    const PrivateHome home;
    return PlayGrid(home, size, Device::Null);
}

Figure PlayGridOnDesktop(GridSize size, Device device)
{
    const VirtualDesktop desktop;
    return PlayGrid(desktop, size, device);
}

constexpr GridSize kScaledCrowd{316, 316};
constexpr GridSize kDrawn{50, 40};

} // namespace

Figure MeasureCrowd()
{
    return PlayGridInBatchMode(kCrowd);
}

Figure MeasureDrawing()
{
    return PlayGridOnDesktop(kDrawn, Device::OpenGL);
}

Figure MeasureDrawingThroughDirect3D()
{
    return PlayGridOnDesktop(kDrawn, Device::Direct3D);
}

Figure MeasureScaling()
{
    const Figure crowd = MeasureCrowd();
    const Figure scaled = crowd ? PlayGridInBatchMode(kScaledCrowd) : std::nullopt;
    if (!scaled)
        return std::nullopt;
    return (*scaled / kScaledCrowd.GetCubeCount()) / (*crowd / kCrowd.GetCubeCount());
}

} // namespace Vorna
