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

/// The modifier keys held when an event happened. Caps lock counts while its key is down, not while it is locked.
struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool command = false;
    bool capsLock = false;

    bool operator==(const KeyModifiers&) const = default;
};

/// Where the pointer was, in the window's pixels from its top left corner.
struct PointerPosition {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const PointerPosition&) const = default;
};

/// A key or a mouse button. Never `KeyCode::None`.
struct KeyEvent {
    KeyCode key;
    bool down = false;
    KeyModifiers modifiers;
    PointerPosition pointer; ///< For a mouse button.
    int32_t clicks = 0;      ///< For a mouse button going down: 1, 2 for a double click, and so on.
};

/// Typed text in UTF-8. Its only control characters are backspace, tab, carriage return and, for Ctrl+Enter, line
/// feed.
struct TextEvent {
    std::string text;
    KeyModifiers modifiers;
};

/// Which mouse buttons are held, as bits.
enum MouseButtonBit : uint32_t { kLeftButtonBit = 1, kMiddleButtonBit = 2, kRightButtonBit = 4 };

/// In pixels, with y growing downwards.
struct MouseMotionEvent {
    int32_t deltaX = 0;
    int32_t deltaY = 0;
    PointerPosition pointer;
    uint32_t buttons = 0; ///< `MouseButtonBit`s.
    KeyModifiers modifiers;
};

struct MouseWheelEvent {
    int32_t notches = 0;           ///< Positive away from the user.
    int32_t horizontalNotches = 0; ///< Positive to the right.
    PointerPosition pointer;
    KeyModifiers modifiers;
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
