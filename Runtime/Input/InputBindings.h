#pragma once

#include "Platform/Desktop/Dialogs/ResolutionDialog.h"
#include "Runtime/Input/InputAxis.h"

#include <span>

namespace Vorna {

/// The game's axes as the user may rebind them: a row for each key or joystick axis, and a second for its negative
/// direction if it has a button for that. A change goes into the axis and into the preferences.
class InputBindings {
public:
    explicit InputBindings(std::span<InputAxis> axes);

    /// Takes over what the user chose in earlier runs.
    void LoadInputPreferences();

    std::vector<InputRow> ListRows() const;
    void BindKey(size_t row, BindingColumn column, KeyCode key);
    void BindJoystickAxis(size_t row, JoystickAxisID joystickAxis);

private:
    struct Entry {
        InputAxis& axis;
        bool negative;
    };

    /// What tells the axis from the others in the preferences.
    std::string GetStoredName(const InputAxis& axis) const;

    std::span<InputAxis> m_Axes;
    std::vector<Entry> m_Entries;
};

} // namespace Vorna
