#pragma once

#include "Runtime/Math/Vector2.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vorna {

enum class InputEventType : int32_t {
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    Ignore = 11,
    Used = 12,
};

/// Bits of `InputEvent::modifiers`. Bit 4 is never set by the player.
enum InputModifier : int32_t {
    kModifierShift = 1,
    kModifierControl = 2,
    kModifierAlt = 4,
    kModifierCommand = 8,
    kModifierCapsLock = 0x20,
    kModifierFunctionKey = 0x40,
};

/// One GUI event: a mouse button, a move or drag, a key or a typed character, the wheel, or the frame's layout and
/// repaint. The managed `Event` holds this very record right after its object header, so the fields, their order and
/// their sizes are shared with the engine's assembly. The event owns its command name, an array-new copy.
struct InputEvent {
    InputEventType type = InputEventType::Ignore;
    Vector2f mousePosition; ///< In GUI pixels from the top left corner, y growing downwards.
    Vector2f delta;         ///< Movement since the previous mouse event, or the wheel's in lines (3 a notch).
    /// Carried along for the managed side, which gives them their meaning; events from the window hold ones in the
    /// sixth and twelfth.
    std::array<float, 12> reserved{};
    int32_t button = 0; ///< 0 left, 1 right, 2 middle; a drag adds 2 for the middle button.
    int32_t modifiers = 0;
    float pressure = 0;     ///< 1 for mouse events.
    int32_t clickCount = 0; ///< 2 for the second click of a double click.
    int32_t reservedInt = 0;
    uint16_t character = 0; ///< A UTF-16 code unit; carriage return is stored as line feed.
    int16_t keyCode = 0;    ///< A `KeyCode`, 0 when none.
    char* commandName = nullptr;

    InputEvent() = default;
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    bool IsMouse() const;
};

// The managed Event declares these offsets field by field.
static_assert(offsetof(InputEvent, reserved) == 20 && offsetof(InputEvent, button) == 68);
static_assert(offsetof(InputEvent, character) == 88 && offsetof(InputEvent, keyCode) == 90);
static_assert(sizeof(void*) != 8 || (offsetof(InputEvent, commandName) == 96 && sizeof(InputEvent) == 104));

/// A new array copy of the text with its zero, or null for null.
char* DuplicateCommandName(const char* text);

} // namespace Vorna
