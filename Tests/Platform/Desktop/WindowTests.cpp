/*
 * Checks windows, display modes, OpenGL contexts and the clipboard on a virtual X desktop,
 * comparing what the platform code reports with what the desktop itself shows in window areas,
 * screen size and screenshots. X and window managers work asynchronously, so many results are
 * awaited with Eventually rather than read once. What has to survive the death of the player, or
 * be exchanged with other programs, is tested with child processes.
 */
#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/Desktop/GLContext.h"
#include "Tests/Platform/Desktop/EventWaiting.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <csignal>
#include <epoxy/gl.h>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::HasSubstr;

// The size at which the virtual desktop starts. The expected positions of centred windows are
// derived from it.
constexpr PixelSize kDesktopSize = {1280, 1024};

TEST(DesktopWindow, SwitchesTheDisplayModeAndBringsItBack)
{
    VirtualDesktop desktop;
    desktop.AddDisplayMode({800, 600}, 75);
    desktop.AddDisplayMode({1024, 768});
    EXPECT_THAT(ListDisplayModes(), testing::Contains(testing::FieldsAre(PixelSize{800, 600}, 75, 32)));

    auto window = DesktopWindow::Create({"Game"});
    // A window stays hidden until it is first placed.
    EXPECT_EQ(desktop.FindWindow("Game"), "");
    // No mode has this size, so the call fails. A refresh rate of 0 leaves the rate open, which is
    // how 800 by 600 is accepted below.
    EXPECT_FALSE(window->PlaceFullScreen({801, 600}, 0));

    // The second size follows directly on the first, without a return to a window. GetDesktopMode
    // must keep naming the mode of the desktop and not the one that the game has set.
    for (const PixelSize size : {PixelSize{800, 600}, PixelSize{1024, 768}}) {
        ASSERT_TRUE(window->PlaceFullScreen(size, 0));
        EXPECT_EQ(desktop.GetScreenSize(), size);
        EXPECT_THAT(desktop.GetWindowArea(desktop.WaitForWindow("Game")), testing::FieldsAre(PixelPosition{}, size));
        EXPECT_EQ(GetDesktopMode().size, kDesktopSize);
    }

    window->PlaceWindowed({640, 480});
    EXPECT_EQ(desktop.GetScreenSize(), kDesktopSize);
    // Centred: (1280 - 640) / 2 = 320 and (1024 - 480) / 2 = 272.
    EXPECT_THAT(desktop.GetWindowArea(desktop.WaitForWindow("Game")),
                testing::FieldsAre(PixelPosition{320, 272}, PixelSize{640, 480}));

    ASSERT_TRUE(window->PlaceFullScreen({800, 600}, 75));
    // Destroying the window while it fills the screen has to bring the mode back as well.
    window.reset();
    EXPECT_EQ(desktop.GetScreenSize(), kDesktopSize);
}

