#pragma once

#include "Platform/Desktop/KeyCode.h"

#include <chrono>
#include <optional>
#include <string>
#include <variant>

// The one queue through which the window, the input devices, the tray icon, other instances and signals reach the
// player. It works without a desktop.

namespace Vorna {

/// The window's close box, the tray icon's Exit, or a signal to terminate. The player may refuse.
struct CloseRequest {};
/// A second instance has handed over to this one, whose window should come to the front.
struct ActivationRequest {};
/// Alt+Enter, once for each press.
struct FullScreenToggleRequest {};
/// Part of the window has lost its picture.
struct RepaintRequest {};

/// The window gained or lost the keyboard. The same state may be reported twice in a row.
struct FocusEvent {
    bool focused = false;
};

/// A key or a mouse button. Never `KeyCode::None`.
struct KeyEvent {
    KeyCode key;
    bool down = false;
};

/// Typed text in UTF-8. Its only control characters are backspace, carriage return and, for Ctrl+Enter, line feed.
struct TextEvent {
    std::string text;
};

/// In pixels, with y growing downwards.
struct MouseMotionEvent {
    int32_t deltaX = 0;
    int32_t deltaY = 0;
};

struct MouseWheelEvent {
    int32_t notches = 0; ///< Positive away from the user.
};

/// From a joystick of `Joystick::OpenAll`, with or without the focus.
struct JoystickButtonEvent {
    int32_t joystick = 0; ///< Its number, from 1; it may exceed `kMaxJoysticks`.
    int32_t button = 0;   ///< Below `kJoystickButtonCount`.
    bool down = false;
};

using DesktopEvent = std::variant<CloseRequest, ActivationRequest, FullScreenToggleRequest, RepaintRequest, FocusEvent,
                                  KeyEvent, TextEvent, MouseMotionEvent, MouseWheelEvent, JoystickButtonEvent>;

/// The next event, if there is one. Never waits.
std::optional<DesktopEvent> PollEvent();

/// Sleeps until there may be an event, or at most for the time given. Joysticks do not end the wait.
void WaitForEvent(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

/// Ends the present wait, or else the next one. For any thread, and for signal handlers.
void WakeEventLoop();

void PostEvent(DesktopEvent event);
/// Of the events that have happened and are not yet polled, drops those that match.
void DiscardEvents(bool (*matches)(const DesktopEvent&));

/// From now on SIGTERM and SIGINT become a `CloseRequest`.
void CatchTerminationSignals();

} // namespace Vorna
