/*
 * Opens the attached joysticks through SDL and reads their axes, hats and buttons. `OpenAll` also
 * notes their instance ids, and a place in that list gives the number by which
 * `GetNumberOfInstance` ties SDL's events to a joystick. Copies of a `Joystick` share one
 * `Device`, which is closed with the last of them. Each `Device` keeps SDL's joystick support
 * running for itself.
 */
#include "Platform/Desktop/Joystick.h"

#include "Platform/Desktop/KeyCode.h"
#include "Runtime/Utilities/Log.h"

#include <SDL.h>
#include <algorithm>
#include <numbers>

namespace Vorna {
namespace {

constexpr size_t kMaxOpenJoysticks = 31;
constexpr int kMaxAxes = 8;
constexpr int kMaxHats = 4;

/// The instance ids of the joysticks last opened, in order.
std::vector<SDL_JoystickID> gInstances;

/// One component of the unit vector along which a hat points.
float GetHatAxis(Uint8 hat, bool vertical)
{
    // Each `!!` makes a bit 0 or 1, so the result is -1, 0 or 1.
    const int right = !!(hat & SDL_HAT_RIGHT) - !!(hat & SDL_HAT_LEFT);
    const int up = !!(hat & SDL_HAT_UP) - !!(hat & SDL_HAT_DOWN);
    // A diagonal has two components of about 0.707, which keeps its length at 1.
    const float scale = right != 0 && up != 0 ? std::numbers::sqrt2_v<float> / 2 : 1;
    return static_cast<float>(vertical ? up : right) * scale;
}

/// SDL counts the users of its joystick support, and runs it while there are any.
class JoystickSupport {
public:
    JoystickSupport()
    {
        // Leaves SIGINT and SIGTERM to the player. Hints like this must be set before SDL starts.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The dialogs need joysticks too, and SDL does not know when one of those has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        m_Running = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }
    JoystickSupport(const JoystickSupport&) = delete;

    ~JoystickSupport()
    {
        // After a failed start there is no use to give back, and quitting would take away another
        // holder's.
        if (m_Running)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    bool IsRunning() const { return m_Running; }

private:
    bool m_Running;
};

} // namespace

struct Joystick::Device {
    explicit Device(SDL_Joystick* opened)
        : handle(opened),
          axisCount(std::clamp(SDL_JoystickNumAxes(opened), 0, kMaxAxes)),
          hatCount(std::clamp(SDL_JoystickNumHats(opened), 0, kMaxHats))
    {
    }
    // This body runs before the members are destroyed, so the joystick is closed while `support`
    // still holds SDL's.
    ~Device() { SDL_JoystickClose(handle); }

    JoystickSupport support;
    SDL_Joystick* handle;
    int32_t axisCount;
    int32_t hatCount;
};

std::vector<Joystick> Joystick::OpenAll()
{
    // Covers the search itself. If no joystick opens, support ends again on return.
    const JoystickSupport support;
    if (!support.IsRunning()) {
        PrintToConsole("Input: %s: %s\n", "Joystick::OpenAll", SDL_GetError());
        return {};
    }

    std::vector<Joystick> joysticks;
    // Numbering starts afresh at each call, even if joysticks from an earlier one are still held.
    gInstances.clear();
    for (int i = 0; i < SDL_NumJoysticks() && joysticks.size() < kMaxOpenJoysticks; ++i) {
        if (SDL_Joystick* handle = SDL_JoystickOpen(i)) {
            joysticks.push_back(Joystick(std::make_shared<Device>(handle)));
            // Added together with the joystick, so both lists keep the same order. A device that
            // fails to open takes no number.
            gInstances.push_back(SDL_JoystickInstanceID(handle));
        } else {
            PrintToConsole("Input: %s: %s\n", "Joystick::Open", SDL_GetError());
        }
    }
    return joysticks;
}

std::string Joystick::GetName() const
{
    const char* name = SDL_JoystickName(m_Device->handle);
    return name ? name : "";
}

int32_t Joystick::GetAxisCount() const
{
    return m_Device->axisCount + 2 * m_Device->hatCount;
}

float Joystick::GetAxis(int32_t axis) const
{
    // Hat axes follow the device's own. With 6 of those, axis 9 gives 3 here: hat 1, vertical.
    if (const int32_t hatAxis = axis - m_Device->axisCount; hatAxis >= 0)
        return GetHatAxis(SDL_JoystickGetHat(m_Device->handle, hatAxis / 2), hatAxis % 2 != 0);
    // SDL's range is -32768 to 32767, so the lowest value would fall just below -1.
    return std::max(-1.0f, SDL_JoystickGetAxis(m_Device->handle, axis) / float{SDL_JOYSTICK_AXIS_MAX});
}

int32_t Joystick::GetButtonCount() const
{
    return std::clamp(SDL_JoystickNumButtons(m_Device->handle), 0, kJoystickButtonCount);
}

bool Joystick::IsButtonDown(int32_t button) const
{
    return SDL_JoystickGetButton(m_Device->handle, button) != 0;
}

int32_t Joystick::GetNumberOfInstance(int32_t instanceId)
{
    const auto found = std::ranges::find(gInstances, instanceId);
    // Places count from 0 and joysticks from 1, which leaves 0 for an unknown id.
    return found != gInstances.end() ? static_cast<int32_t>(found - gInstances.begin()) + 1 : 0;
}

} // namespace Vorna
