#pragma once

#include <cstdint>
#include <string_view>

// Carries out changes of level. What scripts have asked to keep sleeps through the change, and wakes in the new level.

namespace Vorna {

/// Starts the game's time. No object is told of this level.
void PlayerLoadFirstLevel();

/// Does nothing unless a level has been requested.
void PerformPendingLevelLoad();

/// For a level that the loader thread has read.
void PlayerIntegrateAsyncLevelLoad(int32_t index, std::string_view path);

/// Tells the log, once for each level that was loaded in its place, that a frame of it has been drawn and presented:
/// "Presented the first frame of NAME". Until then a new window may show nothing of the game.
void NoteFramePresented();

} // namespace Vorna
