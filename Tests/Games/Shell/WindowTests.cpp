/*
 * Runs the player on a virtual desktop and handles it as a user would, with keys, clicks, focus
 * changes and closed windows. The results are read from the probe's answers, from screenshots and
 * from the size of the screen. Most tests start the game, call AwaitGame to learn its window and
 * then mix commands to the probe with actions on the desktop. Settings and display modes are put
 * in place before the start. Effects that reach the desktop with some delay are polled for with
 * Eventually.
 */
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Games/Shell/ProbedGame.h"

#include <csignal>
#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::HasSubstr;
using testing::Not;

// Larger than the modes that the tests add, so a change of mode and the return from it both show
// in the screen's size.
constexpr PixelSize kDesktopSize = {1280, 1024};

// Points of the configuration dialog.
constexpr PixelPosition kQualityChoice = {200, 330};
constexpr PixelPosition kInputTab = {100, 204};
constexpr PixelPosition kPlayButton = {308, 432};

/// Where the primary binding of a row of the input page is shown.
constexpr PixelPosition GetPrimaryBindingCell(int row)
{
    constexpr int kFirstRowCentre = 257;
    constexpr int kRowHeight = 20;
    // Row 4, for instance, is centred at 257 + 4 * 20 = 337.
    return {215, kFirstRowCentre + kRowHeight * row};
}

/// Whether the main thread sleeps until an event comes, with no time limit.
bool IsWaitingForEver(const ChildProcess& process)
{
    // The number of poll on x86-64; other architectures number their system calls differently.
    constexpr int kPoll = 7;
    std::ifstream state("/proc/" + std::to_string(process.GetId()) + "/syscall");
    int call = 0;
    std::string descriptors, count, timeout;
    // The file holds the call's number and then its arguments in hexadecimal, the third of which
    // is poll's timeout. No limit is -1, of which only the lower 32 bits count, so just the end is
    // compared. For a process that isn't blocked the file says "running", the first read fails and
    // the result is false.
    return state >> call >> descriptors >> count >> timeout && call == kPoll && timeout.ends_with("ffffffff");
}

class WindowedGame : public testing::Test {
protected:
    /// Returns once frames are running.
    void AwaitGame(GameProcess& player)
    {
        // ExpectPicture and many of the tests use this window, so AwaitGame has to come before
        // them.
        window = desktop.WaitForWindow(TestGame::kTitle);
        game.Ask(player, "frame-rate 60");
    }

    void ExpectScreenSize(PixelSize size)
    {
        EXPECT_TRUE(Eventually([&] { return desktop.GetScreenSize() == size; })) << size.width;
    }

    /// Of the probe's painting.
    void ExpectPicture(PixelSize size)
    {
        // The probe paints red at the lower left and blue at the upper right. For 700x500 the
        // points are (50, 450) and (690, 10). The size is compared first, so no point is read from
        // a picture of another size.
        EXPECT_TRUE(Eventually([&] {
            const DesktopPicture picture = desktop.TakeScreenshot(window);
            return picture.size == size && picture.At(50, size.height - 50) == 0xFF0000 &&
                   picture.At(size.width - 10, 10) == 0x0000FF;
        })) << size.width;
    }

    void Click(const std::string& target, PixelPosition point, int times = 1)
    {
        // The point counts from the window's own corner. Repeated clicks follow each other within
        // a millisecond, so that two make a double click.
        desktop.Xdotool(FormatString("mousemove --window %s %d %d click --repeat %d --delay 1 1", target.c_str(),
                                     point.x, point.y, times));
    }

    std::string AwaitDialog()
    {
        const std::string dialog = desktop.WaitForWindow("Test Game Configuration");
        // Keys sent later go to the window with the focus.
        desktop.Xdotool("windowfocus " + dialog);
        return dialog;
    }

    void AlwaysShowDialog()
    {
        // Changes the stored settings, so it must be called before the player starts.
        game.GetSettings().Set("displayResolutionDialog", static_cast<int32_t>(ResolutionDialogMode::Always));
    }

    // The order matters: the game is built with the desktop and must be destroyed before it.
    VirtualDesktop desktop{kDesktopSize};
    ProbedGame game{desktop};
    std::string window;
};

