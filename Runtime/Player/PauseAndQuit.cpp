/*
 * Switches the player between playing and paused, and asks the game whether it may end. Both work
 * on the player's paused flag and message the game objects after setting it, so scripts that ask
 * already see the new state. A quit is put to the scripts through the input manager's quit flag,
 * which they may clear.
 */
#include "Runtime/Player/PauseAndQuit.h"

#include "Runtime/Application/Application.h"
#include "Runtime/Application/ScreenManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Input/InputDevices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Movie/VideoTexture.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"

namespace Vorna {
namespace {

void ReleaseCursor()
{
    GetScreenManager().SetCursorInsideWindow(false);
    GetScreenManager().SetAllowCursorLock(false);
}

} // namespace

void SetPlayerPause(bool paused)
{
    if (paused == IsPlayerPaused())
        return;
    GetTimeManager().UseFixedDeltaNextFrame();
    if (paused)
        ReleaseCursor();
    else
        GetInputDevices().ClearInputState();
    SetPlayerPausedFlag(paused);
    GetAudioManager()->SetPause(paused);
    SendMessageToAllGameObjects(MessageID::OnApplicationPause, paused);
}

bool PlayerSendApplicationQuit()
{
    const bool wasPaused = IsPlayerPaused();
    // Sets the flag directly rather than through SetPlayerPause, so no OnApplicationPause goes
    // out; the earlier value comes back if the quit is cancelled.
    SetPlayerPausedFlag(true);
    GetInputManager().SetShouldQuit(true);
    VideoTexture::StopAll();
    SendMessageToAllGameObjects(MessageID::OnApplicationQuit);

    if (!GetInputManager().GetShouldQuit()) {
        SetPlayerPausedFlag(wasPaused);
        return false;
    }
    // Only a quit that stands closes the connections: a cancelled one plays on connected.
    GetNetworkManager().NetworkOnApplicationQuit();
    GetMasterServerInterface().Reset();
    GetScreenManager().ShowCursor(true);
    ReleaseCursor();
    return true;
}

} // namespace Vorna
