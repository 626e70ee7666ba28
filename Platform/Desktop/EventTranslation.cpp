/*
 * Turns one SDL event into the player's own events, as many as it stands for, and posts them to
 * the queue. `PostTranslatedEvent` picks a handler by type, and an event that no handler knows is
 * dropped. One key press can yield two events: Ctrl+Enter gives a `KeyEvent` and then a
 * `TextEvent` with a line feed. Nothing is remembered between calls.
 */
#include "Platform/Desktop/EventTranslation.h"

#include "Platform/Desktop/Events.h"
#include "Platform/Desktop/Joystick.h"
#include "Platform/Desktop/KeyMapping.h"

#include <SDL.h>

namespace Vorna {
namespace {

void PostWindowEvent(const SDL_WindowEvent& event)
{
    // Moves, resizes and other window events match no case and post nothing.
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: return PostEvent(CloseRequest{});
    case SDL_WINDOWEVENT_EXPOSED: return PostEvent(RepaintRequest{});
    case SDL_WINDOWEVENT_FOCUS_GAINED: return PostEvent(FocusEvent{true});
    case SDL_WINDOWEVENT_FOCUS_LOST: return PostEvent(FocusEvent{false});
    }
}

KeyModifiers GetModifiers(uint16_t mod)
{
    // SDL's caps-lock modifier is the lock; the key itself is asked for.
    const uint8_t* keys = SDL_GetKeyboardState(nullptr);
    // The other four come from the mask passed in, but caps lock is read from the keyboard as it
    // stands at translation.
    return {.shift = (mod & KMOD_SHIFT) != 0,
            .control = (mod & KMOD_CTRL) != 0,
            .alt = (mod & KMOD_ALT) != 0,
            .command = (mod & KMOD_GUI) != 0,
            .capsLock = keys && keys[SDL_SCANCODE_CAPSLOCK] != 0};
}

KeyModifiers GetModifiers()
{
    // For SDL's mouse and text events, which carry no modifiers of their own.
    return GetModifiers(static_cast<uint16_t>(SDL_GetModState()));
}

void PostKeyboardEvent(const SDL_KeyboardEvent& event)
{
    const KeyCode key = KeyFromSdl(event.keysym.sym, event.keysym.scancode);
    const bool down = event.state == SDL_PRESSED;
    const bool isEnter = key == KeyCode::Return || key == KeyCode::KeypadEnter;
    const bool withAlt = event.keysym.mod & KMOD_ALT;
    const bool withControl = event.keysym.mod & KMOD_CTRL;
    const KeyModifiers modifiers = GetModifiers(event.keysym.mod);

    // The request replaces the `KeyEvent` of this press. Repeats while the keys are held, and the
    // release, go on below as ordinary key events.
    if (down && isEnter && withAlt && !withControl && !event.repeat)
        return PostEvent(FullScreenToggleRequest{});
    if (key != KeyCode::None)
        PostEvent(KeyEvent{key, down, modifiers});

    // SDL's text input leaves these out.
    if (down && !withAlt && key == KeyCode::Backspace)
        PostEvent(TextEvent{"\b", modifiers});
    if (down && !withAlt && !withControl && key == KeyCode::Tab)
        PostEvent(TextEvent{"\t", modifiers});
    // Unlike Tab, Enter types something with Ctrl held as well.
    if (down && !withAlt && isEnter)
        PostEvent(TextEvent{withControl ? "\n" : "\r", modifiers});
}

void PostText(const SDL_TextInputEvent& event)
{
    std::string text = event.text;
    // The byte must be unsigned: those of a multi-byte UTF-8 character are 0x80 or more, and as
    // negative numbers they would be erased too.
    std::erase_if(text, [](unsigned char byte) { return byte < ' '; });
    if (!text.empty())
        PostEvent(TextEvent{std::move(text), GetModifiers()});
}

void PostMouseButton(const SDL_MouseButtonEvent& event)
{
    const KeyCode key = KeyFromMouseButton(event.button);
    if (key != KeyCode::None)
        PostEvent(KeyEvent{key, event.state == SDL_PRESSED, GetModifiers(), {event.x, event.y}, event.clicks});
}

void PostMotion(const SDL_MouseMotionEvent& event)
{
    // SDL numbers its button bits differently, so each is carried over by itself.
    uint32_t buttons = 0;
    if (event.state & SDL_BUTTON_LMASK)
        buttons |= kLeftButtonBit;
    if (event.state & SDL_BUTTON_MMASK)
        buttons |= kMiddleButtonBit;
    if (event.state & SDL_BUTTON_RMASK)
        buttons |= kRightButtonBit;
    PostEvent(MouseMotionEvent{event.xrel, event.yrel, {event.x, event.y}, buttons, GetModifiers()});
}

void PostWheel(const SDL_MouseWheelEvent& event)
{
    // With flipped scrolling SDL reports the opposite sign. This undoes it: a `y` of 1 becomes -1.
    const int32_t sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    if (event.x == 0 && event.y == 0)
        return;
    int32_t x = 0;
    int32_t y = 0;
    // The pointer's place is asked for now, so it may be slightly later than the turn of the
    // wheel.
    SDL_GetMouseState(&x, &y);
    PostEvent(MouseWheelEvent{event.y * sign, event.x * sign, {x, y}, GetModifiers()});
}

void PostJoystickButton(const SDL_JoyButtonEvent& event)
{
    // 0 means that the last `Joystick::OpenAll` did not open this device, and its buttons are
    // ignored.
    const int32_t joystick = Joystick::GetNumberOfInstance(event.which);
    if (joystick != 0 && event.button < kJoystickButtonCount)
        PostEvent(JoystickButtonEvent{joystick, event.button, event.state == SDL_PRESSED});
}

} // namespace

void PostTranslatedEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT: return PostWindowEvent(event.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP: return PostKeyboardEvent(event.key);
    case SDL_TEXTINPUT: return PostText(event.text);
    case SDL_MOUSEMOTION: return PostMotion(event.motion);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return PostMouseButton(event.button);
    case SDL_MOUSEWHEEL: return PostWheel(event.wheel);
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: return PostJoystickButton(event.jbutton);
    }
}

} // namespace Vorna