TEST(DesktopWindow, WorksWithAWindowManager)
{
    VirtualDesktop desktop;
    desktop.AddDisplayMode({800, 600});
    desktop.StartWindowManager();
    const auto window = DesktopWindow::Create({"Game"});
    // Kept across calls, because events report only changes of the focus. hasFocus empties the
    // queue and returns the latest state.
    bool focused = false;
    const auto hasFocus = [&] {
        while (const std::optional<DesktopEvent> event = PollEvent()) {
            if (const auto* change = std::get_if<FocusEvent>(&*event))
                focused = change->focused;
        }
        return focused;
    };
    // Declared outside the lambda so that a failure can print the last area measured.
    PixelArea area;
    const auto settlesAt = [&](PixelSize size, PixelPosition origin, int32_t frame) {
        const std::string id = desktop.WaitForWindow("Game");
        // The size has to match exactly, while the origin may be off by the given distance, x and
        // y added up. Focus is part of the condition, since each change of mode or place must
        // leave the window focused.
        return Eventually([&] {
            area = desktop.GetWindowArea(id);
            return hasFocus() && area.size == size &&
                   std::abs(area.origin.x - origin.x) + std::abs(area.origin.y - origin.y) <= frame;
        });
    };
    // Allows for the borders and title bar of the window manager, which shift the contents from
    // the exact centre. Full screen windows have none and get an allowance of 0.
    constexpr int32_t kFrame = 30;

    ASSERT_TRUE(window->PlaceFullScreen({800, 600}, 0));
    EXPECT_TRUE(settlesAt({800, 600}, {0, 0}, 0)) << testing::PrintToString(area);
    window->PlaceWindowed({1000, 700});
    EXPECT_TRUE(settlesAt({1000, 700}, {140, 162}, kFrame)) << testing::PrintToString(area);
    ASSERT_TRUE(window->PlaceFullScreen({800, 600}, 0));
    EXPECT_TRUE(settlesAt({800, 600}, {0, 0}, 0)) << testing::PrintToString(area);
    ASSERT_TRUE(window->PlaceFullScreen(kDesktopSize, 0));
    EXPECT_TRUE(settlesAt(kDesktopSize, {0, 0}, 0)) << testing::PrintToString(area);
    window->PlaceWindowed({640, 480});
    EXPECT_TRUE(settlesAt({640, 480}, {320, 272}, kFrame)) << testing::PrintToString(area);

    desktop.Xdotool("windowminimize --sync " + desktop.FindWindow("Game"));
    EXPECT_TRUE(Eventually([&] { return !hasFocus(); }));
    // Has to undo the minimizing, and to leave the window where it was and focused.
    window->BringToFront();
    EXPECT_TRUE(settlesAt({640, 480}, {320, 272}, kFrame));
}

TEST(DesktopWindow, TheDisplayModeComesBackWhenThePlayerIsKilled)
{
    VirtualDesktop desktop;
    desktop.AddDisplayMode({800, 600});
    ChildProcess player([] {
        const auto window = DesktopWindow::Create({"Game"});
        window->PlaceFullScreen({800, 600}, 0);
        std::fputs("placed", stderr);
        pause();
    });
    ASSERT_TRUE(player.WaitForOutput("placed"));
    // Makes sure that the mode was switched at all, or the check after the kill would prove
    // nothing.
    EXPECT_EQ(desktop.GetScreenSize(), (PixelSize{800, 600}));

    // SIGKILL cannot be caught, so no destructor or handler of the player runs, and the mode has
    // to be restored from outside that process.
    player.SendSignal(SIGKILL);
    EXPECT_TRUE(Eventually([&] { return desktop.GetScreenSize() == kDesktopSize; }));
}

TEST(Desktop, EverythingFailsQuietlyWithoutADisplay)
{
    const PrivateHome home;
    EXPECT_EQ(DesktopWindow::Create({}), nullptr);
    EXPECT_EQ(GLContext::CreateMaster(), nullptr);
    // Has to follow the failed CreateMaster, whose reason it looks for. The leading \r\n shows
    // that the reason starts a line of its own.
    EXPECT_THAT(GetErrorDetails(), HasSubstr("\r\nGLContext: failed to create offscreen window: "));
    EXPECT_EQ(GLContext::ChooseSampleCount(4), 0);
    EXPECT_TRUE(ListDisplayModes().empty());
    EXPECT_FALSE(SetClipboardText("text"));
    EXPECT_EQ(GetClipboardText(), "");
}

/// The names of this process's threads.
std::vector<std::string> ListThreadNames()
{
    std::vector<std::string> names;
    // Linux keeps a directory for each thread here, with the thread's name in comm. getline drops
    // the newline, and a thread that ends meanwhile leaves an empty name.
    for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task"))
        std::getline(std::ifstream(thread.path() / "comm"), names.emplace_back());
    return names;
}

