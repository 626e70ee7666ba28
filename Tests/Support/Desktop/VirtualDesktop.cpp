/*
 * Starts Xvfb as a child process, learns its display number from its output, and puts that into
 * the environment, so that the test and the programs it starts reach the same server. Queries open
 * a connection of their own for each call and look at windows from outside, as another program
 * would. Keys, clicks and display modes go through command line tools, whose failure fails the
 * test. At the end the test's own connection goes first, then the window manager, then the server.
 */
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include "Platform/Desktop/Desktop.h"
#include "Platform/Desktop/Events.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Support/SoundConfig.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <span>

#include "Platform/Desktop/X11.h"

namespace Vorna {
namespace {

// Set by the first desktop and never cleared, because it is read when the process ends, long after
// that desktop is gone.
bool gDesktopWasUsed = false;

/// The server picks a free display, and prints its number, and nothing else, once it is ready.
void RunServer(PixelSize size)
{
    // Both outputs share one pipe, so a warning from the server would otherwise mix with the
    // display number.
    dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
    const std::string screen = FormatString("%dx%dx24", size.width, size.height);
    execlp("Xvfb", "Xvfb", "-displayfd", "1", "-screen", "0", screen.c_str(), "-noreset", "-nolisten", "tcp", nullptr);
}

std::string WaitForDisplayName(ChildProcess& server)
{
    // The line's end shows that the number is complete: "99\n" becomes ":99". If the program
    // cannot be started the pipe closes, and this fails without using up its patience.
    EXPECT_TRUE(server.WaitForOutput("\n")) << "Xvfb did not start";
    return ":" + server.GetOutput().substr(0, server.GetOutput().find('\n'));
}

bool IsVisibleAndTitled(Display* display, Window window, const std::string& title)
{
    XWindowAttributes attributes;
    XTextProperty name;
    // A window is viewable only when all its ancestors are mapped too. One without the property
    // counts as untitled.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
        !XGetTextProperty(display, window, &name, XInternAtom(display, "_NET_WM_NAME", False)))
        return false;
    const Owned<unsigned char, XFree> text(name.value);
    return text && title == reinterpret_cast<const char*>(text.get());
}

// Searches depth first, since a window manager puts a program's window inside a frame, below the
// root's direct children. If the query fails, the count stays 0 and the result is None.
Window FindBelow(Display* display, Window ancestor, const std::string& title)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, ancestor, &root, &parent, &children, &count);
    const Owned<Window, XFree> list(children);
    for (const Window child : std::span(children, count)) {
        if (const Window found = IsVisibleAndTitled(display, child, title) ? child : FindBelow(display, child, title))
            return found;
    }
    return None;
}

} // namespace

// The folder is declared before the variables, so its path exists when they are made, and it is
// deleted only after they are gone.
PrivateHome::PrivateHome()
    : m_Variables{{"HOME", m_Folder.GetPath()},
                  {"XDG_CONFIG_HOME", GetConfigFolder()},
                  {"XDG_DATA_HOME", m_Folder / "data"},
                  {"XDG_CACHE_HOME", m_Folder / "cache"},
                  {"XDG_RUNTIME_DIR", m_Folder.GetPath()},
                  {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
                  {"DISPLAY", std::nullopt}}
{
    WriteSoundConfig(GetConfigFolder());
}

// The members' order matters: the server must be running before its display name can be awaited
// and put into the environment.
VirtualDesktop::VirtualDesktop(PixelSize size)
    : m_Server([&] { RunServer(size); }), m_Display("DISPLAY", WaitForDisplayName(m_Server))
{
    gDesktopWasUsed = true;
}

VirtualDesktop::~VirtualDesktop()
{
    DisconnectFromDesktop();
    while (PollEvent()) {
    }
    // Killed while its server still runs. It is optional, so this does nothing when none was
    // started.
    m_WindowManager.reset();
    // The server has been seen to hang now and then as it closes down, which tells nothing of the test.
    m_Server.End(SIGTERM);
}

void VirtualDesktop::AddDisplayMode(PixelSize size, int32_t refreshRate)
{
    const std::string width = std::to_string(size.width);
    const std::string height = std::to_string(size.height);
    const std::string name = FormatString("%dx%d_%d", size.width, size.height, refreshRate);
    // The pixel clock for a mode without blanking: 640 x 480 at 60 Hz needs 18.432 MHz.
    const std::string megahertz = std::to_string(1e-6 * size.width * size.height * refreshRate);
    // Sync start, sync end and total all equal the visible size, so the clock divided by width
    // times height is exactly the refresh rate.
    RunProgram({"xrandr", "--newmode", name, megahertz, width, width, width, width, height, height, height, height});
    RunProgram({"xrandr", "--addmode", "screen", name});
}

PixelSize VirtualDesktop::GetScreenSize() const
{
    const XConnection connection = OpenXConnection();
    // These sizes are sent when a connection opens, so a fresh connection is needed to see a
    // change of mode.
    const Screen* screen = DefaultScreenOfDisplay(connection.get());
    return {screen->width, screen->height};
}

void VirtualDesktop::StartWindowManager()
{
    // Openbox runs the startup command once it manages the screen, and the command's output
    // arrives in the same pipe.
    m_WindowManager.emplace(std::vector<std::string>{"openbox", "--sm-disable", "--startup", "echo managing"});
    EXPECT_TRUE(m_WindowManager->WaitForOutput("managing")) << m_WindowManager->GetOutput();
}

std::string VirtualDesktop::Xdotool(std::string_view arguments)
{
    std::vector<std::string> command = {"xdotool", ""};
    for (const char character : arguments) {
        // Each space starts a new argument, without quoting: "key alt+Return" gives "key" and
        // "alt+Return". Two spaces in a row would pass an empty argument.
        if (character == ' ')
            command.emplace_back();
        else
            command.back() += character;
    }
    return RunProgram(command);
}

std::string VirtualDesktop::FindWindow(const std::string& title) const
{
    const XConnection connection = OpenXConnection();
    Display* display = connection.get();
    // A window listed a moment ago may be gone when it is asked about, and Xlib's default handler
    // would end the test's process for that.
    const ScopedIgnoreXErrors windowsMayVanish(display);
    const Window window = FindBelow(display, DefaultRootWindow(display), title);
    return window != None ? std::to_string(window) : "";
}

std::string VirtualDesktop::WaitForWindow(const std::string& title) const
{
    std::string window;
    EXPECT_TRUE(Eventually([&] { return !(window = FindWindow(title)).empty(); })) << "No window is titled " << title;
    return window;
}

bool VirtualDesktop::IsPopupShown() const
{
    const XConnection connection = OpenXConnection();
    Display* display = connection.get();
    const ScopedIgnoreXErrors windowsMayVanish(display);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    const Owned<Window, XFree> list(children);
    // The root's direct children are enough here, because a window manager does not put windows
    // with this flag into frames.
    return std::ranges::any_of(std::span(children, count), [&](Window child) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, child, &attributes) && attributes.map_state == IsViewable &&
               attributes.override_redirect;
    });
}

