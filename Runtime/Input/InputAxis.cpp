/*
 * Turns key states and device movement into the value and rawValue of each axis, once per Update.
 * Key axes are smoothed: the new value is computed from the one of the frame before, so value is
 * state that must survive between frames. Mouse, window and joystick axes are computed afresh from
 * the current reading. Inversion wraps around all of this, so the helpers work in the device's own
 * direction. The Make functions at the end build the default axes.
 */
#include "Runtime/Input/InputAxis.h"

#include "Runtime/Input/InputState.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

/// One frame's movement of `value` towards 1.
float Push(const InputAxis& axis, float value, float deltaTime)
{
    // A negative value means that the axis still leans the other way. Snap spends this frame on
    // going to 0. Without it gravity helps as long as the value stays negative: with sensitivity
    // and gravity 3 and a frame of 0.1 s, -0.9 goes to -0.6 and then to -0.3.
    value = axis.snap && value < 0 ? 0 : value + axis.sensitivity * deltaTime;
    if (value < 0)
        value += axis.gravity * deltaTime;
    return std::min(value, 1.0f);
}

float FallToRest(float value, float distance)
{
    // Stops at 0 from either side, so a long frame can't carry the axis past rest and make it
    // swing.
    if (value > 0)
        return std::max(value - distance, 0.0f);
    return value < 0 ? std::min(value + distance, 0.0f) : value;
}

/// Never gives a negative zero, which scripts would see in an angle or a sign.
float Opposite(float value)
{
    return 0 - value;
}

void UpdateFromKeys(InputAxis& axis, const InputState& input, float deltaTime)
{
    const bool positive = input.GetKey(axis.positiveButton) || input.GetKey(axis.altPositiveButton);
    const bool negative = input.GetKey(axis.negativeButton) || input.GetKey(axis.altNegativeButton);
    axis.rawValue = static_cast<float>(positive - negative);
    // Opposite keys held together give a raw value of 0, but the smoothed value stays where it is
    // and does not fall to rest.
    if (positive && negative)
        return;
    // The negative direction reuses Push on the mirrored value: with the rates above, 0.5 becomes
    // -0.5, is pushed to 0.1 and comes back as -0.1.
    if (positive)
        axis.value = Push(axis, axis.value, deltaTime);
    else if (negative)
        axis.value = Opposite(Push(axis, -axis.value, deltaTime));
    else
        axis.value = FallToRest(axis.value, axis.gravity * deltaTime);
}

void UpdateFromMovement(InputAxis& axis, float movement)
{
    // The movement is already the amount for this frame, so it isn't scaled by the frame time, nor
    // limited to 1.
    axis.rawValue = movement;
    axis.value = movement * axis.sensitivity;
}

/// Stretches what lies outside the dead zone over the whole range.
float ApplyDeadZone(float position, float dead)
{
    const float magnitude = std::abs(position);
    if (magnitude > 1)
        return std::copysign(1.0f, position);
    // With a dead zone of 1, positions up to 1 end here, which keeps the division below from
    // dividing by zero.
    if (magnitude <= dead)
        return 0;
    // Starts from 0 at the edge of the zone, so there is no jump on leaving it: with a dead zone
    // of 0.19, a position of 0.595 gives 0.405 / 0.81 = 0.5.
    const float stretched = (magnitude - dead) / (1 - dead);
    return position > 0 ? stretched : -stretched;
}

InputAxis MakeKeyAxis(const char* name, KeyCode positive, KeyCode negative, char altPositive, char altNegative)
{
    return {.m_Name = name,
            .positiveButton = positive,
            .negativeButton = negative,
            .altPositiveButton = CharacterKey(altPositive),
            .altNegativeButton = CharacterKey(altNegative),
            .gravity = 3,
            .sensitivity = 3,
            .snap = true};
}

InputAxis MakeButton(const char* name, KeyCode key, KeyCode altKey = KeyCode::None)
{
    // At a rate of 1000 per second, any frame of a millisecond or longer takes the value all the
    // way to 1 or back to 0.
    return {.m_Name = name, .positiveButton = key, .altPositiveButton = altKey, .gravity = 1000, .sensitivity = 1000};
}

InputAxis MakeMovementAxis(const char* name, InputAxisType type, int32_t axis)
{
    return {.m_Name = name, .type = type, .axis = axis, .dead = 0};
}