TEST_F(WindowedGame, GetsKeysTextAndTheMouseAndEndsWithItsWindow)
{
    GameProcess player = game.Start();
    AwaitGame(player);
    EXPECT_EQ(desktop.GetWindowArea(window).size, (PixelSize{640, 480}));

    desktop.Xdotool("key Control_L");
    player.AwaitLog("[Hero] fire");
    desktop.Xdotool("key q");
    EXPECT_EQ(player.AwaitLog("[Hero] typed "), "q");
    desktop.Xdotool("mousemove --window " + window + " 100 30 click 3");
    // The desktop counts y from the top and the game from the bottom: 480 - 30 = 450.
    EXPECT_EQ(player.AwaitLog("[Hero] clicked "), "100 450");

    desktop.CloseWindow(window);
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
    EXPECT_THAT(player.GetLog(), Not(HasSubstr("(Filename:")));
}

TEST_F(WindowedGame, ShowsWhatIsDrawnAndSavesTheLastScreenshotOfAFrame)
{
    GameProcess player = game.Start();
    AwaitGame(player);
    game.Ask(player, "paint \n resolution 700 500");
    game.Ask(player, "set-quality 5");
    ExpectPicture({700, 500});

    // All three commands fall in one frame. The second screenshot replaces the first, and it is
    // still written although the game quits.
    game.Tell("screenshot first.png \n screenshot second.png \n quit");
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
    EXPECT_FALSE(std::filesystem::exists(game.GetDataPath("first.png")));
    // Prints the size and the colours at the lower left and the upper left, the latter lying in
    // the blue part.
    EXPECT_EQ(
        RunProgram({"identify", "-format", "%wx%h %[hex:p{50,450}] %[hex:p{50,50}]", game.GetDataPath("second.png")}),
        "700x500 FF0000 0000FF");
}

TEST_F(WindowedGame, TheWindowHasTheSamplesOfTheQualityLevel)
{
    game.data.GetManager(ClassID::QualitySettings).Set("Good.antiAliasing", 4);
    GameProcess player = game.Start({"-force-opengl"});
    EXPECT_EQ(game.Ask(player, "samples"), "4");
}

TEST_F(WindowedGame, FullScreenChangesTheDisplayModeAndRestoresIt)
{
    desktop.AddDisplayMode({800, 600});
    desktop.AddDisplayMode({1024, 768});
    game.GetSettings().Set("defaultIsFullScreen", true);
    GameProcess player = game.Start({"-force-opengl"});
    AwaitGame(player);
    // The game asks for 640x480, which is not among the modes added here.
    EXPECT_EQ(game.Ask(player, "screen"), "800x600 full") << "the closest mode";
    ExpectScreenSize({800, 600});

    desktop.Xdotool("key alt+Return");
    // Leaving full screen gives the desktop its mode back, while the game keeps 800x600 for its
    // window.
    ExpectScreenSize(kDesktopSize);
    // The size is reported before the requests of the same frame take effect, and of the two
    // requests the last one counts.
    EXPECT_EQ(game.Ask(player, "screen \n resolution 700 500 \n resolution 5000 400"), "800x600 window");
    // The width of 5000 was cut to fit the desktop, and the height of 400 was kept.
    EXPECT_EQ(game.Ask(player, "screen \n resolution 1000 700 full"), "1215x400 window");
    // 1000x700 is no display mode, so full screen takes 1024x768 as the closest.
    EXPECT_EQ(game.Ask(player, "screen"), "1024x768 full");
    ExpectScreenSize({1024, 768});

    desktop.RemoveFocus();
    player.AwaitLog("[Hero] paused");
    // The desktop has its own mode back for as long as the game is in the background.
    ExpectScreenSize(kDesktopSize);
    desktop.Xdotool("windowfocus " + window);
    // A paused game answers nothing, so the answer also shows that it has resumed.
    game.Ask(player, "resolution 800 600 full");
    ExpectScreenSize({800, 600});

    game.Tell("quit");
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
    EXPECT_EQ(desktop.GetScreenSize(), kDesktopSize);
}

