/*
 * Turns the window's key, text, pointer and wheel events into GUI events appended to the caller's
 * list. The public Translate opens the variant and hands its content to the overload for that
 * kind; every overload starts from MakeEvent, and the mouse ones finish in PlaceMouseEvent. Keys
 * go through one table twice, to a virtual key and back, so that keys which share a virtual key
 * come out alike. m_PreviousPosition links the events: buttons and moves advance it, keys and text
 * only read it, so events have to be translated in the order they happened.
 */
#include "Runtime/Gui/GUIEventTranslation.h"

#include "Runtime/Utilities/Strings.h"

#include <string>

namespace Vorna {
namespace {

constexpr int32_t kFirstFunctionKey = 112;  // F1 and all above it
constexpr int32_t kFirstNavigationKey = 33; // page keys, arrows, insert, delete and the like
constexpr int32_t kLastNavigationKey = 47;
constexpr float kLinesPerNotch = 3;
/// Windows names either shift key by this one virtual key, which has no key code of its own.
constexpr int32_t kShiftVirtualKey = 0x10;

// A run of count neighbouring key codes that map to equally neighbouring virtual keys: {a, 0x41,
// 26} takes 'c', two after 'a', to 0x43.
struct VirtualKeys {
    KeyCode first;
    int32_t virtualKey;
    int32_t count = 1;
};

/// The keys that have a virtual key, and so a GUI key code. Keypad Enter is Return with the extended bit.
constexpr VirtualKeys kVirtualKeys[] = {
    {CharacterKey('0'), 0x30, 10}, {CharacterKey('a'), 0x41, 26}, {KeyCode::Keypad0, 0x60, 10},
    {KeyCode::F1, 0x70, 15},       {KeyCode::Backspace, 0x08},    {KeyCode::Tab, 0x09},
    {KeyCode::Return, 0x0D},       {KeyCode::KeypadEnter, 0x0D},  {KeyCode::Pause, 0x13},
    {KeyCode::Escape, 0x1B},       {KeyCode::Space, 0x20},        {KeyCode::CapsLock, 0x14},
    {KeyCode::PageUp, 0x21},       {KeyCode::PageDown, 0x22},     {KeyCode::End, 0x23},
    {KeyCode::Home, 0x24},         {KeyCode::LeftArrow, 0x25},    {KeyCode::UpArrow, 0x26},
    {KeyCode::RightArrow, 0x27},   {KeyCode::DownArrow, 0x28},    {KeyCode::SysReq, 0x2C},
    {KeyCode::Insert, 0x2D},       {KeyCode::Delete, 0x2E},       {KeyCode::LeftCommand, 0x5B},
    {KeyCode::RightCommand, 0x5C}, {KeyCode::Menu, 0x5D},         {KeyCode::KeypadMultiply, 0x6A},
    {KeyCode::KeypadPlus, 0x6B},   {KeyCode::KeypadMinus, 0x6D},  {KeyCode::KeypadPeriod, 0x6E},
    {KeyCode::KeypadDivide, 0x6F}, {KeyCode::NumLock, 0x90},      {KeyCode::ScrollLock, 0x91},
    {KeyCode::LeftShift, 0x10},    {KeyCode::RightShift, 0x10},   {KeyCode::LeftControl, 0xA2},
    {KeyCode::RightControl, 0xA3}, {KeyCode::LeftAlt, 0xA4},      {KeyCode::RightAlt, 0xA5},
    {CharacterKey(';'), 0xBA},     {CharacterKey('='), 0xBB},     {CharacterKey(','), 0xBC},
    {CharacterKey('-'), 0xBD},     {CharacterKey('.'), 0xBE},     {CharacterKey('/'), 0xBF},
    {CharacterKey('`'), 0xC0},     {CharacterKey('['), 0xDB},     {CharacterKey('\\'), 0xDC},
    {CharacterKey(']'), 0xDD},     {CharacterKey('\''), 0xDE},
};

/// The inverse: what the virtual key's GUI key code is.
KeyCode VirtualKeyToKeyCode(int32_t virtualKey)
{
    for (const VirtualKeys& keys : kVirtualKeys) {
        // Return and keypad Enter share 0x0D, and the way back must give Return whatever the order
        // of the table. The entries for shift are passed over too, so 0x10 finds nothing and ends
        // as None.
        if (keys.first == KeyCode::KeypadEnter || keys.virtualKey == kShiftVirtualKey)
            continue;
        // A virtual key below the run gives a negative offset, one past it an offset of at least
        // count. 0x62 against {Keypad0, 0x60, 10} has offset 2 and gives the third keypad digit.
        if (const int32_t offset = virtualKey - keys.virtualKey; offset >= 0 && offset < keys.count)
            return KeyAfter(keys.first, offset);
    }
    return KeyCode::None;
}

// The function-key bit is not set here: it depends on the key, and the KeyEvent overload adds it.
int32_t ToModifiers(const KeyModifiers& modifiers)
{
    return (modifiers.shift ? kModifierShift : 0) | (modifiers.control ? kModifierControl : 0) |
           (modifiers.alt ? kModifierAlt : 0) | (modifiers.command ? kModifierCommand : 0) |
           (modifiers.capsLock ? kModifierCapsLock : 0);
}

/// Every event from the window starts so.
InputEvent MakeEvent(InputEventType type, const KeyModifiers& modifiers)
{
    InputEvent event;
    event.type = type;
    event.reserved[5] = 1;
    event.reserved[11] = 1;
    // An event to ignore keeps the modifiers that InputEvent starts with.
    if (type != InputEventType::Ignore)
        event.modifiers = ToModifiers(modifiers);
    return event;
}

// Control characters other than tab and the two line ends, such as 8 for backspace or 27 for
// escape, are no text to insert. Units from 32 up pass, surrogate halves among them.
bool IsIgnoredCharacter(char16_t unit)
{
    return unit < 32 && unit != '\t' && unit != '\n' && unit != '\r';
}

/// Button 0 left, 1 right, 2 middle; -1 for the others.
int32_t GetGUIButton(KeyCode key)
{
    if (key == KeyCode::Mouse0)
        return 0;
    if (key == MouseButtonKey(1))
        return 1;
    if (key == MouseButtonKey(2))
        return 2;
    return -1;
}

} // namespace

// Several keys can give one result: both shift keys give 0x10, both Enter keys 0x0D.
int32_t KeyToVirtualKey(KeyCode key)
{
    for (const VirtualKeys& keys : kVirtualKeys) {
        if (const int32_t offset = static_cast<int32_t>(key) - static_cast<int32_t>(keys.first);
            offset >= 0 && offset < keys.count)
            return keys.virtualKey + offset;
    }
    return 0;
}

void GUIEventTranslator::Translate(const DesktopEvent& event, std::vector<InputEvent>& events)
{
    // The test must be made at compile time. For any other content, a plain call to Translate
    // could convert it back to a DesktopEvent and enter this method again without end.
    std::visit(
        [&](const auto& content) {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, KeyEvent> || std::is_same_v<Content, TextEvent> ||
                          std::is_same_v<Content, MouseMotionEvent> || std::is_same_v<Content, MouseWheelEvent>)
                Translate(content, events);
        },
        event);
}

