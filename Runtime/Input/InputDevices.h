#pragma once

#include "Platform/Desktop/Events.h"
#include "Platform/Desktop/Joystick.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <string>
#include <vector>

namespace Vorna {

/// Feeds the input manager from the keyboard, the mouse and the joysticks. Mouse and joysticks count only while they
/// are acquired, which is while the game's window is the active one. Main thread only.
class InputDevices {
public:
    /// Takes the joysticks that are attached now, and acquires.
    void Open();
    void Close() { *this = {}; }

    /// Also picks up the joystick buttons that are held.
    void Acquire();
    /// What is held is forgotten at the next frame.
    void Unacquire();

    void Handle(const KeyEvent& event);
    void Handle(const TextEvent& event);
    void Handle(const MouseMotionEvent& event);
    void Handle(const MouseWheelEvent& event);
    void Handle(const JoystickButtonEvent& event);

    /// Before each frame: hands over the joysticks' positions, and the mouse's movement since the last call.
    void InputProcess(const Vector2f& mousePosition);

    /// A change of screen mode moves the cursor, and that is no movement of the mouse.
    void DiscardMouseMovement();
    /// Forgets the mouse's movement, the keys and the axes.
    void ClearInputState();
    /// Also forgets what mouse and joysticks have reported but nobody has read.
    void ResetInputAxes();

    std::vector<std::string> GetJoystickNames() const;

private:
    void ReadJoystickAxes() const;

    std::vector<Joystick> m_Joysticks;
    Vector3f m_MouseMovement;
    bool m_IsAcquired = false;
    bool m_IsResetRequested = false;
};

InputDevices& GetInputDevices();

} // namespace Vorna
