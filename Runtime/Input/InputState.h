#pragma once

#include "Platform/Desktop/KeyCode.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <array>
#include <bitset>
#include <string>
#include <string_view>

namespace Vorna {

inline constexpr int32_t kJoystickAxisCount = 20;

/// What the keyboard, the mouse and the joysticks did during this frame. The player shell writes it before the frame
/// starts. `KeyCode::None` and numbers that are no key code are never held. Main thread only.
class InputState {
public:
    using KeySet = std::bitset<kKeyCodeCount>;

    /// Reporting the state that a key already has marks nothing.
    void SetKeyState(KeyCode key, bool down);
    /// A key pressed and released within one frame counts as held for that frame.
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool GetMouseButton(int32_t button) const { return GetKey(MouseButtonKey(button)); }
    bool GetMouseButtonDown(int32_t button) const { return GetKeyDown(MouseButtonKey(button)); }
    bool GetMouseButtonUp(int32_t button) const { return GetKeyUp(MouseButtonKey(button)); }
    bool GetAnyKey() const;
    bool GetAnyKeyThisFrame() const;

    /// From -1 to 1; 0 for a joystick or axis that does not exist.
    float GetJoystickPosition(int32_t joystick, int32_t axis) const;
    /// Also moves that axis of `kAnyJoystick`, even for a joystick past the last.
    void SetJoystickPosition(int32_t joystick, int32_t axis, float position);

    /// In window pixels from the bottom-left corner.
    Vector3f GetMousePosition() const { return {m_MousePos.x, m_MousePos.y, 0}; }
    void SetMousePosition(const Vector2f& position) { m_MousePos = position; }
    /// The scroll wheel is `z`.
    const Vector3f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetWindowShakeDelta() const { return m_WindowShakeDelta; }
    void SetWindowShakeDelta(const Vector2f& delta) { m_WindowShakeDelta = delta; }

    /// The text typed during this frame, in UTF-8.
    const std::string& GetInputString() const { return m_InputString; }
    void AppendInputString(std::string_view text) { m_InputString += text; }

    /// Forgets what lasts one frame. Held keys and the positions of mouse and joysticks stay.
    void InputEndFrame();

protected:
    /// Releases every key without marking it, and centres the joysticks. The mouse position and the typed text stay.
    void ResetDevices();

    KeySet m_CurrentKeyState;
    KeySet m_ThisFrameKeyDown;
    KeySet m_ThisFrameKeyUp;
    Vector3f m_MouseDelta{};
    Vector2f m_MousePos{};
    Vector2f m_WindowShakeDelta{};
    std::array<std::array<float, kJoystickAxisCount>, kMaxJoysticks + 1> m_JoystickPos{};
    std::string m_InputString;

private:
    void ClearTransitions();
    bool DidHeartbeatKeyGoDown() const;
};

} // namespace Vorna
