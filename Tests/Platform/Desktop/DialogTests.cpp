/*
 * The tests operate the start-up dialog and the fatal error box as a user would, with mouse and
 * keyboard sent to a virtual desktop. The dialog or failing program runs in a child process and
 * prints what it was told, and the parent compares that output. Since the two run side by side,
 * the parent waits for a window, a pixel or a piece of text before its next input. Clicks use
 * fixed positions within the dialog, so a change of layout means changing these numbers.
 */
#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Desktop/Dialogs/ResolutionDialog.h"
#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/Desktop/FatalError.h"
#include "Platform/Desktop/StandardStreams.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Platform/Desktop/VirtualJoystick.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include <csignal>
#include <gmock/gmock.h>
#include <thread>

// The dialogs' toolkit stays with the first display that it meets, so each test runs them in a process of its own.

namespace Vorna {
namespace {

using testing::EndsWith;

// The ampersand has to reach the title unchanged, although toolkits often give it a special
// meaning.
constexpr const char* kTitle = "Tom & Jerry@home Configuration";
constexpr const char* kPopupTitle = "Input Configuration";

/// Prints all that the dialog tells it.
void RunDialogAndPrint(const std::string& bannerPath)
{
    const ResolutionDialogResult result = RunResolutionDialog({
        .productName = "Tom & Jerry@home",
        .bannerPath = bannerPath,
        .resolutions = {{640, 480}, {1024, 768}, {768, 1024}},
        .qualityNames = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"},
        .initialChoice = {.resolution = 1, .quality = 3},
        .listInputRows =
            [] {
                // The third row carries the extra flag and is the one bound to a joystick axis;
                // the first two take keys and buttons.
                return std::vector<InputRow>{{"Horizontal (+)", "right", "d"},
                                             {"Fire1", "left ctrl", "Left Mouse"},
                                             {"Throttle", "Joystick 0 axis 1", "", true}};
            },
        .bindKey = [](size_t row, BindingColumn column,
                      KeyCode key) { PrintToConsole("[row %zu column %d key %d]", row, int(column), int(key)); },
        .bindJoystickAxis = [](size_t row, JoystickAxisID id) { PrintToConsole("[row %zu axis %d]", row, id.axis); },
    });
    // Indexed by the outcome's number, so the order must follow that of the enumeration.
    constexpr const char* kOutcomes[] = {"play", "quit", "no display"};
    const auto [resolution, quality, windowed] = result.choice;
    PrintToConsole("%s %d %d %d", kOutcomes[int(result.outcome)], resolution, quality, windowed);
}

class ResolutionDialog : public testing::Test {
protected:
    // Keeps the window's id for later clicks, so it has to come before the other helpers.
    void WaitForDialog()
    {
        dialog = desktop.WaitForWindow(kTitle);
        desktop.Xdotool("windowfocus " + dialog);
    }

    // Coordinates count from the dialog's top left corner. Two repeats a millisecond apart make a
    // double click.
    void Click(int x, int y, int times = 1)
    {
        desktop.Xdotool(
            FormatString("mousemove --window %s %d %d click --repeat %d --delay 1 1", dialog.c_str(), x, y, times));
    }

    void OpenInputPage() { Click(100, 204); }

    void ChooseFromList(int x, int y, std::string_view keys)
    {
        Click(x, y);
        desktop.ChooseInPopup(keys);
    }

    /// The pop-up has all input once it has drawn its prompt.
    void StartCapture(int row, int column)
    {
        // Rows are 20 pixels high and columns 135 wide: row 1, column 2 is at (350, 277). Column 0
        // shows the row's name, so the callback's column number is one lower than the one given
        // here.
        Click(80 + 135 * column, 257 + 20 * row, 2);
        const std::string popup = desktop.WaitForWindow(kPopupTitle);
        EXPECT_TRUE(Eventually([&] {
            return desktop.TakeScreenshot(popup).At(20, 20) == 0xEEEEEE &&
                   desktop.TakeScreenshot(popup).At(20, 90) == 0xEEEEEE;
        }));
    }

