#pragma once

#include "Platform/Desktop/Events.h"
#include "Runtime/GuiState/InputEvent.h"

#include <vector>

namespace Vorna {

/// Turns the window's events into GUI events. Keys go by the key codes of the virtual-key table, so a key that the
/// table lacks gives an event to ignore; a double click counts 2; typed text gives one key-down for each UTF-16 code
/// unit. Positions are the pointer's own, in pixels from the top left; a move reports the distance from the previous
/// mouse event, and a move that goes nowhere is ignored.
class GUIEventTranslator {
public:
    /// Appends one event, or for typed text one per code unit, or for the wheel one per axis turned. Events of other
    /// kinds give nothing.
    void Translate(const DesktopEvent& event, std::vector<InputEvent>& events);

private:
    void Translate(const KeyEvent& event, std::vector<InputEvent>& events);
    void Translate(const TextEvent& event, std::vector<InputEvent>& events);
    void Translate(const MouseMotionEvent& event, std::vector<InputEvent>& events);
    void Translate(const MouseWheelEvent& event, std::vector<InputEvent>& events);
    void PlaceMouseEvent(InputEvent& event, PointerPosition pointer, bool measuresMovement);

    Vector2f m_PreviousPosition;
};

/// The virtual key that a Windows window would hear for the key, 0 for none.
int32_t KeyToVirtualKey(KeyCode key);

} // namespace Vorna
