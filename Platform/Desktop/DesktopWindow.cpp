/*
 * Creates the game's window and moves it between windowed and full-screen placement. Create leaves
 * it hidden; both placements go through MoveAndShow, which also records m_Size, the size that the
 * cursor methods use to find the middle. Full screen is bracketed by KeepDisplayMode and
 * RestoreKeptDisplayMode, with m_FullScreen saying whether there is something to undo.
 */
#include "Platform/Desktop/DesktopWindow.h"

#include "Platform/Desktop/ApplicationIcon.h"
#include "Platform/Desktop/DisplayModeKeeper.h"
#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/Desktop/NativeWindow.h"

#include "Platform/Desktop/X11.h"

namespace Vorna {
namespace {

constexpr PixelSize kInitialSize = {320, 240};

void SetIcon(SDL_Window* window)
{
    // The surface uses these pixels in place, so they are declared first and thereby destroyed
    // after it.
    std::vector<uint32_t> pixels = DrawApplicationIcon(kWindowIconSize);
    const Owned<SDL_Surface, SDL_FreeSurface> icon(SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), kWindowIconSize, kWindowIconSize, 32, kWindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888));
    SDL_SetWindowIcon(window, icon.get());
}

PixelArea GetPrimaryMonitor()
{
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(0, &bounds);
    return {{bounds.x, bounds.y}, {bounds.w, bounds.h}};
}

/// Where the drawing area goes so that the window, frame included, is centred.
PixelPosition GetCentredPosition(SDL_Window* window, PixelSize size)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    const PixelSize outer = {size.width + left + right, size.height + top + bottom};

    PixelArea area = GetPrimaryMonitor();
    if (outer.width > area.size.width || outer.height > area.size.height)
        area = GetVirtualScreen();
    // With a 1920x1080 monitor at the origin, a 1280x720 drawing area and a 30-pixel title bar,
    // the outer height is 750, so the drawing area goes to x = 320 and y = 165 + 30 = 195.
    return {area.origin.x + (area.size.width - outer.width) / 2 + left,
            area.origin.y + (area.size.height - outer.height) / 2 + top};
}

std::optional<SDL_DisplayMode> FindMode(PixelSize size, int32_t refreshRate)
{
    const SDL_DisplayMode wanted = {.w = size.width, .h = size.height, .refresh_rate = refreshRate};
    SDL_DisplayMode closest;
    // SDL may answer with a larger mode, so the size is compared again. The refresh rate is not,
    // which makes it a preference only.
    if (!SDL_GetClosestDisplayMode(0, &wanted, &closest) || PixelSize{closest.w, closest.h} != size)
        return std::nullopt;
    return closest;
}

} // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Create(const WindowDescription& description)
{
    SdlWindow window = CreateHiddenWindow(description, kPlayerWindowClass, kInitialSize);
    if (!window) {
        AddErrorDetail("Failed to create window: %s", SDL_GetError());
        return nullptr;
    }
    SetIcon(window.get());
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::make_unique<Native>(std::move(window)), kInitialSize));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Native> native, PixelSize size) : m_Native(std::move(native)), m_Size(size)
{
}

DesktopWindow::~DesktopWindow()
{
    // Both calls use the native window, so they must run here, before the members are destroyed.
    SetCursorLocked(false);
    LeaveFullScreen();
}

void DesktopWindow::PlaceWindowed(PixelSize size)
{
    // Comes first so that the position is worked out from the monitor in the desktop's own mode.
    LeaveFullScreen();
    MoveAndShow(GetCentredPosition(m_Native->window.get(), size), size);
    if (!m_InBackground)
        BringToFront();
}

bool DesktopWindow::PlaceFullScreen(PixelSize size, int32_t refreshRate)
{
    const std::optional<SDL_DisplayMode> mode = FindMode(size, refreshRate);
    if (!mode)
        return false;

    // Without a window manager nobody else moves and sizes the window, and once it is full screen SDL no longer will.
    SDL_Window* window = m_Native->window.get();
    LeaveFullScreen();
    MoveAndShow(GetPrimaryMonitor().origin, size);

    KeepDisplayMode();
    // Set before the switch is tried, because LeaveFullScreen does nothing without it and has to
    // undo a switch that fails halfway.
    m_FullScreen = true;
    if (SDL_SetWindowDisplayMode(window, &*mode) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
        LeaveFullScreen();
        return false;
    }
    if (!m_InBackground)
        BringToFront();
    return true;
}

void DesktopWindow::LeaveFullScreen()
{
    // Clearing the flag as it is read makes repeated calls harmless, so placements and the
    // destructor can call this in any state.
    if (!std::exchange(m_FullScreen, false))
        return;
    SDL_SetWindowFullscreen(m_Native->window.get(), 0);
    RestoreKeptDisplayMode();
}

void DesktopWindow::MoveAndShow(PixelPosition position, PixelSize size)
{
    SDL_Window* window = m_Native->window.get();
    SDL_SetWindowSize(window, size.width, size.height);
    SDL_SetWindowPosition(window, position.x, position.y);
    SDL_ShowWindow(window);
    m_Size = size;
}

void DesktopWindow::BringToFront()
{
    SDL_Window* window = m_Native->window.get();
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);

    // Raising asks the window manager for the keyboard, and there may be none. This fails for a window not yet on show.
    const ScopedIgnoreXErrors mayFail(GetXWindow(window).display);
    SDL_SetWindowInputFocus(window);
}

PixelPosition DesktopWindow::GetCursorPosition() const
{
    // While locked, the middle is reported without asking the X server: (640, 360) for 1280x720.
    if (m_CursorLocked)
        return {m_Size.width / 2, m_Size.height / 2};

    const PointerState pointer = QueryPointer(GetXWindow(m_Native->window.get()));
    return {pointer.x, pointer.y};
}

bool DesktopWindow::IsUnderCursor() const
{
    return SDL_GetMouseFocus() == m_Native->window.get();
}

void DesktopWindow::SetCursorVisible(bool visible)
{
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void DesktopWindow::SetCursorLocked(bool locked)
{
    // A call that changes nothing returns here, so it does not warp a free cursor to the middle.
    if (std::exchange(m_CursorLocked, locked) == locked)
        return;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    // Also done on unlocking, so the cursor reappears where GetCursorPosition reported it while
    // locked.
    SDL_WarpMouseInWindow(m_Native->window.get(), m_Size.width / 2, m_Size.height / 2);
}

} // namespace Vorna
