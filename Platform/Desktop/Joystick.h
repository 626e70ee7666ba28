#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vorna {

/// An open joystick or game pad. Its state is brought up to date by `PollEvent`, which also reports its buttons.
/// One that is unplugged reads as being at rest.
class Joystick {
public:
    /// Those attached now; the first is joystick number 1. Works without a desktop.
    static std::vector<Joystick> OpenAll();

    std::string GetName() const;

    /// The device's own axes, at most 8, and then two for each of at most 4 hats: rightwards and upwards.
    int32_t GetAxisCount() const;
    /// From -1 to 1.
    float GetAxis(int32_t axis) const;

    /// At most `kJoystickButtonCount`.
    int32_t GetButtonCount() const;
    bool IsButtonDown(int32_t button) const;

    /// The number of the open joystick that the system knows by this id, or 0.
    static int32_t GetNumberOfInstance(int32_t instanceId);

private:
    struct Device;
    explicit Joystick(std::shared_ptr<Device> device) : m_Device(std::move(device)) {}

    std::shared_ptr<Device> m_Device;
};

} // namespace Vorna
