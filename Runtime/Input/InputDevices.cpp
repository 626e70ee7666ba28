/*
 * Passes desktop events on to the input manager. Key, button and text events go through at once,
 * whereas mouse movement is summed up here until InputProcess hands it over for the frame and
 * starts again from zero. Joystick axes aren't event driven but polled in InputProcess. The
 * acquired flag gates mouse and joysticks, while the keyboard and typed text always pass.
 */
#include "Runtime/Input/InputDevices.h"

#include "Runtime/Input/InputManager.h"

#include <utility>

namespace Vorna {
namespace {

constexpr float kMouseUnitsPerPixel = 0.5f;

bool IsMouseButton(KeyCode key)
{
    // Relies on the mouse buttons being numbered directly before the joystick buttons in KeyCode.
    return key >= KeyCode::Mouse0 && key < KeyCode::JoystickButton0;
}

bool IsMouseMovement(const DesktopEvent& event)
{
    return std::holds_alternative<MouseMotionEvent>(event) || std::holds_alternative<MouseWheelEvent>(event);
}

bool IsFromMouseOrJoystick(const DesktopEvent& event)
{
    const auto* key = std::get_if<KeyEvent>(&event);
    return IsMouseMovement(event) || std::holds_alternative<JoystickButtonEvent>(event) ||
           (key && IsMouseButton(key->key));
}

} // namespace

void InputDevices::Open()
{
    m_Joysticks = Joystick::OpenAll();
    Acquire();
}

void InputDevices::Acquire()
{
    // Must come first, because the joystick handler called below ignores events while not
    // acquired.
    m_IsAcquired = true;
    // Joysticks are numbered from 1 by their place in m_Joysticks, here and in ReadJoystickAxes.
    for (int32_t number = 1; const Joystick& joystick : m_Joysticks) {
        for (int32_t button = 0; button < joystick.GetButtonCount(); ++button) {
            if (joystick.IsButtonDown(button))
                Handle(JoystickButtonEvent{number, button, true});
        }
        ++number;
    }
}

void InputDevices::Unacquire()
{
    m_IsAcquired = false;
    // Button releases are dropped from now on, so a button held at this moment would stay down for
    // good without the reset.
    m_IsResetRequested = true;
}

void InputDevices::Handle(const KeyEvent& event)
{
    if (m_IsAcquired || !IsMouseButton(event.key))
        GetInputManager().SetKeyState(event.key, event.down);
}

void InputDevices::Handle(const TextEvent& event)
{
    // Tab is typed for the GUI's focus alone.
    std::string text = event.text;
    std::erase(text, '\t');
    GetInputManager().AppendInputString(text);
}

void InputDevices::Handle(const MouseMotionEvent& event)
{
    if (!m_IsAcquired)
        return;
    m_MouseMovement.x += static_cast<float>(event.deltaX) * kMouseUnitsPerPixel;
    // Subtracted, so that y grows against the event's direction: a deltaY of 4 gives -2.
    m_MouseMovement.y -= static_cast<float>(event.deltaY) * kMouseUnitsPerPixel;
}

void InputDevices::Handle(const MouseWheelEvent& event)
{
    if (m_IsAcquired)
        m_MouseMovement.z += static_cast<float>(event.notches);
}

void InputDevices::Handle(const JoystickButtonEvent& event)
{
    if (!m_IsAcquired)
        return;
    // Recorded twice, so that a binding can ask for one particular joystick or for any of them.
    for (const int32_t joystick : {event.joystick, kAnyJoystick})
        GetInputManager().SetKeyState(JoystickButtonKey(joystick, event.button), event.down);
}

void InputDevices::InputProcess(const Vector2f& mousePosition)
{
    // The reset runs before the new state is set, as it would wipe it otherwise, and exchanging
    // the flag makes it run once per request.
    if (std::exchange(m_IsResetRequested, false))
        ResetInputAxes();
    GetInputManager().SetMousePosition(mousePosition);
    // Taking the sum also clears it, so no movement counts in two frames.
    GetInputManager().SetMouseDelta(std::exchange(m_MouseMovement, {}));
    if (m_IsAcquired)
        ReadJoystickAxes();
}

void InputDevices::ReadJoystickAxes() const
{
    for (int32_t number = 1; const Joystick& joystick : m_Joysticks) {
        for (int32_t axis = 0; axis < joystick.GetAxisCount(); ++axis)
            GetInputManager().SetJoystickPosition(number, axis, joystick.GetAxis(axis));
        ++number;
    }
}

void InputDevices::DiscardMouseMovement()
{
    // Movement can be waiting in two places, as unread events and in the sum, and both have to go.
    DiscardEvents(IsMouseMovement);
    m_MouseMovement = {};
}

void InputDevices::ClearInputState()
{
    m_MouseMovement = {};
    // The manager may be absent here, in which case only the mouse's movement is cleared.
    if (InputManager* input = FindManager<InputManager>())
        input->ResetInputAxes();
}

void InputDevices::ResetInputAxes()
{
    // Keyboard and text events stay queued; only those of the mouse and the joysticks are dropped.
    DiscardEvents(IsFromMouseOrJoystick);
    ClearInputState();
}

std::vector<std::string> InputDevices::GetJoystickNames() const
{
    std::vector<std::string> names;
    // The name at index 0 belongs to joystick number 1.
    for (const Joystick& joystick : m_Joysticks)
        names.push_back(joystick.GetName());
    return names;
}

InputDevices& GetInputDevices()
{
    static InputDevices devices;
    return devices;
}

} // namespace Vorna
