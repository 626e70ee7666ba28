/*
 * Checks how desktop events become the input events that the GUI reads. One desktop event can give
 * several, as text and the wheel do, and one without a meaning for the GUI gives a single event of
 * type Ignore instead of none. The translator remembers where the pointer was last seen, so within
 * a test the order of the calls matters: movement is measured from that position, and keys and
 * text are placed there.
 */
#include "Runtime/Gui/GUIEventTranslation.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

class GUIEvents : public testing::Test {
protected:
    std::vector<InputEvent> Translate(const DesktopEvent& event)
    {
        std::vector<InputEvent> events;
        translator.Translate(event, events);
        return events;
    }

    // Records a failure unless there is exactly one event. With none it returns a default event,
    // so the test goes on without reading from an empty vector.
    InputEvent TranslateOne(const DesktopEvent& event)
    {
        std::vector<InputEvent> events = Translate(event);
        EXPECT_EQ(1u, events.size());
        return events.empty() ? InputEvent() : events.front();
    }

    // One for each test, so the remembered pointer position starts at (0, 0).
    GUIEventTranslator translator;
};

TEST_F(GUIEvents, KeysGoByTheVirtualKeyTable)
{
    struct Case {
        KeyCode key;
        InputEventType type;
        int16_t keyCode;
        bool isFunctionKey;
    };
    // The function key flag goes by the virtual key and not by whether the key types something:
    // the semicolon has it, while Space and the keypad's 3 do not.
    const Case kCases[] = {
        {KeyCode::F5, InputEventType::KeyDown, 286, true},
        {CharacterKey('a'), InputEventType::KeyDown, 97, false},
        {KeyCode::Backspace, InputEventType::KeyDown, 8, true},
        {KeyCode::LeftArrow, InputEventType::KeyDown, 276, true},
        {KeyCode::Delete, InputEventType::KeyDown, 127, true},
        {KeyCode::Space, InputEventType::KeyDown, 32, false},
        {KeyCode::Keypad3, InputEventType::KeyDown, 259, false},
        {KeyCode::KeypadEnter, InputEventType::KeyDown, 13, false},
        {KeyCode::LeftControl, InputEventType::KeyDown, 306, true}, // as all virtual keys from F1 on
        {KeyCode::RightShift, InputEventType::Ignore, 0, false},    // both shifts are one virtual key, not in the table
        {CharacterKey(';'), InputEventType::KeyDown, 59, true},
        {KeyCode::KeypadEquals, InputEventType::Ignore, 0, false}, // which the table lacks
        {KeyCode::Help, InputEventType::Ignore, 0, false},
    };
    for (const Case& test : kCases) {
        const InputEvent event = TranslateOne(KeyEvent{test.key, true});
        SCOPED_TRACE(static_cast<int>(test.key));
        EXPECT_EQ(test.type, event.type);
        EXPECT_EQ(test.keyCode, event.keyCode);
        EXPECT_EQ(test.isFunctionKey, (event.modifiers & kModifierFunctionKey) != 0);
        // Characters come from text events alone, so a key press carries a key code and no
        // character.
        EXPECT_EQ(0, event.character);
        EXPECT_EQ((std::pair<float, float>(1, 1)), std::pair(event.reserved[5], event.reserved[11]));
    }
    EXPECT_EQ(InputEventType::KeyUp, TranslateOne(KeyEvent{CharacterKey('a'), false}).type);
}

TEST_F(GUIEvents, ModifiersComeWithTheEventButNotWithOnesToIgnore)
{
    const KeyModifiers all{.shift = true, .control = true, .alt = true, .command = true, .capsLock = true};
    EXPECT_EQ(kModifierShift | kModifierControl | kModifierAlt | kModifierCommand | kModifierCapsLock,
              TranslateOne(KeyEvent{CharacterKey('a'), true, all}).modifiers);
    // Help has no entry in the table, so its event is ignored and the modifiers held with it are
    // dropped.
    EXPECT_EQ(0, TranslateOne(KeyEvent{KeyCode::Help, true, all}).modifiers);
}

TEST_F(GUIEvents, TextGivesAKeyDownForEveryCodeUnit)
{
    // The four bytes after the "a" are one code point outside the 16-bit range and become a
    // surrogate pair, and the carriage return becomes a line feed. With the tab and the bell that
    // makes 1 + 2 + 1 + 1 + 1 = 6 events.
    const std::vector<InputEvent> events = Translate(TextEvent{"a\xF0\x9F\x98\x80\r\t\x07"});
    ASSERT_EQ(6u, events.size());
    const char16_t kUnits[] = {u'a', 0xD83D, 0xDE00, u'\n', u'\t'};
    // Covers the first five; the sixth, for the bell, is checked on its own below.
    for (size_t i = 0; i < std::size(kUnits); ++i) {
        EXPECT_EQ(InputEventType::KeyDown, events[i].type);
        EXPECT_EQ(kUnits[i], events[i].character);
        EXPECT_EQ(0, events[i].keyCode);
    }
    EXPECT_EQ(InputEventType::Ignore, events[5].type) << "a bell is no text";
}

