#include "Benchmarks/PlayedFigure.h"
#include "BuiltinResources/BuiltinResources.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Math/Quaternion.h"

// The terrain games: one tile made by the flight script at its start, a sun, and a camera that the script flies round
// a loop above the ground. The figure is the median time of a frame of the real player, as the script writes it.

namespace Vorna {
namespace {

enum class Device { Null, OpenGL };

Figure PlayTerrain(const PrivateHome& home, Device device, bool editing, bool forest = false)
{
    TestGame game(home);
    // Frames are timed as fast as they go, not as the screen refreshes.
    game.data.GetManager(ClassID::QualitySettings).Set("Good.syncToVBL", false);
    game.GetSettings().Set("runInBackground", true);
    const std::optional<GameScripts> scripts = CompileScript(game, "TerrainFlight.cs");
    if (!scripts)
        return std::nullopt;

    game.firstLevel.AddGameObject("Sun", {.rotation = EulerToQuaternion({0.8f, 0.6f, 0})})
        .AddComponent(ClassID::Light)
        .Set("m_Type", static_cast<int32_t>(LightType::Directional));
    const StoredGameObject camera = game.firstLevel.AddGameObject("Camera");
    camera.AddComponent(ClassID::Camera).Set("far clip plane", 1000);
    scripts->AddBehaviour(camera, "TerrainFlight").fields.AddField({"editing", editing}).AddField({"forest", forest});
    NameBuiltinShaders(game.data);
    return PlayForFigure(game, {device == Device::Null ? "-batchmode" : "-force-opengl"});
}

} // namespace

Figure MeasureTerrain()
{
    const PrivateHome home;
    return PlayTerrain(home, Device::Null, false);
}

Figure MeasureTerrainDrawing()
{
    const VirtualDesktop desktop;
    return PlayTerrain(desktop, Device::OpenGL, false);
}

Figure MeasureTerrainEditing()
{
    const PrivateHome home;
    return PlayTerrain(home, Device::Null, true);
}

Figure MeasureForest()
{
    const PrivateHome home;
    return PlayTerrain(home, Device::Null, false, true);
}

Figure MeasureForestDrawing()
{
    const VirtualDesktop desktop;
    return PlayTerrain(desktop, Device::OpenGL, false, true);
}

} // namespace Vorna
