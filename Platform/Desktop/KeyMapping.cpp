/*
 * Turns SDL key symbols, X11 key symbols and mouse button numbers into the engine's `KeyCode`.
 * Both keyboard entry points share `FindKey` and differ only in the column of the named keys and
 * the table of rows that they pass to it. A key is looked up first by name, then by the character
 * it types, and last by its place on a US keyboard. The tables are constant and nothing is
 * remembered between calls.
 */
#include "Platform/Desktop/KeyMapping.h"

#include <SDL_keycode.h>
#include <X11/keysym.h>
#include <algorithm>
#include <span>
#include <string_view>

namespace Vorna {
namespace {

/// Keys that follow one another in all three numberings.
struct NamedKeys {
    KeyCode first;
    int64_t sdl;
    int64_t x11;
    // A row that leaves this out matches its one symbol exactly.
    int32_t count = 1;
};

// Runs stop where one numbering has a gap: SDL puts keypad 0 after 9 while X11 puts it before 1,
// and SDL's F13 does not follow F12. The first match wins, and several rows may lead to the same
// code.
constexpr NamedKeys kNamedKeys[] = {
    {KeyCode::Backspace, SDLK_BACKSPACE, XK_BackSpace},
    {KeyCode::Tab, SDLK_TAB, XK_Tab},
    {KeyCode::Return, SDLK_RETURN, XK_Return},
    {KeyCode::Pause, SDLK_PAUSE, XK_Pause},
    {KeyCode::Escape, SDLK_ESCAPE, XK_Escape},
    {KeyCode::Space, SDLK_SPACE, XK_space},
    {KeyCode::Delete, SDLK_DELETE, XK_Delete},
    {KeyCode::Keypad0, SDLK_KP_0, XK_KP_0},
    {KeyCode::Keypad1, SDLK_KP_1, XK_KP_1, 9},
    {KeyCode::KeypadPeriod, SDLK_KP_PERIOD, XK_KP_Decimal},
    {KeyCode::KeypadPeriod, SDLK_KP_COMMA, XK_KP_Separator},
    {KeyCode::KeypadDivide, SDLK_KP_DIVIDE, XK_KP_Divide},
    {KeyCode::KeypadMultiply, SDLK_KP_MULTIPLY, XK_KP_Multiply},
    {KeyCode::KeypadMinus, SDLK_KP_MINUS, XK_KP_Subtract},
    {KeyCode::KeypadPlus, SDLK_KP_PLUS, XK_KP_Add},
    {KeyCode::KeypadEnter, SDLK_KP_ENTER, XK_KP_Enter},
    {KeyCode::UpArrow, SDLK_UP, XK_Up},
    {KeyCode::DownArrow, SDLK_DOWN, XK_Down},
    {KeyCode::RightArrow, SDLK_RIGHT, XK_Right},
    {KeyCode::LeftArrow, SDLK_LEFT, XK_Left},
    {KeyCode::Insert, SDLK_INSERT, XK_Insert},
    {KeyCode::Home, SDLK_HOME, XK_Home},
    {KeyCode::End, SDLK_END, XK_End},
    {KeyCode::PageUp, SDLK_PAGEUP, XK_Page_Up},
    {KeyCode::PageDown, SDLK_PAGEDOWN, XK_Page_Down},
    {KeyCode::F1, SDLK_F1, XK_F1, 12},
    {KeyCode::F13, SDLK_F13, XK_F13, 3},
    {KeyCode::NumLock, SDLK_NUMLOCKCLEAR, XK_Num_Lock},
    {KeyCode::CapsLock, SDLK_CAPSLOCK, XK_Caps_Lock},
    {KeyCode::ScrollLock, SDLK_SCROLLLOCK, XK_Scroll_Lock},
    {KeyCode::RightShift, SDLK_RSHIFT, XK_Shift_R},
    {KeyCode::LeftShift, SDLK_LSHIFT, XK_Shift_L},
    {KeyCode::RightControl, SDLK_RCTRL, XK_Control_R},
    {KeyCode::LeftControl, SDLK_LCTRL, XK_Control_L},
    {KeyCode::RightAlt, SDLK_RALT, XK_Alt_R},
    {KeyCode::RightAlt, SDLK_MODE, XK_ISO_Level3_Shift},
    {KeyCode::LeftAlt, SDLK_LALT, XK_Alt_L},
    {KeyCode::RightCommand, SDLK_RGUI, XK_Super_R},
    {KeyCode::LeftCommand, SDLK_LGUI, XK_Super_L},
    {KeyCode::SysReq, SDLK_PRINTSCREEN, XK_Print},
    {KeyCode::Menu, SDLK_APPLICATION, XK_Menu},
    {KeyCode::Menu, SDLK_MENU, XK_Menu},
};

/// What the keys with consecutive position codes type on a US keyboard.
struct KeyRow {
    int64_t firstPosition;
    std::string_view characters;
};

// SDL's codes put 0 after 9, hence the order of the digits. The backslash appears twice because
// the US key and the ISO key beside Return have neighbouring codes.
constexpr KeyRow kSdlRows[] = {{SDL_SCANCODE_A, "abcdefghijklmnopqrstuvwxyz1234567890"},
                               {SDL_SCANCODE_MINUS, "-=[]\\\\;'`,./"},
                               {SDL_SCANCODE_NONUSBACKSLASH, "\\"}};
constexpr KeyRow kX11Rows[] = {
    {10, "1234567890-="}, {24, "qwertyuiop[]"}, {38, "asdfghjkl;'`"}, {51, "\\zxcvbnm,./"}, {94, "\\"}};

constexpr std::string_view kCharactersWithCodes = "abcdefghijklmnopqrstuvwxyz0123456789;=,-./`[\\]'";

// Gives 0 when no row covers the position. Positions are widened to signed 64 bits, so one below a
// row gives a negative offset instead of wrapping.
char GetCharacterAt(int64_t position, std::span<const KeyRow> rows)
{
    for (const KeyRow& row : rows) {
        // X11 code 40 lies past the ends of the rows from 10 and 24, and has offset 2 in the row
        // from 38, which is 'd'.
        if (const int64_t offset = position - row.firstPosition; offset >= 0 && offset < std::ssize(row.characters))
            return row.characters[offset];
    }
    return 0;
}

KeyCode FindKey(int64_t symbol, int64_t NamedKeys::* numbering, char usCharacter)
{
    for (const NamedKeys& keys : kNamedKeys) {
        // The symbol of F5 has offset 4 from F1, which is within the count of 12.
        if (const int64_t offset = symbol - keys.*numbering; offset >= 0 && offset < keys.count)
            return KeyAfter(keys.first, static_cast<int32_t>(offset));
    }
    // The number row keeps its digits in the layouts that need Shift to type them.
    const bool inNumberRow = usCharacter >= '0' && usCharacter <= '9';
    // The whole symbol is compared, before any narrowing, so a large one cannot pass for a
    // character by its low byte.
    const bool symbolHasCode = std::ranges::count(kCharactersWithCodes, symbol) != 0;
    // On a French layout the key in the place of Q types 'a' and goes by 'a', while the key in the
    // place of 4 types an apostrophe, which has a code, yet stays '4'.
    return CharacterKey(symbolHasCode && !inNumberRow ? static_cast<char>(symbol) : usCharacter);
}

} // namespace

KeyCode KeyFromSdl(int32_t symbol, int32_t scanCode)
{
    return FindKey(symbol, &NamedKeys::sdl, GetCharacterAt(scanCode, kSdlRows));
}

KeyCode KeyFromX11(uint32_t symbol, uint32_t hardwareCode)
{
    return FindKey(symbol, &NamedKeys::x11, GetCharacterAt(hardwareCode, kX11Rows));
}

KeyCode KeyFromMouseButton(int32_t button)
{
    // Left, middle, right and back become 0, 2, 1 and 3: the engine counts the right button before
    // the middle one.
    constexpr int32_t kEngineButtons[] = {0, 2, 1, 3};
    return button >= 1 && button <= std::ssize(kEngineButtons) ? MouseButtonKey(kEngineButtons[button - 1])
                                                               : KeyCode::None;
}

} // namespace Vorna