    VirtualDesktop desktop;
    std::string dialog;
};

TEST_F(ResolutionDialog, ShowsTheBannerAndReturnsWhatWasChosen)
{
    const std::string banner = desktop.GetFolder() / "ScreenSelector.bmp";
    // The picture is narrower and far taller than its place in the dialog, so a single file tests
    // both centring and cutting.
    RunProgram({"convert", "-size", "101x900", "xc:#FF8000", banner});
    ChildProcess player([&] { RunDialogAndPrint(banner); });
    WaitForDialog();

    // Centred where it is too small, and cut off where it is too large.
    EXPECT_TRUE(Eventually([&] { return desktop.TakeScreenshot(dialog).At(232, 95) == 0xFF8000; }));
    const DesktopPicture picture = desktop.TakeScreenshot(dialog);
    // x = 170 lies 62 pixels left of the point inside the banner, more than half its width of 101.
    // y = 185 lies below the banner's place, where an uncut picture would still show.
    EXPECT_NE(picture.At(170, 95), 0xFF8000u);
    EXPECT_NE(picture.At(232, 185), 0xFF8000u);

    // Turns on windowed mode, the last 1 of the output. The lists then move from their initial
    // entries: resolution 1 goes down to 2, and quality 3 goes up twice to 1.
    Click(352, 278);
    ChooseFromList(200, 278, "Down");
    ChooseFromList(200, 330, "Up Up");
    Click(308, 432);
    EXPECT_EQ(player.Wait(), 0);
    EXPECT_THAT(player.GetOutput(), EndsWith("play 2 1 1"));
}

TEST_F(ResolutionDialog, CapturesKeysAndButtonsAndTakesTheCloseBoxForQuit)
{
    ChildProcess player([] { RunDialogAndPrint("missing.bmp"); });
    WaitForDialog();
    OpenInputPage();
    // This is the name column, which none of the captures below uses.
    Click(80, 257, 2);

    // Escape counts as a key to bind here, not as a way out. The last case clicks in a corner of
    // the screen, so the capture must take mouse buttons from anywhere.
    const std::tuple<int, int, const char*, const char*> kCases[] = {
        {0, 1, "key Escape", "[row 0 column 0 key 27]"},
        {1, 2, "key 62", "[row 1 column 1 key 303]"},
        {0, 2, "key 79", "[row 0 column 1 key 263]"},
        {1, 1, "mousemove 5 5 click 3", "[row 1 column 0 key 324]"}};
    std::string expected;
    for (const auto& [row, column, input, report] : kCases) {
        StartCapture(row, column);
        desktop.Xdotool(input);
        ASSERT_TRUE(player.WaitForOutput(report)) << player.GetOutput();
        // The next double click has to wait until the pop-up is gone, or it could find the old
        // window.
        ASSERT_TRUE(Eventually([&] { return desktop.FindWindow(kPopupTitle).empty(); }));
        expected += report;
    }
    // On the axis row Escape only closes the pop-up. The final check would fail on a report
    // printed for it, since the expected text continues straight with "quit".
    StartCapture(2, 1);
    desktop.Xdotool("key Escape");
    ASSERT_TRUE(Eventually([&] { return desktop.FindWindow(kPopupTitle).empty(); }));

    desktop.CloseWindow(dialog);
    EXPECT_EQ(player.Wait(), 0);
    // Closing the dialog returns the initial choice: resolution 1, quality 3, not windowed.
    EXPECT_THAT(player.GetOutput(), EndsWith(expected + "quit 1 3 0"));
}

TEST_F(ResolutionDialog, CapturesTheJoystickAxisThatMovesFurthest)
{
    ChildProcess player([] {
        // The signal is blocked before the other threads start, and they inherit that. Otherwise
        // its default action could end the process before `sigwaitinfo` takes it.
        sigset_t cue;
        sigemptyset(&cue);
        sigaddset(&cue, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &cue, nullptr);

        VirtualJoystick joystick;
        // Axis 0 rests at its end before the capture begins. It must not win, because movement
        // counts and not position.
        joystick.SetAxis(0, INT16_MAX);
        const std::jthread hand([&] {
            sigwaitinfo(&cue, nullptr);
            // The lock makes both moves appear at once. Without it, axis 1 could be reported
            // before axis 2 has moved. 20000 beats 12000, whatever the sign.
            SDL_LockJoysticks();
            joystick.SetAxis(1, 12'000);
            joystick.SetAxis(2, -20'000);
            SDL_UnlockJoysticks();
        });
        RunDialogAndPrint("");
    });
    WaitForDialog();
    OpenInputPage();
    StartCapture(2, 1);
    // Sent only once the pop-up is ready, so that the moves fall within the capture.
    player.SendSignal(SIGUSR1);
    EXPECT_TRUE(player.WaitForOutput("[row 2 axis 2]")) << player.GetOutput();
}

TEST_F(ResolutionDialog, KnowsWhetherAModifierKeyIsHeld)
{
    // Caps Lock is pressed and released, and its lasting effect must not count as a held key.
    desktop.Xdotool("key Caps_Lock");
    EXPECT_FALSE(IsModifierKeyHeld());
    desktop.Xdotool("keydown alt");
    EXPECT_TRUE(IsModifierKeyHeld());
}

void FailToStart(const std::string& logPath)
{
    // Redirecting comes first so that the details land in the log. The process ends with code 1
    // after the message, as both tests check.
    RedirectStdoutAndStderr(logPath);
    AddErrorDetail("Switching to resolution %dx%d failed, trying lower one", 800, 600);
    AddErrorDetail("All resolution switches have failed");
    ShowFatalError("Failed to switch resolution");
}

TEST(FatalError, RestoresTheDesktopAndWaitsForTheUser)
{
    VirtualDesktop desktop;
    desktop.AddDisplayMode({800, 600});
    ChildProcess player([&] {
        const auto window = DesktopWindow::Create({"Game"});
        if (window->PlaceFullScreen({800, 600}, 0))
            FailToStart(desktop.GetFolder() / "log");
    });
    const std::string dialog = desktop.WaitForWindow("Error");
    // Checked while the box is still open: the screen is back at its own size and the game's
    // window no longer covers the message.
    EXPECT_EQ(desktop.GetScreenSize(), (PixelSize{1280, 1024}));
    EXPECT_EQ(desktop.FindWindow("Game"), "");
    desktop.Xdotool("windowfocus " + dialog + " key Return");
    EXPECT_EQ(player.Wait(), 1);
}

TEST(FatalError, GoesToTheOriginalStandardErrorInBatchModeOrWithoutADisplay)
{
    const std::string details = "trying lower one\r\nAll resolution switches have failed\n";
    const VirtualDesktop desktop;
    // The plus sign turns the lambda into a function pointer, which gives both entries one type.
    // Each runs inside its child, so neither the batch setting nor the missing display carries
    // over to the next round.
    for (void (*prepare)() : {+DisableFatalErrorDialog, +[] { void(unsetenv("DISPLAY")); }}) {
        ChildProcess player([&] {
            prepare();
            FailToStart(desktop.GetFolder().Write("log", "kept\n"));
        });
        EXPECT_EQ(player.Wait(), 1);
        // The message gets past the redirection to the output the process started with, while the
        // log receives just the details. The log's earlier line survives, so redirecting appends.
        EXPECT_THAT(player.GetOutput(), testing::StartsWith("Failed to switch resolution\nDetails:\n"));
        EXPECT_THAT(player.GetOutput(), EndsWith(details));
        EXPECT_EQ(desktop.GetFolder().Read("log"), "kept\nSwitching to resolution 800x600 failed, trying lower one\n"
                                                   "All resolution switches have failed\n");
    }
}

} // namespace
} // namespace Vorna