TEST_F(WindowedGame, Direct3DDrawsOnThroughChangesOfMode)
{
    desktop.AddDisplayMode({800, 600});
    // Only this level gets samples. The game starts on another one, which is why the first answer
    // below is 0 and the one after "set-quality 5" is 4.
    game.data.GetManager(ClassID::QualitySettings).Set("Fantastic.antiAliasing", 4);
    game.InstallDirect3D();
    GameProcess player = game.Start();
    AwaitGame(player);
    EXPECT_THAT(player.GetLog(), HasSubstr("Direct3D:"));

    EXPECT_EQ(game.Ask(player, "paint \n samples \n resolution 700 500"), "0");
    ExpectPicture({700, 500});

    game.Ask(player, "resolution 790 590 full");
    // 790x590 is no mode either, and 800x600 is the closest.
    ExpectScreenSize({800, 600});
    ExpectPicture({800, 600});

    // The samples lie in the back buffer, so they can change while the window lives.
    game.Ask(player, "set-quality 5");
    EXPECT_EQ(game.Ask(player, "samples"), "4");
    EXPECT_EQ(game.Ask(player, "screen \n resolution 5000 400"), "800x600 full");
    ExpectScreenSize(kDesktopSize);
    ExpectPicture({1215, 400});

    game.Ask(player, "resolution 800 600 full");
    ExpectPicture({800, 600});
    desktop.RemoveFocus();
    player.AwaitLog("[Hero] paused");
    desktop.Xdotool("windowfocus " + window);
    EXPECT_EQ(game.Ask(player, "screen \n quit"), "800x600 full") << "kept in the background";
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
    EXPECT_EQ(desktop.GetScreenSize(), kDesktopSize);
    EXPECT_THAT(player.GetLog(), Not(HasSubstr("(Filename:")));
}

TEST_F(WindowedGame, TheReferenceDeviceDrawsUnseenInBatchMode)
{
    game.InstallDirect3D();
    GameProcess player = game.Start({"-batchmode", "-force-d3d9-ref"});
    game.Ask(player, "paint \n resolution 800 600 full");
    // The request for full screen was answered, yet no window has appeared.
    EXPECT_EQ(desktop.FindWindow(TestGame::kTitle), "");
    game.Tell("screenshot unseen.png \n quit");
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
    // The picture still has the first size, 640x480. Its points are those of ExpectPicture: 480 -
    // 50 = 430 and 640 - 10 = 630.
    EXPECT_EQ(
        RunProgram({"identify", "-format", "%wx%h %[hex:p{50,430}] %[hex:p{630,10}]", game.GetDataPath("unseen.png")}),
        "640x480 FF0000 0000FF");
}

TEST_F(WindowedGame, RedrawsItsCamerasWhilePaused)
{
    // The camera clears to yellow, which differs from both colours of the painting and so tells
    // the two apart.
    game.hero.AddComponent(ClassID::Camera)
        .Set("m_BackGroundColor.r", 1.0f)
        .Set("m_BackGroundColor.g", 1.0f)
        .Set("m_BackGroundColor.b", 0.0f);
    GameProcess player = game.Start();
    AwaitGame(player);
    game.Ask(player, "paint");
    // The painting covers the camera's yellow for now.
    ExpectPicture({640, 480});
    desktop.RemoveFocus();
    player.AwaitLog("[Hero] paused");

    // The painting is done at the end of a frame, and no frame runs.
    desktop.Xdotool("windowunmap --sync " + window + " windowmap --sync " + window);
    // Red stood at this point before. Yellow means that the cameras were drawn again without the
    // rest of a frame.
    EXPECT_TRUE(Eventually([&] { return desktop.TakeScreenshot(window).At(50, 430) == 0xFFFF00; }));
    EXPECT_THAT(player.GetLog(), Not(HasSubstr("resumed")));
}

TEST_F(WindowedGame, ACrashInFullScreenGivesTheDesktopItsModeBack)
{
    desktop.AddDisplayMode({800, 600});
    game.GetSettings().Set("defaultIsFullScreen", true);
    GameProcess player = game.Start();
    AwaitGame(player);
    ExpectScreenSize({800, 600});

    // Tell and not Ask, since no answer would ever come.
    game.Tell("crash write main");
    desktop.CloseWindow(desktop.WaitForWindow("Oops!"));
    // The player stays alive behind the crash dialog and dies of the signal only after it is
    // closed.
    EXPECT_EQ(player.Wait(), -SIGSEGV);
    EXPECT_EQ(desktop.GetScreenSize(), kDesktopSize);
}