// The event's type must be set before this call, which may turn it into Ignore. With
// measuresMovement false, both the event's delta and m_PreviousPosition stay as they are, as the
// wheel needs, whose delta is its turn.
void GUIEventTranslator::PlaceMouseEvent(InputEvent& event, PointerPosition pointer, bool measuresMovement)
{
    event.mousePosition = {static_cast<float>(pointer.x), static_cast<float>(pointer.y)};
    event.pressure = 1;
    if (!measuresMovement)
        return;
    // The delta is taken before the position moves on: from {10, 10} to {13, 14} it is {3, 4}, and
    // the next event measures from {13, 14}.
    event.delta = event.mousePosition - m_PreviousPosition;
    m_PreviousPosition = event.mousePosition;
    // Only moves and drags can come to nothing. A press or release without movement also has a
    // zero delta and has to stay.
    const bool isMove = event.type == InputEventType::MouseMove || event.type == InputEventType::MouseDrag;
    if (isMove && event.delta == Vector2f())
        event.type = InputEventType::Ignore;
}

void GUIEventTranslator::Translate(const KeyEvent& key, std::vector<InputEvent>& events)
{
    // Mouse buttons are key codes too, lying between Mouse0 and the first joystick button.
    if (key.key >= KeyCode::Mouse0 && key.key < KeyCode::JoystickButton0) {
        const int32_t button = GetGUIButton(key.key);
        InputEvent& event = events.emplace_back(MakeEvent(button < 0 ? InputEventType::Ignore
                                                          : key.down ? InputEventType::MouseDown
                                                                     : InputEventType::MouseUp,
                                                          key.modifiers));
        // A button past the third leaves its Ignore event without a position, and
        // m_PreviousPosition does not move.
        if (button < 0)
            return;
        // Presses with clicks of 1, 2, 3 and 4 give click counts of 1, 2, 1 and 2; a release has
        // 1.
        event.button = button;
        // Windows counts a double click, and then starts again.
        event.clickCount = key.down && key.clicks > 0 && key.clicks % 2 == 0 ? 2 : 1;
        PlaceMouseEvent(event, key.pointer, true);
        return;
    }
    // Joystick buttons append nothing at all, not even an event to ignore.
    if (key.key >= KeyCode::JoystickButton0)
        return;

    // Going to the virtual key and back merges keys: keypad Enter is reported as Return, and
    // either shift key ends as None and so as an event to ignore.
    const int32_t virtualKey = KeyToVirtualKey(key.key);
    const KeyCode keyCode = VirtualKeyToKeyCode(virtualKey);
    if (keyCode == KeyCode::None) {
        events.push_back(MakeEvent(InputEventType::Ignore, key.modifiers));
        return;
    }
    InputEvent& event =
        events.emplace_back(MakeEvent(key.down ? InputEventType::KeyDown : InputEventType::KeyUp, key.modifiers));
    // Keys happen where the pointer was last seen, so that the repaint after them stays there too.
    event.mousePosition = m_PreviousPosition;
    event.keyCode = static_cast<int16_t>(keyCode);
    // Page up (33) to delete (46) fall in this range. Backspace is 8, outside both ranges, and is
    // named below for that reason.
    const bool isNavigation = virtualKey >= kFirstNavigationKey && virtualKey <= kLastNavigationKey;
    if (virtualKey >= kFirstFunctionKey || isNavigation || keyCode == KeyCode::Backspace)
        event.modifiers |= kModifierFunctionKey;
}