InputAxis MakeJoystickAxis(const char* name, int32_t axis, bool invert)
{
    return {.m_Name = name,
            .type = InputAxisType::JoystickAxis,
            .axis = axis,
            .dead = 0.19f,
            .sensitivity = 1,
            .invert = invert};
}

} // namespace

void InputAxis::Update(const InputState& input, float deltaTime)
{
    // The stored value is already inverted, so it is turned back before smoothing continues from
    // it. Otherwise an inverted key axis would change sign every frame. The raw value needs no
    // such step, since each case below overwrites it.
    if (invert)
        value = Opposite(value);

    const Vector3f& mouse = input.GetMouseDelta();
    const Vector2f& window = input.GetWindowShakeDelta();
    switch (type) {
    case InputAxisType::KeyOrMouseButton: UpdateFromKeys(*this, input, deltaTime); break;
    case InputAxisType::MouseMovement:
        UpdateFromMovement(*this, axis == 0 ? mouse.x : axis == 1 ? mouse.y : mouse.z);
        break;
    case InputAxisType::WindowMovement: UpdateFromMovement(*this, axis == 0 ? window.x : window.y); break;
    case InputAxisType::JoystickAxis:
        rawValue = input.GetJoystickPosition(joyNum, axis);
        // Sensitivity applies before the dead zone, so it also decides what gets out of it: at
        // sensitivity 2 a position of 0.1 counts as 0.2 and passes a zone of 0.19. The raw value
        // keeps the position without either.
        value = ApplyDeadZone(rawValue * sensitivity, dead);
        break;
    }

    if (invert) {
        value = Opposite(value);
        rawValue = Opposite(rawValue);
    }
}

std::string InputAxis::GetDescriptiveName(bool negative) const
{
    const std::string& label = descriptiveName.empty() ? m_Name : descriptiveName;
    if (negative)
        return descriptiveNegativeName.empty() ? label + " (-)" : descriptiveNegativeName;
    // The plus sign is added only where a negative button exists and the two descriptive names
    // don't already tell the directions apart. By default "Horizontal" on keys reads "Horizontal
    // (+)", while "Jump" stays "Jump".
    const bool labelsTellDirections = !descriptiveName.empty() && !descriptiveNegativeName.empty();
    return negativeButton != KeyCode::None && !labelsTellDirections ? label + " (+)" : label;
}

std::vector<InputAxis> MakeDefaultAxes()
{
    // Names repeat on purpose, since InputManager picks the strongest axis of a name. The order
    // matters as well: InputBindings numbers axes of equal name and type by position, so moving
    // them changes which stored preference belongs to which.
    return {
        MakeKeyAxis("Horizontal", KeyCode::RightArrow, KeyCode::LeftArrow, 'd', 'a'),
        MakeKeyAxis("Vertical", KeyCode::UpArrow, KeyCode::DownArrow, 'w', 's'),
        MakeButton("Fire1", KeyCode::LeftControl, MouseButtonKey(0)),
        MakeButton("Fire2", KeyCode::LeftAlt, MouseButtonKey(1)),
        MakeButton("Fire3", KeyCode::LeftCommand, MouseButtonKey(2)),
        MakeButton("Jump", KeyCode::Space),
        MakeMovementAxis("Mouse X", InputAxisType::MouseMovement, 0),
        MakeMovementAxis("Mouse Y", InputAxisType::MouseMovement, 1),
        MakeMovementAxis("Mouse ScrollWheel", InputAxisType::MouseMovement, 2),
        MakeMovementAxis("Window Shake X", InputAxisType::WindowMovement, 0),
        MakeMovementAxis("Window Shake Y", InputAxisType::WindowMovement, 1),
        MakeJoystickAxis("Horizontal", 0, /*invert=*/false),
        MakeJoystickAxis("Vertical", 1, /*invert=*/true),
        MakeButton("Fire1", JoystickButtonKey(kAnyJoystick, 0)),
        MakeButton("Fire2", JoystickButtonKey(kAnyJoystick, 1)),
        MakeButton("Fire3", JoystickButtonKey(kAnyJoystick, 2)),
        MakeButton("Jump", JoystickButtonKey(kAnyJoystick, 3)),
    };
}

} // namespace Vorna
