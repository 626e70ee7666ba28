#include "Platform/Desktop/EventTranslation.h"

#include "Platform/Desktop/Events.h"
#include "Platform/Desktop/Joystick.h"
#include "Platform/Desktop/KeyMapping.h"

#include <SDL.h>

namespace Vorna {
namespace {

void PostWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: return PostEvent(CloseRequest{});
    case SDL_WINDOWEVENT_EXPOSED: return PostEvent(RepaintRequest{});
    case SDL_WINDOWEVENT_FOCUS_GAINED: return PostEvent(FocusEvent{true});
    case SDL_WINDOWEVENT_FOCUS_LOST: return PostEvent(FocusEvent{false});
    }
}

void PostKey(KeyCode key, bool down)
{
    if (key != KeyCode::None)
        PostEvent(KeyEvent{key, down});
}

void PostKeyboardEvent(const SDL_KeyboardEvent& event)
{
    const KeyCode key = KeyFromSdl(event.keysym.sym, event.keysym.scancode);
    const bool down = event.state == SDL_PRESSED;
    const bool isEnter = key == KeyCode::Return || key == KeyCode::KeypadEnter;
    const bool withAlt = event.keysym.mod & KMOD_ALT;
    const bool withControl = event.keysym.mod & KMOD_CTRL;

    if (down && isEnter && withAlt && !withControl && !event.repeat)
        return PostEvent(FullScreenToggleRequest{});
    PostKey(key, down);

    // SDL's text input leaves these out.
    if (down && !withAlt && key == KeyCode::Backspace)
        PostEvent(TextEvent{"\b"});
    if (down && !withAlt && isEnter)
        PostEvent(TextEvent{withControl ? "\n" : "\r"});
}

void PostText(const SDL_TextInputEvent& event)
{
    std::string text = event.text;
    std::erase_if(text, [](unsigned char byte) { return byte < ' '; });
    if (!text.empty())
        PostEvent(TextEvent{std::move(text)});
}

void PostWheel(const SDL_MouseWheelEvent& event)
{
    if (event.y != 0)
        PostEvent(MouseWheelEvent{event.y > 0 ? 1 : -1});
}

void PostJoystickButton(const SDL_JoyButtonEvent& event)
{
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
    case SDL_MOUSEMOTION: return PostEvent(MouseMotionEvent{event.motion.xrel, event.motion.yrel});
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return PostKey(KeyFromMouseButton(event.button.button), event.button.state == SDL_PRESSED);
    case SDL_MOUSEWHEEL: return PostWheel(event.wheel);
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: return PostJoystickButton(event.jbutton);
    }
}

} // namespace Vorna
