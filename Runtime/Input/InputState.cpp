/*
 * Keeps key transitions apart from held keys, so that a tap shorter than a frame is still seen.
 * SetKeyState updates both, and the queries combine them. The transitions pile up until
 * InputEndFrame clears them, so it must run after the frame's readers. Small range checks stand
 * between incoming codes or joystick numbers and the arrays they index.
 */
#include "Runtime/Input/InputState.h"

#include "Runtime/Utilities/Flags.h"

namespace Vorna {
namespace {

bool IsKey(KeyCode key)
{
    return key > KeyCode::None && ToUnderlying(key) < kKeyCodeCount;
}

bool Contains(const std::bitset<kKeyCodeCount>& keys, KeyCode key)
{
    return IsKey(key) && keys[ToUnderlying(key)];
}

bool IsJoystick(int32_t joystick)
{
    // Both ends count: m_JoystickPos has kMaxJoysticks + 1 rows, one of them for kAnyJoystick.
    return joystick >= 0 && joystick <= kMaxJoysticks;
}

bool IsJoystickAxis(int32_t axis)
{
    return axis >= 0 && axis < kJoystickAxisCount;
}

} // namespace

void InputState::SetKeyState(KeyCode key, bool down)
{
    // Without this test, a repeated report of a held key would mark it as newly pressed each time.
    if (!IsKey(key) || Contains(m_CurrentKeyState, key) == down)
        return;
    (down ? m_ThisFrameKeyDown : m_ThisFrameKeyUp).set(ToUnderlying(key));
    // A press and release in one frame leave both marks set and this bit clear.
    m_CurrentKeyState.set(ToUnderlying(key), down);
}

bool InputState::GetKey(KeyCode key) const
{
    return Contains(m_CurrentKeyState, key) || GetKeyDown(key);
}

bool InputState::GetKeyDown(KeyCode key) const
{
    return Contains(m_ThisFrameKeyDown, key);
}

bool InputState::GetKeyUp(KeyCode key) const
{
    return Contains(m_ThisFrameKeyUp, key);
}

// These two keys are reserved for pacing recorded runs, so games never see them as "any key".
bool InputState::DidHeartbeatKeyGoDown() const
{
    return GetKeyDown(KeyCode::F5) || GetKeyDown(KeyCode::F6);
}

bool InputState::GetAnyKey() const
{
    // m_ThisFrameKeyDown catches a key that has already been released again, whose held bit is
    // gone.
    return !DidHeartbeatKeyGoDown() && (m_CurrentKeyState.any() || m_ThisFrameKeyDown.any());
}

bool InputState::GetAnyKeyThisFrame() const
{
    return !DidHeartbeatKeyGoDown() && m_ThisFrameKeyDown.any();
}

float InputState::GetJoystickPosition(int32_t joystick, int32_t axis) const
{
    return IsJoystick(joystick) && IsJoystickAxis(axis) ? m_JoystickPos[joystick][axis] : 0;
}

void InputState::SetJoystickPosition(int32_t joystick, int32_t axis, float position)
{
    if (!IsJoystickAxis(axis))
        return;
    if (IsJoystick(joystick))
        m_JoystickPos[joystick][axis] = position;
    m_JoystickPos[kAnyJoystick][axis] = position;
}

void InputState::InputEndFrame()
{
    ClearTransitions();
    m_InputString.clear();
}

void InputState::ResetDevices()
{
    ClearTransitions();
    m_CurrentKeyState.reset();
    m_JoystickPos = {};
}

void InputState::ClearTransitions()
{
    m_ThisFrameKeyDown.reset();
    m_ThisFrameKeyUp.reset();
    m_MouseDelta = {0, 0, 0};
    m_WindowShakeDelta = {0, 0};
}

} // namespace Vorna
