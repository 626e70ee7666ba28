#pragma once

#include "Platform/Desktop/KeyCode.h"

#include <array>
#include <string>
#include <vector>

namespace Vorna {

class InputState;

enum class InputAxisType : int32_t { KeyOrMouseButton = 0, MouseMovement = 1, JoystickAxis = 2, WindowMovement = 3 };

/// A named control of the game, and the device that drives it. Several axes may share a name.
struct InputAxis {
    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    KeyCode positiveButton = KeyCode::None;
    KeyCode negativeButton = KeyCode::None;
    KeyCode altPositiveButton = KeyCode::None;
    KeyCode altNegativeButton = KeyCode::None;
    int32_t joyNum = kAnyJoystick;
    InputAxisType type = InputAxisType::KeyOrMouseButton;
    float value = 0;
    float rawValue = 0;
    int32_t axis = 0;         ///< Which component of the mouse's, joystick's or window's movement.
    float gravity = 0;        ///< Units per second at which a key axis returns to rest.
    float dead = 0.001f;      ///< The dead zone of a joystick axis.
    float sensitivity = 0.1f; ///< Units per second for keys; a multiplier for the other devices.
    bool snap = false;        ///< Whether the opposite key first brings a key axis to rest at once.
    bool invert = false;

    static constexpr const char* kTypeName = "InputAxis";
    template <class Visitor> void Transfer(Visitor& transfer);

    void Update(const InputState& input, float deltaTime);

    /// The value without smoothing. Only keys are smoothed.
    float GetRawReading() const { return type == InputAxisType::KeyOrMouseButton ? rawValue : value; }
    std::array<KeyCode, 4> GetButtons() const
    {
        return {positiveButton, negativeButton, altPositiveButton, altNegativeButton};
    }
    /// The label of one direction on the input configuration page.
    std::string GetDescriptiveName(bool negative) const;
};

/// The axes of a game that configures none.
std::vector<InputAxis> MakeDefaultAxes();

} // namespace Vorna