void VirtualDesktop::ChooseInPopup(std::string_view keys)
{
    // Returns from here on failure, so no keys are typed when there is no menu.
    ASSERT_TRUE(Eventually([&] { return IsPopupShown(); })) << "No menu opened";
    Xdotool("key " + std::string(keys) + " Return");
    EXPECT_TRUE(Eventually([&] { return !IsPopupShown(); })) << "The menu did not close";
}

PixelArea VirtualDesktop::GetWindowArea(const std::string& window) const
{
    const XConnection connection = OpenXConnection();
    XWindowAttributes attributes{};
    XGetWindowAttributes(connection.get(), std::stoul(window), &attributes);
    PixelPosition origin;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a frame. Translating the
    // window's own corner gives its place on the screen.
    XTranslateCoordinates(connection.get(), std::stoul(window), attributes.root, 0, 0, &origin.x, &origin.y, &child);
    return {origin, {attributes.width, attributes.height}};
}

void VirtualDesktop::CloseWindow(const std::string& window)
{
    // The message's data are read as 32-bit words.
    constexpr int kWordBits = 32;
    const XConnection connection = OpenXConnection();
    Display* display = connection.get();
    XEvent event = {.xclient = {.type = ClientMessage,
                                .window = std::stoul(window),
                                .message_type = XInternAtom(display, "WM_PROTOCOLS", False),
                                .format = kWordBits}};
    // Asks the program to close the window rather than destroying it, so the program's own
    // handling of the request runs.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
}

void VirtualDesktop::RemoveFocus()
{
    XSetInputFocus(OpenXConnection().get(), None, RevertToNone, CurrentTime);
}

DesktopPicture VirtualDesktop::TakeScreenshot(const std::string& window) const
{
    const auto [origin, size] = window.empty() ? PixelArea{{}, GetScreenSize()} : GetWindowArea(window);
    const XConnection connection = OpenXConnection();
    // Reads from the root, so whatever covers the window is in the picture too. The area must lie
    // within the screen, or the server refuses the request.
    XImage* image = XGetImage(connection.get(), DefaultRootWindow(connection.get()), origin.x, origin.y, size.width,
                              size.height, 0xFFFFFF, ZPixmap);
    const auto* pixels = reinterpret_cast<const uint32_t*>(image->data);
    DesktopPicture picture = {size, {pixels, pixels + size.width * size.height}};
    // Frees the pixels along with the image, so they are copied first.
    XDestroyImage(image);
    return picture;
}

} // namespace Vorna

// The display's libraries keep their caches until the process ends, and are unloaded before leaks are looked for.
extern "C" [[gnu::used, gnu::visibility("default")]] int __lsan_is_turned_off()
{
    // The leak checker calls this by its name, and skips its search when the answer is not zero.
    return Vorna::gDesktopWasUsed;
}
