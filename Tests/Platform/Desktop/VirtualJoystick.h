#pragma once

#include <SDL.h>

namespace Vorna {

/// A joystick with 3 axes, 24 buttons and a hat, attached for as long as this lives.
class VirtualJoystick {
public:
    VirtualJoystick()
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        m_Handle = SDL_JoystickOpen(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 3, 24, 1));
    }
    VirtualJoystick(const VirtualJoystick&) = delete;
    ~VirtualJoystick() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }

    void SetAxis(int axis, int16_t position) { SDL_JoystickSetVirtualAxis(m_Handle, axis, position); }
    void SetButton(int button, bool down) { SDL_JoystickSetVirtualButton(m_Handle, button, down); }
    void SetHat(uint8_t directions) { SDL_JoystickSetVirtualHat(m_Handle, 0, directions); }

private:
    SDL_Joystick* m_Handle;
};

} // namespace Vorna
