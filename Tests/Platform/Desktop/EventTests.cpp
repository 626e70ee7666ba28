/*
 * Sends input to a window on a virtual X desktop, mostly through xdotool, and checks what comes
 * out of the event queue. AwaitEvent drops events of other types on its way, so a test has to read
 * its events in the order in which it caused them. The tests below the fixture's need no window:
 * they check the key mapping, the waking of a waiting child process by a thread and by signals,
 * and a joystick simulated by SDL.
 */
#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Desktop/Joystick.h"
#include "Platform/Desktop/KeyMapping.h"
#include "Tests/Platform/Desktop/EventWaiting.h"
#include "Tests/Platform/Desktop/VirtualJoystick.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include <X11/keysym.h>
#include <csignal>
#include <gmock/gmock.h>
#include <thread>

namespace Vorna {
namespace {

using testing::FieldsAre;

// The constructor waits for the focus, since keys sent before it arrives would not reach the
// window. The window is declared after the desktop and so is destroyed first.
class WindowEvents : public testing::Test {
protected:
    WindowEvents()
    {
        window->PlaceWindowed({640, 480});
        EXPECT_TRUE(AwaitEvent<FocusEvent>().focused);
    }

    VirtualDesktop desktop;
    std::unique_ptr<DesktopWindow> window = DesktopWindow::Create({"Game"});
};

TEST_F(WindowEvents, KeysAndButtonsHaveTheEnginesCodes)
{
    // Numbers such as 105 name no key symbol, so xdotool takes them as hardware key codes. Mouse
    // buttons arrive as key events too, and X button 3 gets the code before that of button 2.
    const std::pair<const char*, int> kCases[] = {
        {"key w", 'w'},   {"key 7", '7'},  {"key bracketleft", '['}, {"key Return", 13}, {"key KP_Enter", 271},
        {"key 105", 305}, {"key 62", 303}, {"key 133", 310},         {"key Print", 317}, {"key Menu", 319},
        {"key F12", 293}, {"key 79", 263}, {"key 94", '\\'},         {"click 1", 323},   {"click 3", 324},
        {"click 2", 325}, {"click 8", 326}};
    for (const auto& [command, code] : kCases) {
        desktop.Xdotool(command);
        const KeyEvent down = AwaitEvent<KeyEvent>();
        const KeyEvent up = AwaitEvent<KeyEvent>();
        EXPECT_EQ(std::pair(down.key, down.down), std::pair(KeyCode{code}, true)) << command;
        EXPECT_EQ(std::pair(up.key, up.down), std::pair(KeyCode{code}, false)) << command;
    }
}

TEST_F(WindowEvents, TypedTextHoldsBackspaceTabAndReturnButNoOtherControlKey)
{
    // The three Return chords add only \r and \n between them, and Escape and ctrl+Tab add
    // nothing. The period marks the end of the text.
    desktop.Xdotool("key H i Tab Escape BackSpace Return ctrl+Return alt+Return ctrl+Tab period");
    std::string text;
    // A timed out AwaitEvent returns an empty event, so without HasFailure this loop would never
    // end.
    while (!text.ends_with('.') && !HasFailure())
        text += AwaitEvent<TextEvent>().text;
    EXPECT_EQ(text, "Hi\t\b\r\n.");
}

TEST_F(WindowEvents, ReportsRequestsAndFocus)
{
    desktop.Xdotool("key alt+Return");
    AwaitEvent<FullScreenToggleRequest>();

    desktop.RemoveFocus();
    EXPECT_FALSE(AwaitEvent<FocusEvent>().focused);
    window->BringToFront();
    EXPECT_TRUE(AwaitEvent<FocusEvent>().focused);

    desktop.CloseWindow(desktop.FindWindow("Game"));
    AwaitEvent<CloseRequest>();
}

TEST_F(WindowEvents, FollowsTheMouseAlsoWhileItIsLocked)
{
    // The window is centred on 1280 by 1024, at (320, 272), so the pointer is at 300 - 320 = -20
    // and 282 - 272 = 10. Positions outside the window are not clamped.
    desktop.Xdotool("mousemove 300 282");
    EXPECT_EQ(window->GetCursorPosition(), (PixelPosition{-20, 10}));

    desktop.Xdotool("mousemove 400 400 click 5");
    EXPECT_EQ(AwaitEvent<MouseWheelEvent>().notches, -1);

    window->SetCursorLocked(true);
    // Motion left over from the moves above would otherwise be taken for the relative motion
    // below.
    while (PollEvent()) {
    }
    desktop.Xdotool("mousemove_relative -- 900 -7");
    const MouseMotionEvent motion = AwaitEvent<MouseMotionEvent>();
    EXPECT_EQ(std::pair(motion.deltaX, motion.deltaY), std::pair(900, -7));
    EXPECT_EQ(window->GetCursorPosition(), (PixelPosition{320, 240}));

    window->SetCursorLocked(false);
    EXPECT_EQ(window->GetCursorPosition(), (PixelPosition{320, 240}));
}

TEST(KeyMapping, FollowsTheLayoutWhereItCanAndTheKeysPlaceElsewhere)
{
    struct Case {
        int32_t sdlSymbol, scanCode;
        uint32_t x11Symbol, hardwareCode;
        char expected;
    };
    // A letter of the layout wins over the key's place, but '-' in the place of 6 counts as '6',
    // and letters outside ASCII fall back to the place too.
    constexpr Case kCases[] = {
        {'z', SDL_SCANCODE_W, XK_z, 25, 'z'},                     // French
        {'-', SDL_SCANCODE_6, XK_minus, 15, '6'},                 // French
        {0x446, SDL_SCANCODE_W, XK_Cyrillic_tse, 25, 'w'},        // Russian
        {0xFC, SDL_SCANCODE_LEFTBRACKET, XK_udiaeresis, 34, '['}, // German
        {SDLK_F20, SDL_SCANCODE_F20, XK_F20, 198, 0},
    };
    for (const Case& key : kCases) {
        EXPECT_EQ(KeyFromSdl(key.sdlSymbol, key.scanCode), CharacterKey(key.expected));
        EXPECT_EQ(KeyFromX11(key.x11Symbol, key.hardwareCode), CharacterKey(key.expected));
    }
}

TEST(Events, AnotherThreadAndSignalsEndAWaitWithoutADisplay)
{
    const PrivateHome home;
    ChildProcess player([] {
        CatchTerminationSignals();
        // Nothing orders the two threads, so the wake may come before the wait begins.
        const std::jthread waker(WakeEventLoop);
        WaitForEvent();
        for (const char* progress : {"woken", "asked once"}) {
            std::fputs(progress, stderr);
            // A wait can end without an event, as the one above does, so only PollEvent tells
            // whether a signal has come.
            while (!PollEvent())
                WaitForEvent();
        }
    });
    ASSERT_TRUE(player.WaitForOutput("woken"));
    player.SendSignal(SIGTERM);
    ASSERT_TRUE(player.WaitForOutput("asked once"));
    player.SendSignal(SIGINT);
    EXPECT_EQ(player.Wait(), 0);
}

TEST(Joystick, HasHatsAfterItsAxesAndTwentyButtons)
{
    VirtualJoystick device;
    const std::vector<Joystick> joysticks = Joystick::OpenAll();
    ASSERT_FALSE(joysticks.empty());
    // Joysticks of the machine itself may come first in the list. Numbers in events start at one,
    // so the last joystick has the number joysticks.size().
    const Joystick& joystick = joysticks.back();
    EXPECT_EQ(joystick.GetAxisCount(), 5);
    EXPECT_EQ(joystick.GetButtonCount(), 20);

    // The device has 24 buttons, but those from 20 on are not reported.
    device.SetButton(22, true);
    EXPECT_FALSE(PollEvent());

    // The hat follows the device's three axes as axes 3 and 4. Left and up together give a vector
    // of length one, hence 0.7071 for each part, with up positive.
    device.SetAxis(1, INT16_MIN);
    device.SetHat(SDL_HAT_LEFTUP);
    device.SetButton(19, true);
    EXPECT_THAT(AwaitEvent<JoystickButtonEvent>(), FieldsAre(joysticks.size(), 19, true));
    EXPECT_TRUE(joystick.IsButtonDown(19));
    EXPECT_EQ(joystick.GetAxis(1), -1);
    EXPECT_NEAR(joystick.GetAxis(3), -0.7071, 1e-4);
    EXPECT_NEAR(joystick.GetAxis(4), 0.7071, 1e-4);
}

} // namespace
} // namespace Vorna
