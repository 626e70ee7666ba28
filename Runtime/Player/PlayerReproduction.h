#pragma once

// The player's side of the reproduction log: its frame hooks, and what the log needs of the player.

namespace Vorna {

/// Starts the log from its instructions, if any, and gives it the player's frame count, screenshot writer and exit.
void StartReproduction();

/// The first frame reports the screen size; later calls do nothing.
void ReproductionReportScreenSize();
/// While recording, holds the heartbeat key down for one frame at most every half second.
void ReproductionHeartbeat();
/// The frame's "Time" block: written while recording, read while playing back.
void ReproductionLogTime();
/// The frame's "Input" and "Events" blocks.
void ReproductionLogInput();
/// After drawing: queues the frame's image when the heartbeat key is down. "f6" switches the heartbeat while
/// recording.
void ReproductionScreenshot();
/// Closes the frame's record. In playback, ends the process with code 0 once the log has run out.
void CheckReproductionEndOfFrame();

/// Whether the frame is drawn and shown: with the reference device during a reproduction, only frames whose
/// heartbeat key is down are.
bool ShouldPresentReproductionFrame();
/// The reference device was asked for on the command line.
void SetReferenceDeviceForced(bool forced);
/// The reference device was asked for on the command line or by the log's instructions.
bool IsReferenceDeviceForced();

/// The frame rate that the message loop keeps to: 20 a second while recording (or playing back at normal speed),
/// 1000 while playing back, else the game's own.
int32_t GetPacingFrameRate();

} // namespace Vorna
