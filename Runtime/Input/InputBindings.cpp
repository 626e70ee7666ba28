/*
 * Lets the user rebind the game's axes and keeps the choices in the player preferences. The
 * constructor turns the axes into rows, ListRows describes them, and the Bind functions take an
 * index into that same list. A binding is written into the axis itself and then stored as text
 * under a prefix plus the name from GetStoredName. LoadInputPreferences builds the same names to
 * read the choices back, so both sides share the two field tables.
 */
#include "Runtime/Input/InputBindings.h"

#include "Runtime/Input/KeyNames.h"
#include "Runtime/Settings/PlayerPrefs.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <charconv>

namespace Vorna {
namespace {

// Pairs a field of InputAxis with the start of its preference name, so that loading and saving can
// loop over the same table.
template <class T> struct StoredField {
    T InputAxis::* field;
    const char* prefix;
};

// The stored name follows the prefix directly, as in "__Input Key PosHorizontal". Changing a
// prefix orphans what users have already saved.
constexpr StoredField<KeyCode> kStoredKeys[] = {{&InputAxis::positiveButton, "__Input Key Pos"},
                                                {&InputAxis::negativeButton, "__Input Key Neg"},
                                                {&InputAxis::altPositiveButton, "__Input Key Alt Pos"},
                                                {&InputAxis::altNegativeButton, "__Input Key Alt Neg"}};
constexpr StoredField<int32_t> kStoredNumbers[] = {{&InputAxis::joyNum, "__Input Joystick Number "},
                                                   {&InputAxis::axis, "__Input Joystick Axis "}};

// Returns a reference into the axis, through which BindKey assigns the new key.
KeyCode& GetButton(InputAxis& axis, bool negative, BindingColumn column)
{
    if (column == BindingColumn::Primary)
        return negative ? axis.negativeButton : axis.positiveButton;
    return negative ? axis.altNegativeButton : axis.altPositiveButton;
}

std::string GetKeyLabel(KeyCode key)
{
    constexpr const char* kMouseLabels[] = {"Left Mouse", "Right Mouse", "Middle Mouse"};
    for (int32_t button = 0; const char* label : kMouseLabels) {
        if (key == MouseButtonKey(button++))
            return label;
    }
    return std::string(KeyToString(key));
}

void LoadKeys(InputAxis& axis, const std::string& storedName)
{
    for (const auto& [field, prefix] : kStoredKeys) {
        // Text that yields no key leaves the axis with the key it had, so the game's own setting
        // serves as the default.
        if (const KeyCode key = StringToKey(PlayerPrefs::GetString(prefix + storedName)); key != KeyCode::None)
            axis.*field = key;
    }
}

void LoadJoystickAxis(InputAxis& axis, const std::string& storedName)
{
    for (const auto& [field, prefix] : kStoredNumbers) {
        const std::string text = PlayerPrefs::GetString(prefix + storedName);
        const char* const end = text.data() + text.size();
        // Comparing the whole result demands both success and that the number reaches the end of
        // the text: "2" is taken, while "2x" or a missing preference leaves the field alone.
        if (int32_t number = 0; std::from_chars(text.data(), end, number) == std::from_chars_result{end})
            axis.*field = number;
    }
}

} // namespace

// Entries hold references to the caller's axes, so that storage must outlive this object and must
// not be reallocated.
InputBindings::InputBindings(std::span<InputAxis> axes) : m_Axes(axes)
{
    for (InputAxis& axis : axes) {
        // Mouse and window movement can't be rebound and get no row.
        if (axis.type != InputAxisType::KeyOrMouseButton && axis.type != InputAxisType::JoystickAxis)
            continue;
        m_Entries.push_back({axis, false});
        // Decided once, here: a negative key that is loaded or cleared later neither adds nor
        // removes a row.
        if (axis.negativeButton != KeyCode::None)
            m_Entries.push_back({axis, true});
    }
}

void InputBindings::LoadInputPreferences()
{
    for (InputAxis& axis : m_Axes) {
        if (axis.type == InputAxisType::KeyOrMouseButton)
            LoadKeys(axis, GetStoredName(axis));
        else if (axis.type == InputAxisType::JoystickAxis)
            LoadJoystickAxis(axis, GetStoredName(axis));
    }
}

std::vector<InputRow> InputBindings::ListRows() const
{
    std::vector<InputRow> rows;
    // One row per entry in the same order, which is what makes a row's index valid for BindKey and
    // BindJoystickAxis.
    for (const auto& [axis, negative] : m_Entries) {
        InputRow& row = rows.emplace_back();
        row.control = axis.GetDescriptiveName(negative);
        row.isJoystickAxis = axis.type == InputAxisType::JoystickAxis;
        if (row.isJoystickAxis) {
            row.primary = FormatString("Joystick %d axis %d", axis.joyNum, axis.axis);
        } else {
            row.primary = GetKeyLabel(GetButton(axis, negative, BindingColumn::Primary));
            row.secondary = GetKeyLabel(GetButton(axis, negative, BindingColumn::Secondary));
        }
    }
    return rows;
}

void InputBindings::BindKey(size_t row, BindingColumn column, KeyCode key)
{
    // The row must come from ListRows, as it isn't checked. The entry is const, but its axis is a
    // reference and can still be changed.
    const auto& [axis, negative] = m_Entries[row];
    GetButton(axis, negative, column) = key;
    // Saves all four keys of the axis, not just the changed one, so the stored set always matches
    // the axis as a whole.
    for (const auto& [field, prefix] : kStoredKeys)
        PlayerPrefs::SetString(prefix + GetStoredName(axis), KeyToString(axis.*field));
}

void InputBindings::BindJoystickAxis(size_t row, JoystickAxisID joystickAxis)
{
    InputAxis& axis = m_Entries[row].axis;
    axis.joyNum = joystickAxis.joystick;
    axis.axis = joystickAxis.axis;
    for (const auto& [field, prefix] : kStoredNumbers)
        PlayerPrefs::SetString(prefix + GetStoredName(axis), std::to_string(axis.*field));
}

std::string InputBindings::GetStoredName(const InputAxis& axis) const
{
    // The names of preferences have no case.
    const auto namesakes = std::ranges::count_if(m_Axes.first(&axis - m_Axes.data()), [&](const InputAxis& earlier) {
        return earlier.type == axis.type && EqualsIgnoreCase(earlier.m_Name, axis.m_Name);
    });
    // The first axis of a name and type keeps the plain name and later ones are numbered. Of the
    // default axes, the second "Fire1" becomes "Fire1 #2", but the joystick's "Horizontal" stays
    // plain because its type differs from that of the keys.
    return namesakes == 0 ? axis.m_Name : axis.m_Name + " #" + std::to_string(namesakes + 1);
}

} // namespace Vorna