TEST(GLContext, GivesTheDriverAThreadOfItsOwnAndLeavesTheEnvironmentAsItWas)
{
    VirtualDesktop desktop;
    // The variable has to be absent before CreateMaster, so that the check for nullptr shows that
    // nothing was left behind. MESA_DEBUG covers the other case, a value that the user has set.
    const ScopedEnvironment unset("mesa_glthread", std::nullopt);
    const ScopedEnvironment chosen("MESA_DEBUG", "silent,incomplete_tex");
    const auto master = GLContext::CreateMaster();
    ASSERT_NE(master, nullptr);

    // The driver names the thread for the process and its own "gl".
    EXPECT_THAT(ListThreadNames(), testing::Contains(HasSubstr(":gl")));
    EXPECT_EQ(std::getenv("mesa_glthread"), nullptr);
    EXPECT_STREQ(std::getenv("MESA_DEBUG"), "silent,incomplete_tex");
}

TEST(GLContext, WindowContextsComeAndGoWhileTheMasterKeepsTheObjects)
{
    VirtualDesktop desktop;
    const auto master = GLContext::CreateMaster();
    ASSERT_NE(master, nullptr);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name. glIsTexture returns true once the name has been bound.
    glBindTexture(GL_TEXTURE_2D, texture);

    // Software OpenGL offers no samples, or four.
    EXPECT_EQ(GLContext::ChooseSampleCount(1), 0);
    const auto window = DesktopWindow::Create({"Game", GLContext::ChooseSampleCount(8)});
    ASSERT_NE(window, nullptr);

    // The context is destroyed at the end of each pass, while the window and the master stay. The
    // second pass thus tests a new context on a used window of another size.
    for (const PixelSize size : {PixelSize{200, 100}, PixelSize{400, 300}}) {
        window->PlaceWindowed(size);
        const auto context = GLContext::Create(*window, master.get(), true);
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->GetSampleCount(), 4);
        EXPECT_TRUE(glIsTexture(texture));

        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        context->SwapBuffers();
        const std::string id = desktop.WaitForWindow("Game");
        // The last pixel, (199, 99) in the first pass, shows that the drawing covers the whole
        // window at its present size.
        EXPECT_TRUE(
            Eventually([&] { return desktop.TakeScreenshot(id).At(size.width - 1, size.height - 1) == 0xFF00FF; }));
    }

    // Without a context to share with, the same texture name means nothing here. The master has to
    // be made current again before it can be asked.
    const auto unshared = GLContext::Create(*window, nullptr, false);
    EXPECT_FALSE(glIsTexture(texture));
    ASSERT_TRUE(master->MakeCurrent());
    EXPECT_TRUE(glIsTexture(texture));
}

TEST(Clipboard, ExchangesTextWithOtherPrograms)
{
    VirtualDesktop desktop;
    EXPECT_EQ(GetClipboardText(), "");

    ASSERT_TRUE(SetClipboardText("Grüße, 世界"));
    ChildProcess reader({"xclip", "-out", "-selection", "clipboard"});
    // The text is handed over only when the reader asks for it, so this process has to keep
    // polling until xclip has ended. The exchange must not surface as an event.
    EXPECT_TRUE(Eventually([&] { return !PollEvent() && !reader.IsRunning(); }));
    EXPECT_EQ(reader.GetOutput(), "Grüße, 世界");

    RunProgram({"sh", "-c", "printf 'naïve' | xclip -selection clipboard"});
    EXPECT_TRUE(Eventually([] { return GetClipboardText() == "naïve"; }));

    // An image is no text. The program serves it in the foreground for as long as the test runs.
    ChildProcess image({"sh", "-c", "printf '\\211PNG' | xclip -quiet -selection clipboard -target image/png"});
    // The text before was "naïve", so an empty result also shows that the new owner has taken
    // over.
    EXPECT_TRUE(Eventually([] { return GetClipboardText().empty(); }));
}

} // namespace
} // namespace Vorna
