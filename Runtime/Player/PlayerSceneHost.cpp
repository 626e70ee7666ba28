/*
 * Turns the steps of a scene change into calls on the graphics, text, physics, script and settings
 * subsystems. The class keeps no state of its own, so what a step does depends on the managers it
 * finds at that moment, and the caller must supply the order.
 */
#include "Runtime/Player/PlayerSceneHost.h"

#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Gui/TextRendering.h"
#include "Runtime/Input/InputDevices.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Persistence/ScriptHeap.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"

namespace Vorna {

void PlayerSceneHost::WillCleanUpScene()
{
    FlushAllCullers();
}

void PlayerSceneHost::WillLoadScene()
{
    SetGrabPassUsed(false);
}

void PlayerSceneHost::ResetInputAxes()
{
    GetInputDevices().ResetInputAxes();
}

void PlayerSceneHost::DidUnloadOldAssets()
{
    RenderTexture::ReleaseAll();
    TextRendering::ClearCache();
    GetGfxDevice().InvalidateState();
    // A player without a script heap skips the collection, and the steps after it still run.
    if (ScriptHeap* scripts = GetScriptHeap())
        scripts->CollectGarbage();
    ParticleEmitter::UpdateAllParticleSystems();
    Renderer::UpdateAllRenderers();
}

void PlayerSceneHost::WillRunLoadCalls()
{
    // The physics manager is looked up afresh and may be absent, in which case loading goes on
    // without it.
    if (PhysicsManager* physics = FindManager<PhysicsManager>())
        physics->OnAfterLoad(LoadMode::Default);
}

void PlayerSceneHost::DidLoadScene()
{
    GetQualitySettings().ApplySettings();
}

void PlayerSceneHost::DidCleanUpScene()
{
    if (PhysicsManager* physics = FindManager<PhysicsManager>())
        physics->RecreateSceneIfEmpty();
}

void PlayerSceneHost::IntegrateAsyncLevelLoad(int32_t levelIndex, std::string_view path)
{
    PlayerIntegrateAsyncLevelLoad(levelIndex, path);
}

} // namespace Vorna
