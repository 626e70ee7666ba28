#include "Runtime/Player/PlayerSceneHost.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Persistence/ScriptHeap.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"

namespace Vorna {

void PlayerSceneHost::WillLoadScene()
{
    SetGrabPassUsed(false);
}

void PlayerSceneHost::ResetInputAxes()
{
    GetInputManager().ResetInputAxes();
}

void PlayerSceneHost::DidUnloadOldAssets()
{
    RenderTexture::ReleaseAll();
    GetGfxDevice().InvalidateState();
    if (ScriptHeap* scripts = GetScriptHeap())
        scripts->CollectGarbage();
}

void PlayerSceneHost::DidLoadScene()
{
    GetQualitySettings().ApplySettings();
}

} // namespace Vorna
