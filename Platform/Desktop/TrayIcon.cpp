/*
 * Shows an icon in the system tray, on an X connection of its own that an `EventSource` watches.
 * Events lead to docking again when a tray appears, to drawing, or to clicks: a double left click
 * opens the log, and a right click shows a menu that can open the log or post a `CloseRequest`.
 * Without a tray the object waits for one to announce itself. When the display is lost, `m_Source`
 * is emptied and the process runs on without an icon.
 */
#include "Platform/Desktop/TrayIcon.h"

#include "Platform/Desktop/ApplicationIcon.h"
#include "Platform/Desktop/Dialogs/TrayMenu.h"
#include "Platform/Desktop/EventSource.h"
#include "Platform/Desktop/Events.h"
#include "Platform/Desktop/OpenURL.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include "Platform/Desktop/X11.h"

namespace Vorna {
namespace {

constexpr int kDefaultIconSize = 22;
constexpr int kMaxIconSize = 256;
constexpr Time kDoubleClickMilliseconds = 500;

// From the XEmbed and system tray protocols.
constexpr long kEmbedVersion = 0;
// Asks the tray to map the window once it is embedded, which is why nothing here maps it.
constexpr long kEmbedMapped = 1;
constexpr long kRequestDock = 0;

} // namespace

/// Keeps a window docked in whichever tray runs on a display.
class TrayIcon::Docker {
public:
    Docker(XConnection connection, std::string title, std::string logPath)
        : m_Connection(std::move(connection)),
          m_Display(m_Connection.get()),
          m_Root(DefaultRootWindow(m_Display)),
          m_Title(std::move(title)),
          m_LogPath(std::move(logPath))
    {
        // Comes before the first request, since any request may find the connection broken.
        SurviveLossOfDisplay();
        // The selection is named after the screen, such as `_NET_SYSTEM_TRAY_S0` for screen 0.
        m_TraySelection = GetAtom(FormatString("_NET_SYSTEM_TRAY_S%d", DefaultScreen(m_Display)).c_str());
        m_Source.emplace(ConnectionNumber(m_Display), [this] { HandleEvents(); });
        // A new tray announces itself to the root window.
        XSelectInput(m_Display, m_Root, StructureNotifyMask);
        // Follows the selection of root events, so that a tray starting in between is either found
        // here or announced.
        Dock();
        // Waiting for replies while docking may have moved events into Xlib's queue. The
        // descriptor would not become readable for those, so they are handled now.
        HandleEvents();
    }

private:
    Atom GetAtom(const char* name) const { return XInternAtom(m_Display, name, False); }

    /// A game's server should outlast the desktop from which it was started.
    void SurviveLossOfDisplay()
    {
        XSetIOErrorHandler([](Display*) { return 0; });
        // Xlib exits the process after an I/O error unless this handler replaces that step. It is
        // given `this`, so the object must not move.
        XSetIOErrorExitHandler(
            m_Display, [](Display*, void* self) { static_cast<Docker*>(self)->m_Source.reset(); }, this);
    }

    void Dock()
    {
        const ScopedIgnoreXErrors trayMayVanish(m_Display);
        // Removes the window of an earlier docking, so that there is one icon at most.
        Undock();
        const Window tray = XGetSelectionOwner(m_Display, m_TraySelection);
        if (tray == None)
            return;

        CreateWindow();
        XEvent request = {.xclient = {.type = ClientMessage,
                                      .window = tray,
                                      .message_type = GetAtom("_NET_SYSTEM_TRAY_OPCODE"),
                                      .format = 32,
                                      .data = {.l = {CurrentTime, kRequestDock, static_cast<long>(m_Window)}}}};
        XSendEvent(m_Display, tray, False, NoEventMask, &request);
    }

    void Undock()
    {
        const ScopedIgnoreXErrors windowMayBeGone(m_Display);
        // `m_Window` is cleared along with the window, so a second call does nothing.
        if (m_Window != None)
            XDestroyWindow(m_Display, std::exchange(m_Window, None));
    }

    void CreateWindow()
    {
        m_Window = XCreateSimpleWindow(m_Display, m_Root, 0, 0, kDefaultIconSize, kDefaultIconSize, 0, 0, 0);
        // Structure events bring the `ReparentNotify` that tells of a tray's end. Selecting
        // presses makes the server grab the pointer for this window, so the release arrives even
        // if the pointer has left it.
        XSelectInput(m_Display, m_Window, ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask);
        SetWindowClass({m_Display, m_Window}, "Vorna.BatchModeWindow");
        XChangeProperty(m_Display, m_Window, GetAtom("_NET_WM_NAME"), GetAtom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(m_Title.data()), static_cast<int>(m_Title.size()));

        // Xlib takes properties of format 32 as an array of `long`, even where that has 64 bits.
        const long embedInfo[] = {kEmbedVersion, kEmbedMapped};
        const Atom embedInfoName = GetAtom("_XEMBED_INFO");
        XChangeProperty(m_Display, m_Window, embedInfoName, embedInfoName, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(embedInfo), std::ssize(embedInfo));
    }

