/*
 * Lets a run of the player be recorded to a log and played back from it, frame by frame. For each
 * frame the time, input and GUI events are written or read in the same order, closed by an
 * EndOfFrame word. A synthetic heartbeat key, recorded with the other input, marks the frames
 * whose image is saved, so a playback saves images at the same frames. The message loop also takes
 * its frame rate from here.
 */
#include "Runtime/Player/PlayerReproduction.h"

#include "Platform/System/Clock.h"
#include "Runtime/Application/Application.h"
#include "Runtime/Application/ScreenManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Export/RandomBindings.h"
#include "Runtime/Gui/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PauseAndQuit.h"
#include "Runtime/Player/PlayerStages.h"
#include "Runtime/Player/Screenshots.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

namespace Vorna {
namespace {

constexpr KeyCode kHeartbeatKey = KeyCode{286};
constexpr KeyCode kHeartbeatToggleKey = KeyCode{287};
constexpr int64_t kHeartbeatInterval = 500;
constexpr int32_t kRecordingFrameRate = 20;
constexpr int32_t kPlaybackFrameRate = 1000;

bool gIsScreenSizeReported = false;
bool gIsHeartbeatEnabled = true;
int64_t gLastHeartbeat = 0;
int32_t gScreenshotCounter = 0;
bool gIsReferenceDeviceForced = false;

bool IsHeartbeatKeyDown()
{
    const InputManager& input = GetInputManager();
    return input.GetKey(kHeartbeatKey);
}

// Whether a script cancels the quit makes no difference here: the player is cleaned up either way.
void EndPlayback()
{
    PlayerSendApplicationQuit();
    PlayerCleanup();
}

} // namespace

void StartReproduction()
{
    SetReproductionHost({.getFrameCount = [] { return GetTimeManager().GetFrameCount(); },
                         .waitForPendingScreenshot = WaitForPendingScreenshot,
                         .endPlayback = EndPlayback,
                         .exitProcess = nullptr});
    // The host is set first, so that the log finds its callbacks in place when it starts.
    InitReproductionLog();
    // A fixed seed gives scripts the same random numbers in the recording and in its playback.
    if (GetReproductionMode() != ReproductionMode::Off)
        SetScriptRandomSeed(0);
}

void ReproductionReportScreenSize()
{
    if (std::exchange(gIsScreenSizeReported, true))
        return;
    SetReproductionScreenSize(GetScreenManager().GetWidth(), GetScreenManager().GetHeight());
}

void ReproductionHeartbeat()
{
    if (!IsRecordingReproduction() || !gIsHeartbeatEnabled)
        return;
    const auto now = static_cast<int64_t>(std::llround(GetTimeSinceStartup() * 1000));
    // With the last beat at 1000 ms, 1500 is not yet a beat but 1501 is. The next interval counts
    // from the beat itself, so a late one is not made up for.
    const bool isBeat = now - gLastHeartbeat > kHeartbeatInterval;
    if (isBeat)
        gLastHeartbeat = now;
    // Written in frames without a beat too, which lets the key go again.
    GetInputManager().SetKeyState(kHeartbeatKey, isBeat);
}

void ReproductionLogTime()
{
    if (std::istream* const in = GetReproductionInStream())
        GetTimeManager().ReadReproduction(*in);
    else if (std::ostream* const out = GetReproductionOutStream())
        GetTimeManager().WriteReproduction(*out);
}

void ReproductionLogInput()
{
    GUIManager* const gui = GetGUIManager();
    if (std::istream* const in = GetReproductionInStream()) {
        GetInputManager().ReadReproduction(*in);
        if (gui)
            gui->ReadEventsFromLog(*in);
    } else if (std::ostream* const out = GetReproductionOutStream()) {
        GetInputManager().WriteReproduction(*out);
        if (gui)
            gui->WriteEventsToLog(*out);
    }
}

void ReproductionScreenshot()
{
    if (AreReproductionScreenshotsDisabled())
        return;
    if (IsRecordingReproduction() && GetInputManager().GetKeyDown(kHeartbeatToggleKey))
        gIsHeartbeatEnabled = !gIsHeartbeatEnabled;
    if (!IsReproductionActive() || !IsHeartbeatKeyDown())
        return;
    char name[32];
    // The precision pads to three digits and does not cut: 7 gives out007.png and 1000 gives
    // out1000.png.
    std::snprintf(name, sizeof name, "out%0.3d.png", gScreenshotCounter++);
    const std::filesystem::path folder = std::filesystem::absolute(GetReproductionOutputFolder());
    QueueScreenshot(JoinPath(JoinPath(folder.generic_string(), "Images"), name));
}

void CheckReproductionEndOfFrame()
{
    if (std::ostream* const out = GetReproductionOutStream()) {
        *out << "EndOfFrame\n";
        // Flushed each frame, so that the log holds the finished frames if the process dies.
        out->flush();
        return;
    }
    std::istream* const in = GetReproductionInStream();
    if (!in)
        return;
    std::string word;
    *in >> word;
    // A log that stops where the frame should end is misplaced too, not a clean end.
    if (word != "EndOfFrame") {
        LogError("Error reading reproduce EndOfFrame tag in Reproduction log. Forwarding to next EndOfFrame.");
        // Stops at the next tag or when the stream fails; in the latter case the check for the end
        // below finishes the playback.
        while (*in >> word && word != "EndOfFrame") {
        }
    }
    // The log ends right after a frame: what follows the last frame is white space at most.
    *in >> std::ws;
    if (in->peek() == std::char_traits<char>::eof())
        EndReproductionPlayback();
}

bool ShouldPresentReproductionFrame()
{
    return !IsReferenceDeviceForced() || !IsReproductionActive() || IsHeartbeatKeyDown();
}

void SetReferenceDeviceForced(bool forced)
{
    gIsReferenceDeviceForced = forced;
}

bool IsReferenceDeviceForced()
{
    return gIsReferenceDeviceForced || (IsReproductionActive() && IsReproductionReferenceDevice());
}

int32_t GetPacingFrameRate()
{
    if (!IsReproductionActive())
        return GetTargetFrameRate();
    if (IsRecordingReproduction() || IsNormalPlaybackSpeed())
        return kRecordingFrameRate;
    // At 1000 a frame's whole share is one millisecond, which GetPacingDelay does not wait for, so
    // playback runs as fast as it can.
    return kPlaybackFrameRate;
}

} // namespace Vorna
