/*
 * Checks the places where the player meets other programs: the opener of links, a second instance
 * of the same game, and the system tray. The player mostly runs as a child process, whose output
 * and exit status show what it did, while the test plays the other side with a fake opener or a
 * fake tray. Output is also the signal to go on: a test waits for a known text before its next
 * step.
 */
#include "Platform/Desktop/OpenURL.h"
#include "Platform/Desktop/SingleInstanceGuard.h"
#include "Platform/Desktop/TrayIcon.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Platform/Desktop/EventWaiting.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include "Platform/Desktop/X11.h"

namespace Vorna {
namespace {

/// Stands in for the desktop's opener, and prints its arguments.
class FakeOpener {
public:
    FakeOpener()
    {
        // printf repeats its format for each argument, so every argument gets its own pair of
        // brackets. The exit status 3 has to turn up again in the error messages of the callers.
        const std::string path = m_Folder.Write("xdg-open", "#!/bin/sh\nprintf '<%s>' \"$@\"\nexit 3\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

private:
    // Has to be declared before m_Path, whose initializer needs the folder's path.
    TemporaryFolder m_Folder;
    ScopedEnvironment m_Path{"PATH", m_Folder.GetPath() + ":" + getenv("PATH")};
};

TEST(OpenURL, PassesOneArgumentThatIsNoOptionAndReportsFailure)
{
    const FakeOpener opener;
    ChildProcess player([] {
        // The missing brackets in the expected output show that the opener was never started for
        // this one. The URL after it arrives in a single pair with its space, quotes and $(id)
        // intact, so no shell has expanded it.
        OpenURL("--manual");
        OpenURL("http://localhost/a b;$(id)&'\"");
        pause();
    });
    ASSERT_TRUE(player.WaitForOutput("error 3\n"));
    EXPECT_EQ(player.GetOutput(),
              "OpenURL failed with error 22\n<http://localhost/a b;$(id)&'\">OpenURL failed with error 3\n");
}

TEST(SingleInstanceGuard, HandsOverOnlyToTheSameGameOnTheSameDisplayWhenItAnswers)
{
    const PrivateHome home;
    const std::string game = "/a-name-of-thirty-characters/" + std::to_string(getpid());
    // This guard neither asks nor answers, and the next one must not take it for a running
    // instance.
    const SingleInstanceGuard inBatchMode("/one" + game);
    SingleInstanceGuard first("/one" + game);
    EXPECT_FALSE(first.HandOverToOtherInstance());
    first.StartAnswering();
    // The call blocks this thread, so no event is polled meanwhile, and it gives up although the
    // first guard has been told to answer.
    EXPECT_FALSE(SingleInstanceGuard("/one" + game).HandOverToOtherInstance());

    // That caller gave up long ago.
    EXPECT_FALSE(PollEvent());

    const auto handsOver = [&](const std::string& path, const std::optional<std::string>& display, int attempts) {
        ChildProcess second([&] {
            const ScopedEnvironment variable("DISPLAY", display);
            while (attempts-- > 0) {
                if (SingleInstanceGuard(path).HandOverToOtherInstance())
                    _exit(7);
            }
        });
        bool activated = false;
        Eventually([&] {
            // Read before polling, so that an event sent just before the child ended is still
            // found by the poll that follows.
            const bool ended = !second.IsRunning();
            activated |= PollEvent().has_value();
            return ended;
        });
        // Both sides have to agree: an event arrived here, and the child left with the status that
        // it uses only for success.
        return activated && second.Wait() == 7;
    };
    // A busy machine may miss the time to answer.
    EXPECT_TRUE(handsOver("/two" + game, std::nullopt, 100));
    // Where the path begins does not matter, as /two was accepted for /one, but a single character
    // more at its end makes it another game.
    EXPECT_FALSE(handsOver("/one" + game + "x", std::nullopt, 1));
    EXPECT_FALSE(handsOver("/one" + game, ":77", 1));
}

/// A tray of one place, at the top left corner of the screen.
class FakeTray {
public:
    FakeTray()
    {
        XMapWindow(m_Display, m_Window);
        // The owner of this selection is the tray of screen 0. It is taken before the
        // announcement, because programs look up the owner when they hear of a new tray.
        const Atom selection = XInternAtom(m_Display, "_NET_SYSTEM_TRAY_S0", False);
        XSetSelectionOwner(m_Display, selection, m_Window, CurrentTime);
        XEvent announcement = {.xclient = {.type = ClientMessage,
                                           .window = DefaultRootWindow(m_Display),
                                           .message_type = XInternAtom(m_Display, "MANAGER", False),
                                           .format = 32,
                                           .data = {.l = {CurrentTime, static_cast<long>(selection)}}}};
        XSendEvent(m_Display, DefaultRootWindow(m_Display), False, StructureNotifyMask, &announcement);
        XSync(m_Display, False);
    }

    bool DockIcon()
    {
        XEvent request;
        if (!Eventually([&] { return XCheckTypedEvent(m_Display, ClientMessage, &request); }))
            return false;
        const auto icon = static_cast<Window>(request.xclient.data.l[2]);
        // When this connection closes, the server moves the icon back to the root window instead
        // of destroying it together with m_Window. The player's window thus outlives a tray that
        // goes away.
        XAddToSaveSet(m_Display, icon);
        XReparentWindow(m_Display, icon, m_Window, 0, 0);
        XMapWindow(m_Display, icon);
        XSync(m_Display, False);
        return true;
    }

private:
    // The three members are initialized in this order, each from the one before.
    XConnection m_Connection = OpenXConnection();
    Display* m_Display = m_Connection.get();
    Window m_Window = XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display), 0, 0, 22, 22, 0, 0, 0);
};

// Ends at the first CloseRequest, whether a signal or the icon's menu caused it.
void RunBatchPlayer()
{
    CatchTerminationSignals();
    const TrayIcon icon("Game", "/data/output_log.txt");
    PrintToConsole("running");
    AwaitEvent<CloseRequest>();
}

TEST(TrayIcon, FollowsTheTrayAndOffersTheLogAndExit)
{
    VirtualDesktop desktop;
    const FakeOpener opener;
    const auto showsIcon = [&] { return desktop.TakeScreenshot().At(1, 1) == 0x1C3A68; };
    ChildProcess player(RunBatchPlayer);
    ASSERT_TRUE(player.WaitForOutput("running"));

    // The temporary tray is gone at the end of this statement, so the icon first has to vanish,
    // rather than stay behind as a loose window, and then dock in the second tray.
    ASSERT_TRUE(FakeTray().DockIcon());
    EXPECT_TRUE(Eventually([&] { return desktop.FindWindow("Game").empty() && !showsIcon(); }));
    FakeTray tray;
    ASSERT_TRUE(tray.DockIcon());
    ASSERT_TRUE(Eventually(showsIcon));

    // Two clicks a millisecond apart make a double click, which opens the log with the fake
    // opener.
    desktop.Xdotool("mousemove 10 10 click --repeat 2 --delay 1 1");
    EXPECT_TRUE(player.WaitForOutput("</data/output_log.txt>Failed to open log file (3).\n"));

    desktop.Xdotool("click 3");
    // The point lies outside the tray of 22 pixels, so a colour there means that the menu has been
    // drawn and can be clicked.
    ASSERT_TRUE(Eventually([&] { return desktop.TakeScreenshot().At(80, 50) != 0; }));
    desktop.Xdotool("mousemove 40 48 click 1");
    EXPECT_EQ(player.Wait(), 0);
}

TEST(TrayIcon, NeedsNoDisplayAndOutlastsTheOneItHad)
{
    std::optional<VirtualDesktop> desktop(std::in_place);
    ChildProcess early(RunBatchPlayer);
    ASSERT_TRUE(early.WaitForOutput("running"));
    // Xlib by default ends a process that loses its display. This player has to live on until
    // SIGTERM and then leave with 0, like the one started without a display.
    desktop.reset();

    const PrivateHome home;
    ChildProcess late(RunBatchPlayer);
    ASSERT_TRUE(late.WaitForOutput("running"));
    for (ChildProcess* player : {&early, &late}) {
        player->SendSignal(SIGTERM);
        EXPECT_EQ(player->Wait(), 0) << player->GetOutput();
    }
}

} // namespace
} // namespace Vorna
