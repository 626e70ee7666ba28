/*
 * Builds a table from key codes to names and back on first use, and answers both lookups from it.
 * The constructor fills it through Name, which stores the text in m_Names and indexes a view of
 * that text in m_Keys. After that nothing changes it, so threads may read it without a lock.
 */
#include "Runtime/Input/KeyNames.h"

#include "Runtime/Utilities/Strings.h"

#include <array>
#include <string>
#include <unordered_map>

namespace Vorna {
namespace {

class KeyNameTable {
public:
    KeyNameTable()
    {
        NameKeyboard();
        NameButtons();
    }

    std::string_view GetName(KeyCode key) const
    {
        // A negative code turns into a huge index and fails the range check, like one past the
        // end.
        const auto index = static_cast<size_t>(key);
        return index < m_Names.size() ? m_Names[index] : std::string_view();
    }

    KeyCode GetKey(std::string_view name) const
    {
        const auto found = m_Keys.find(name);
        return found != m_Keys.end() ? found->second : KeyCode::None;
    }

private:
    void NameKeyboard()
    {
        NameRun(KeyCode::Backspace, {"backspace", "tab"});
        NameRun(KeyCode::Clear, {"clear", "return"});
        Name(KeyCode::Pause, "pause");
        Name(KeyCode::Escape, "escape");
        Name(KeyCode::Space, "space");
        // The three spans leave out '%' and the capital letters, so letters are found only by
        // their lower-case form.
        NameCharacters('!', '$');
        NameCharacters('&', '@');
        NameCharacters('[', 'z');
        Name(KeyCode::Delete, "delete");
        for (int32_t i = 0; KeyAfter(KeyCode::World0, i) <= KeyCode::World95; ++i)
            Name(KeyAfter(KeyCode::World0, i), FormatString("world %d", i));
        NameRun(KeyCode::Keypad0, {"[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]"});
        NameRun(KeyCode::KeypadPeriod, {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals"});
        NameRun(KeyCode::UpArrow, {"up", "down", "right", "left", "insert", "home", "end", "page up", "page down"});
        // The names count from 1 and the offsets from 0: F1 + 4 is "f5".
        for (int32_t i = 0; KeyAfter(KeyCode::F1, i) <= KeyCode::F15; ++i)
            Name(KeyAfter(KeyCode::F1, i), FormatString("f%d", i + 1));
        NameRun(KeyCode::NumLock, {"numlock", "caps lock", "scroll lock"});
        NameRun(KeyCode::RightShift, {"right shift", "left shift", "right ctrl", "left ctrl", "right alt", "left alt",
                                      "right cmd", "left cmd", "left super", "right super", "alt gr"});
        NameRun(KeyCode::Compose,
                {"compose", "help", "print screen", "sys req", "break", "menu", "power", "euro", "undo"});
    }

    void NameButtons()
    {
        for (int32_t button = 0; button < kMouseButtonCount; ++button)
            Name(MouseButtonKey(button), FormatString("mouse %d", button));
        for (int32_t button = 0; button < kJoystickButtonCount; ++button) {
            Name(JoystickButtonKey(kAnyJoystick, button), FormatString("joystick button %d", button));
            for (int32_t joystick = 1; joystick <= kMaxJoysticks; ++joystick)
                Name(JoystickButtonKey(joystick, button), FormatString("joystick %d button %d", joystick, button));
        }
    }

    void NameCharacters(char first, char last)
    {
        for (char character = first; character <= last; ++character)
            Name(CharacterKey(character), std::string(1, character));
    }

    // Names consecutive codes, so position decides the meaning: in the keypad run the fourth
    // entry, "[3]", goes to Keypad0 + 3. An entry added or removed in the middle shifts the names
    // after it.
    void NameRun(KeyCode first, std::initializer_list<const char*> names)
    {
        int32_t offset = 0;
        for (const char* name : names)
            Name(KeyAfter(first, offset++), name);
    }

    // The map's view points into m_Names, whose strings stay in place while the table lives. Name
    // each code once: a second name would overwrite text that a map entry still points to. If two
    // codes share a name, the later one wins the lookup.
    void Name(KeyCode key, std::string name)
    {
        const std::string& stored = m_Names[static_cast<size_t>(key)] = std::move(name);
        m_Keys[stored] = key;
    }

    std::array<std::string, kKeyCodeCount> m_Names;
    std::unordered_map<std::string_view, KeyCode> m_Keys;
};

const KeyNameTable& GetKeyNames()
{
    // C++ runs this initialisation once, even if several threads arrive together.
    static const KeyNameTable table;
    return table;
}

} // namespace

std::string_view KeyToString(KeyCode key)
{
    return GetKeyNames().GetName(key);
}

KeyCode StringToKey(std::string_view name)
{
    return GetKeyNames().GetKey(name);
}

} // namespace Vorna
