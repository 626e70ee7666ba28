/*
 * Builds the script enum KeyCode from a compact table of consecutive keys plus generated names for
 * the numbered ones. A key's value comes from its position in a run, so the order of names is what
 * ties them to codes.
 */
#include "Platform/Desktop/KeyCode.h"
#include "Runtime/Export/Frame/ScriptApi.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

/// Keys that follow one another, by their names with spaces between.
struct KeyRun {
    // Code of the first name; each later name gets the next code.
    KeyCode first;
    std::string_view names;
};

// A new run starts wherever the codes do not simply continue. In the letter run, C is at offset 2
// and so gets the code two after 'a'. Inserting or dropping a name inside a run shifts all names
// after it. Digits are absent because BindKeyCode generates them.
constexpr KeyRun kKeyRuns[] = {
    {KeyCode::None, "None"},
    {KeyCode::Backspace, "Backspace Tab"},
    {KeyCode::Clear, "Clear Return"},
    {KeyCode::Pause, "Pause"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space Exclamation DoubleQuote Hash Dollar Percent Ampersand Quote LeftParenthesis "
                     "RightParenthesis Asterisk Plus Comma Minus Period Slash"},
    {CharacterKey(':'), "Colon Semicolon Less Equals Greater Question At"},
    {CharacterKey('['), "LeftBracket Backslash RightBracket Caret Underscore BackQuote"},
    {CharacterKey('a'), "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::KeypadPeriod, "KeypadPeriod KeypadDivide KeypadMultiply KeypadMinus KeypadPlus KeypadEnter KeypadEquals"},
    {KeyCode::UpArrow, "UpArrow DownArrow RightArrow LeftArrow Insert Home End PageUp PageDown"},
    {KeyCode::F1, "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 F13 F14 F15"},
    {KeyCode::NumLock, "NumLock CapsLock ScrollLock"},
    {KeyCode::RightShift, "RightShift LeftShift RightControl LeftControl RightAlt LeftAlt"},
    {KeyCode::RightCommand, "RightCommand LeftCommand LeftSuper RightSuper AltGr Compose"},
    {KeyCode::Help, "Help PrintScreen SysReq Break Menu Power Euro Undo"},
};

// Numbers start at 0 and stop before count: "Digit" with 10 gives Digit0 to Digit9. The codes must
// be consecutive from first.
void AddNumberedKeys(EnumBinding& keys, const std::string& prefix, KeyCode first, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        keys.values.emplace_back(prefix + std::to_string(i), KeyAfter(first, i));
}

void BindKeyCode(ScriptApi& api)
{
    EnumBinding& keys = api.Enum<KeyCode>("KeyCode");
    for (const KeyRun& run : kKeyRuns) {
        // The offset is declared in the inner loop, so it restarts at 0 for each run.
        for (int32_t offset = 0; const auto& name : SplitString(run.names, ' '))
            keys.values.emplace_back(name, KeyAfter(run.first, offset++));
    }

    AddNumberedKeys(keys, "Digit", CharacterKey('0'), 10);
    AddNumberedKeys(keys, "Keypad", KeyCode::Keypad0, 10);
    AddNumberedKeys(keys, "Mouse", KeyCode::Mouse0, kMouseButtonCount);
    AddNumberedKeys(keys, "JoystickButton", KeyCode::JoystickButton0, kJoystickButtonCount);
    // Joysticks are numbered from 1 and the last one is included, while their buttons start at 0,
    // so the first name is Joystick1Button0.
    for (int32_t joystick = 1; joystick <= kMaxJoysticks; ++joystick)
        AddNumberedKeys(keys, FormatString("Joystick%dButton", joystick), JoystickButtonKey(joystick, 0),
                        kJoystickButtonCount);
}

const BindingGroup kGroup(BindKeyCode);

} // namespace
} // namespace Vorna
