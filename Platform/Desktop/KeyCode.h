#pragma once

#include <cstdint>

namespace Vorna {

/// A keyboard key, mouse button or joystick button. Scripts see these numbers, so they never change.
/// A key that types an ASCII character has that character's code, a letter that of its lower case.
enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Delete = 127,
    World0 = 160,
    World95 = 255,

    Keypad0 = 256,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    KeypadEnter,
    KeypadEquals,

    UpArrow = 273,
    DownArrow,
    RightArrow,
    LeftArrow,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,

    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    F13,
    F14,
    F15,

    NumLock = 300,
    CapsLock,
    ScrollLock,
    RightShift,
    LeftShift,
    RightControl,
    LeftControl,
    RightAlt,
    LeftAlt,
    RightCommand,
    LeftCommand,
    LeftSuper,
    RightSuper,
    AltGr,
    Compose,
    Help,
    PrintScreen,
    SysReq,
    Break,
    Menu,
    Power,
    Euro,
    Undo,

    Mouse0 = 323,
    JoystickButton0 = 330,
};

inline constexpr int32_t kMouseButtonCount = 7;
inline constexpr int32_t kJoystickButtonCount = 20;
/// Joysticks are numbered from 1 to `kMaxJoysticks`; this number stands for all of them at once.
inline constexpr int32_t kAnyJoystick = 0;
inline constexpr int32_t kMaxJoysticks = 9;
inline constexpr int32_t kKeyCodeCount = 530;

/// The key that lies `offset` places after `first`, as in `KeyAfter(KeyCode::F1, 4)`.
constexpr KeyCode KeyAfter(KeyCode first, int32_t offset)
{
    return static_cast<KeyCode>(static_cast<int32_t>(first) + offset);
}

constexpr KeyCode CharacterKey(char lowerCaseCharacter)
{
    return static_cast<KeyCode>(lowerCaseCharacter);
}

/// `None` for a button that has no code.
constexpr KeyCode MouseButtonKey(int32_t button)
{
    return button >= 0 && button < kMouseButtonCount ? KeyAfter(KeyCode::Mouse0, button) : KeyCode::None;
}

/// `None` for a joystick or button that has no code.
constexpr KeyCode JoystickButtonKey(int32_t joystick, int32_t button)
{
    if (joystick < 0 || joystick > kMaxJoysticks || button < 0 || button >= kJoystickButtonCount)
        return KeyCode::None;
    return KeyAfter(KeyCode::JoystickButton0, joystick * kJoystickButtonCount + button);
}

static_assert(KeyAfter(KeyCode::Undo, 1) == KeyCode::Mouse0);
static_assert(JoystickButtonKey(kMaxJoysticks, kJoystickButtonCount - 1) == KeyCode{kKeyCodeCount - 1});

} // namespace Vorna