TEST_F(GUIEvents, MouseEventsCarryTheirOwnPositionAndTheMovementSinceTheLast)
{
    InputEvent down = TranslateOne(KeyEvent{KeyCode::Mouse0, true, {}, {30, 40}, 1});
    EXPECT_EQ(InputEventType::MouseDown, down.type);
    EXPECT_EQ(Vector2f(30, 40), down.mousePosition);
    EXPECT_EQ(Vector2f(30, 40), down.delta) << "from (0, 0) before the first";
    EXPECT_EQ(1, down.pressure);
    EXPECT_EQ(1, down.clickCount);

    // Held buttons make the movement a drag. The delta is the new position less that of the press:
    // 35 - 30 = 5.
    const InputEvent drag = TranslateOne(MouseMotionEvent{5, 0, {35, 40}, kRightButtonBit | kMiddleButtonBit});
    EXPECT_EQ(InputEventType::MouseDrag, drag.type);
    EXPECT_EQ(3, drag.button) << "right, with 2 added for the middle";
    EXPECT_EQ(Vector2f(5, 0), drag.delta);

    // No button and no movement leave nothing to report; a single pixel is enough for a move.
    EXPECT_EQ(InputEventType::Ignore, TranslateOne(MouseMotionEvent{0, 0, {35, 40}}).type);
    EXPECT_EQ(InputEventType::MouseMove, TranslateOne(MouseMotionEvent{1, 0, {36, 40}}).type);
}

TEST_F(GUIEvents, KeysAndTextHappenWhereThePointerWasLastSeen)
{
    // Gives the translator a position, as the key and text events below bring none of their own.
    TranslateOne(MouseMotionEvent{35, 40, {35, 40}});
    const InputEvent key = TranslateOne(KeyEvent{CharacterKey('a'), true});
    const InputEvent text = TranslateOne(TextEvent{"a"});
    EXPECT_EQ(Vector2f(35, 40), key.mousePosition);
    EXPECT_EQ(Vector2f(35, 40), text.mousePosition);
    // The pointer's movement belongs to the motion event and is not repeated with a key.
    EXPECT_EQ(Vector2f(), key.delta);
    EXPECT_EQ(0, key.pressure);
}

TEST_F(GUIEvents, ADoubleClickCountsTwoAndTheThirdClickOne)
{
    // Odd counts give 1 and even ones 2, so a third quick click starts over instead of counting as
    // a triple click.
    const int32_t kExpected[] = {1, 2, 1, 2};
    for (int32_t clicks = 1; clicks <= 4; ++clicks) {
        const InputEvent event = TranslateOne(KeyEvent{MouseButtonKey(1), true, {}, {1, 1}, clicks});
        EXPECT_EQ(1, event.button);
        EXPECT_EQ(kExpected[clicks - 1], event.clickCount);
    }
    // A release counts 1 even when it ends a double click.
    EXPECT_EQ(1, TranslateOne(KeyEvent{MouseButtonKey(1), false, {}, {1, 1}, 2}).clickCount);
    EXPECT_EQ(InputEventType::Ignore, TranslateOne(KeyEvent{MouseButtonKey(3), true}).type);
}

TEST_F(GUIEvents, TheWheelTurnsThreeLinesANotchOnEitherAxis)
{
    // Sets the previous position that the last check of this test measures from.
    TranslateOne(MouseMotionEvent{10, 10, {10, 10}});
    const std::vector<InputEvent> events = Translate(MouseWheelEvent{2, -1, {50, 60}});
    ASSERT_EQ(2u, events.size());
    // The first number is the vertical axis and makes the first event. Two notches of three lines
    // give 6, with the sign turned; the horizontal -1 likewise gives -3, though its sign stays.
    EXPECT_EQ(Vector2f(0, -6), events[0].delta) << "away from the user scrolls up";
    EXPECT_EQ(Vector2f(-3, 0), events[1].delta);
    EXPECT_EQ(InputEventType::ScrollWheel, events[1].type);
    EXPECT_EQ(Vector2f(50, 60), events[1].mousePosition);
    // 15 - 10 = 5. Had the wheel's own position been remembered, the movement would be (-35, -50).
    EXPECT_EQ(Vector2f(5, 0), TranslateOne(MouseMotionEvent{5, 0, {15, 10}}).delta)
        << "the wheel leaves the previous position";
}

} // namespace
} // namespace Vorna