TEST_F(WindowedGame, SleepsWithoutTheFocusAndSkipsThatTime)
{
    GameProcess player = game.Start();
    AwaitGame(player);
    // The one cancelled quit is used up below, when the window is closed during the pause.
    EXPECT_EQ(game.Ask(player, "cancel-quits 1 \n lock-cursor \n screen"), "640x480 window locked");
    const double lagBefore = std::stod(game.Ask(player, "lag"));
    desktop.RemoveFocus();
    player.AwaitLog("[Hero] paused");
    ASSERT_TRUE(Eventually([&] { return IsWaitingForEver(player); }));

    // A cancelled quit leaves it paused, so that it can be resumed.
    desktop.CloseWindow(window);
    player.AwaitLog("[Hero] cancelled the quit");
    // The cancelled quit woke the player, so it has to fall asleep a second time.
    ASSERT_TRUE(Eventually([&] { return IsWaitingForEver(player); }));
    desktop.Xdotool("windowfocus " + window);
    player.AwaitLog("[Hero] resumed");

    // Before each endless wait comes one of a quarter of a second.
    EXPECT_GT(std::stod(game.Ask(player, "lag")) - lagBefore, 0.4);
    // The word "locked" is gone, since losing the focus released the cursor.
    EXPECT_EQ(game.Ask(player, "screen"), "640x480 window");
}

TEST_F(WindowedGame, RunsOnWithoutTheFocusIfItMay)
{
    game.GetSettings().Set("runInBackground", true);
    GameProcess player = game.Start();
    AwaitGame(player);
    game.Ask(player, "lock-cursor");
    desktop.RemoveFocus();
    // Each try asks for the lock again, and without the focus it must be refused. The first tries
    // may still come before the player has noticed the loss.
    EXPECT_TRUE(Eventually([&] { return game.Ask(player, "lock-cursor \n screen") == "640x480 window"; }));
    EXPECT_THAT(player.GetLog(), Not(HasSubstr("paused")));
}

TEST_F(WindowedGame, StartsWithWhatWasChosenInTheDialogLastTime)
{
    desktop.AddDisplayMode({800, 600});
    AlwaysShowDialog();
    {
        // The block ends the first player's life before the second run starts.
        GameProcess player = game.Start();
        const std::string dialog = AwaitDialog();
        Click(dialog, kQualityChoice);
        // Two steps up the list lead to the level that the second run reports as 1.
        desktop.ChooseInPopup("Up Up");

        constexpr int kFireRow = 4;
        Click(dialog, kInputTab);
        // A double click on the cell opens the window that waits for a key.
        Click(dialog, GetPrimaryBindingCell(kFireRow), 2);
        const std::string popup = desktop.WaitForWindow("Input Configuration");
        // The window must have been drawn before the key is sent, or the key could come too early
        // to be taken.
        EXPECT_TRUE(Eventually([&] { return desktop.TakeScreenshot(popup).At(20, 90) == 0xEEEEEE; }));
        desktop.Xdotool("key x");
        ASSERT_TRUE(Eventually([&] { return desktop.FindWindow("Input Configuration").empty(); }));

        // Left ready before the game begins, so that the first run ends by itself after the
        // choices were made.
        game.Tell("quit");
        Click(dialog, kPlayButton);
        EXPECT_EQ(player.Wait(), 0) << player.GetLog();
    }
    GameProcess player = game.Start();
    // Nothing is chosen this time, so quality and key can only come from what the first run
    // stored.
    Click(AwaitDialog(), kPlayButton);
    AwaitGame(player);
    // Without the dialog the game opens at 640x480. Here it takes the display mode added above.
    EXPECT_EQ(game.Ask(player, "screen"), "800x600 window");
    EXPECT_EQ(game.Ask(player, "quality"), "1");
    desktop.Xdotool("key x");
    player.AwaitLog("[Hero] fire");
}

TEST_F(WindowedGame, ShowsAHiddenDialogOnlyWhileAModifierKeyIsHeld)
{
    game.GetSettings().Set("displayResolutionDialog", static_cast<int32_t>(ResolutionDialogMode::WithModifierKey));
    // With no key held the run must end by itself, as nobody here would close a dialog.
    game.Tell("quit");
    EXPECT_EQ(game.Start().Wait(), 0);

    // The key stays down while the player starts, which is when it decides about the dialog.
    desktop.Xdotool("keydown Shift_L");
    GameProcess player = game.Start();
    desktop.CloseWindow(AwaitDialog());
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
}

TEST_F(WindowedGame, LeavingTheDialogStartsNothing)
{
    AlwaysShowDialog();
    GameProcess player = game.Start();
    desktop.CloseWindow(AwaitDialog());
    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
    // The probe reports as soon as it is enabled, so a log without its name means that no level
    // was started.
    EXPECT_THAT(player.GetLog(), Not(HasSubstr("[Hero]")));
}

} // namespace
} // namespace Vorna