void GUIEventTranslator::Translate(const TextEvent& text, std::vector<InputEvent>& events)
{
    std::u16string units;
    // Text that cannot be converted gives no event.
    if (!Utf8ToUtf16String(text.text, units))
        return;
    // A character beyond the basic plane is two units and so two key-downs, each with one half of
    // the pair.
    for (const char16_t unit : units) {
        if (IsIgnoredCharacter(unit)) {
            events.push_back(MakeEvent(InputEventType::Ignore, text.modifiers));
            continue;
        }
        // Only the character is filled in here; the key code keeps its default.
        InputEvent& event = events.emplace_back(MakeEvent(InputEventType::KeyDown, text.modifiers));
        event.mousePosition = m_PreviousPosition;
        event.character = unit == '\r' ? u'\n' : unit;
    }
}

void GUIEventTranslator::Translate(const MouseMotionEvent& motion, std::vector<InputEvent>& events)
{
    // Left wins over right, and middle adds 2: left alone is 0, right 1, middle 2, left and middle
    // 2, right and middle 3.
    int32_t button = 0;
    bool held = false;
    if (motion.buttons & kLeftButtonBit) {
        held = true;
    } else if (motion.buttons & kRightButtonBit) {
        held = true;
        button = 1;
    }
    if (motion.buttons & kMiddleButtonBit) {
        held = true;
        button += 2;
    }
    InputEvent& event =
        events.emplace_back(MakeEvent(held ? InputEventType::MouseDrag : InputEventType::MouseMove, motion.modifiers));
    event.button = button;
    PlaceMouseEvent(event, motion.pointer, true);
}

void GUIEventTranslator::Translate(const MouseWheelEvent& wheel, std::vector<InputEvent>& events)
{
    const auto addTurn = [&](Vector2f delta) {
        InputEvent& event = events.emplace_back(MakeEvent(InputEventType::ScrollWheel, wheel.modifiers));
        // One notch gives a delta of {0, -3}, two horizontal notches {6, 0}. When both axes turn,
        // the vertical event comes first.
        event.delta = delta;
        PlaceMouseEvent(event, wheel.pointer, false);
    };
    if (wheel.notches != 0)
        addTurn({0, -static_cast<float>(wheel.notches) * kLinesPerNotch});
    if (wheel.horizontalNotches != 0)
        addTurn({static_cast<float>(wheel.horizontalNotches) * kLinesPerNotch, 0});
}

} // namespace Vorna
