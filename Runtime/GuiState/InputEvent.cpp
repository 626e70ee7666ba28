/*
 * Gives `InputEvent` deep copies: each event holds its own array of the command name, made by
 * `DuplicateCommandName` and released by assignment or the destructor.
 */
#include "Runtime/GuiState/InputEvent.h"

#include <cstring>
#include <utility>

namespace Vorna {

char* DuplicateCommandName(const char* text)
{
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// The member initialisers run first, so the assignment finds a null `commandName` to delete.
InputEvent::InputEvent(const InputEvent& other)
{
    *this = other;
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    // The copy is made before the old array goes and before any field changes, so a failed
    // allocation leaves the event as it was.
    delete[] std::exchange(commandName, DuplicateCommandName(other.commandName));
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    reserved = other.reserved;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    reservedInt = other.reservedInt;
    character = other.character;
    keyCode = other.keyCode;
    return *this;
}

InputEvent::~InputEvent()
{
    delete[] commandName;
}

bool InputEvent::IsMouse() const
{
    return type == InputEventType::MouseDown || type == InputEventType::MouseUp || type == InputEventType::MouseMove ||
           type == InputEventType::MouseDrag || type == InputEventType::ScrollWheel;
}

} // namespace Vorna