    void Draw() const
    {
        const ScopedIgnoreXErrors windowMayBeGone(m_Display);
        XWindowAttributes window;
        if (!XGetWindowAttributes(m_Display, m_Window, &window))
            return;
        // The icon is a centred square: in a window of 40 by 24 it is 24 wide and starts at x = 8,
        // y = 0.
        const int size = std::min({window.width, window.height, kMaxIconSize});
        std::vector<uint32_t> pixels = DrawApplicationIcon(size);
        // The image borrows the vector's pixels. `XFree` releases the structure alone, where
        // `XDestroyImage` would also free the pixels.
        const Owned<XImage, XFree> image(XCreateImage(m_Display, window.visual, 24, ZPixmap, 0,
                                                      reinterpret_cast<char*>(pixels.data()), size, size, 32, 0));
        if (image)
            XPutImage(m_Display, m_Window, DefaultGCOfScreen(window.screen), image.get(), 0, 0,
                      (window.width - size) / 2, (window.height - size) / 2, size, size);
    }

    void HandleEvents()
    {
        // `m_Source` is tested each time round because handling an event can lose the display.
        // `XPending` also flushes the requests made so far.
        while (m_Source && XPending(m_Display) > 0) {
            XEvent event;
            XNextEvent(m_Display, &event);
            if (event.type == ClientMessage && AnnouncesTray(event.xclient))
                Dock();
            else if (event.xany.window == m_Window)
                HandleIconEvent(event);
        }
    }

    bool AnnouncesTray(const XClientMessageEvent& message) const
    {
        // Managers of other selections announce themselves with the same message; its second value
        // names the selection.
        return message.message_type == GetAtom("MANAGER") && static_cast<Atom>(message.data.l[1]) == m_TraySelection;
    }

    void HandleIconEvent(const XEvent& event)
    {
        if (event.type == Expose)
            Draw();
        else if (event.type == ButtonRelease)
            HandleClick(event.xbutton);
        // A tray that ends leaves its icons lying on the desktop.
        else if (event.type == ReparentNotify && event.xreparent.parent == m_Root)
            Undock();
    }

    void HandleClick(const XButtonEvent& click)
    {
        if (click.button == Button3) {
            ShowMenu({click.x_root, click.y_root});
        } else if (click.button == Button1) {
            // After a click at 1000, one at 1400 is a second click and opens the log. The stored
            // time is then cleared, so a third at 1500 starts a new pair.
            const bool isSecond = m_FirstClick && click.time - *m_FirstClick <= kDoubleClickMilliseconds;
            m_FirstClick = isSecond ? std::nullopt : std::optional(click.time);
            if (isSecond)
                OpenLog();
        }
    }

    void ShowMenu(PixelPosition position)
    {
        const std::optional<TrayCommand> command = ShowTrayMenu(position);
        // The dialogs' toolkit installs a handler of its own.
        SurviveLossOfDisplay();
        if (command == TrayCommand::ViewLog)
            OpenLog();
        else if (command == TrayCommand::Exit)
            PostEvent(CloseRequest{});
    }

    void OpenLog() const
    {
        // The callback may run on another thread and is a plain function pointer, so it captures
        // nothing.
        OpenWithDesktop(m_LogPath, [](int code) { PrintToConsole("Failed to open log file (%d).\n", code); });
    }

    // Declared first, so destroyed last: the exit handler can still reset it while `m_Connection`
    // closes.
    std::optional<EventSource> m_Source; ///< Empty once the display is lost, which closing the connection may reveal.
    XConnection m_Connection;
    Display* m_Display;
    Window m_Root;
    std::string m_Title;
    std::string m_LogPath;
    Atom m_TraySelection = None;
    Window m_Window = None;
    std::optional<Time> m_FirstClick;
};

TrayIcon::TrayIcon(std::string title, std::string logPath)
{
    // Without a display `m_Docker` stays empty and there is no icon.
    if (XConnection connection = OpenXConnection())
        m_Docker = std::make_unique<Docker>(std::move(connection), std::move(title), std::move(logPath));
}

// Defined here, where `Docker` is a complete type that its owning pointer can delete.
TrayIcon::~TrayIcon() = default;

} // namespace Vorna
