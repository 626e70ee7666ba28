#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The state of the running game, and what scripts ask of it. The player acts on the requests. Main thread only.

namespace Vorna {

/// The executable's name with "_Data", or else "Data" beside it, whichever holds the first scene. Empty when neither
/// does. Looked for once.
const std::string& GetDataFolder();

/// Frames per second. Below 1, as at the start, there is no limit.
int32_t GetTargetFrameRate();
void SetTargetFrameRate(int32_t rate);

/// Whether the game goes on while its window is not the active one.
bool ShouldRunInBackground();

/// No frames run while this holds.
bool IsPlayerPaused();
/// Only the flag; `SetPlayerPause` tells everyone.
void SetPlayerPausedFlag(bool paused);

/// The picture is taken at the end of the frame; a later request in the same frame wins. A relative name counts from
/// the data folder.
void QueueScreenshot(std::string_view fileName);
/// Empty when none is wanted.
std::string TakeQueuedScreenshotName();

} // namespace Vorna
