/*
 * Records the X screen's size and the state of its display controllers, and puts them back if they
 * have changed. KeepDisplayMode must run before the mode is switched; it reads a ScreenState and
 * hands its bytes to gKeeper. RestoreScreen gets them as its message, compares them with the
 * present state and sets what differs. Without a display or the RandR extension neither does
 * anything.
 */
#include "Platform/Desktop/DisplayModeKeeper.h"

#include "Platform/Desktop/Companion.h"
#include "Platform/Desktop/X11.h"

#include <X11/extensions/Xrandr.h>
#include <algorithm>
#include <array>
#include <cstring>

namespace Vorna {
namespace {

using ScreenResources = Owned<XRRScreenResources, XRRFreeScreenResources>;

// What one controller shows and where. A zero id marks an unused entry, a zero mode a controller
// that is off.
struct ControllerState {
    RRCrtc id = 0;
    RRMode mode = 0;
    int x = 0;
    int y = 0;
    Rotation rotation = 0;
    int outputCount = 0;
    std::array<RROutput, 8> outputs{};

    bool operator==(const ControllerState&) const = default;
};

/// Travels to the companion as it lies in memory.
struct ScreenState {
    // Fixed arrays instead of pointers or vectors let the bytes be copied as they are. Controllers
    // beyond the sixteenth are not recorded.
    int width = 0;
    int height = 0;
    int widthInMillimetres = 0;
    int heightInMillimetres = 0;
    std::array<ControllerState, 16> controllers;
};

ScreenResources GetResources(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!display || !XRRQueryExtension(display, &eventBase, &errorBase))
        return nullptr;
    return ScreenResources(XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display)));
}

ControllerState ReadController(Display* display, XRRScreenResources& resources, RRCrtc id)
{
    const Owned<XRRCrtcInfo, XRRFreeCrtcInfo> info(XRRGetCrtcInfo(display, &resources, id));
    if (!info)
        return {};
    ControllerState state{id, info->mode, info->x, info->y, info->rotation};
    // The count is cut to the eight places there are, so the copy cannot run past the array.
    state.outputCount = std::min<int>(info->noutput, state.outputs.size());
    std::copy_n(info->outputs, state.outputCount, state.outputs.begin());
    return state;
}

ScreenState ReadScreen(Display* display, XRRScreenResources& resources)
{
    // Xlib fills in these sizes when the connection is opened, so the callers open a new one just
    // before reading.
    const Screen* screen = DefaultScreenOfDisplay(display);
    ScreenState state{screen->width, screen->height, screen->mwidth, screen->mheight};
    for (int i = 0; i < std::min<int>(resources.ncrtc, state.controllers.size()); ++i)
        state.controllers[i] = ReadController(display, resources, resources.crtcs[i]);
    return state;
}

// The state is taken by value because the RandR call wants a pointer to outputs it could modify.
void SetController(Display* display, XRRScreenResources& resources, ControllerState state)
{
    XRRSetCrtcConfig(display, &resources, state.id, CurrentTime, state.x, state.y, state.mode, state.rotation,
                     state.outputs.data(), state.outputCount);
}

void RestoreScreen(std::string_view message)
{
    ScreenState kept;
    const XConnection connection = OpenXConnection();
    Display* display = connection.get();
    const ScreenResources resources = GetResources(display);
    if (!resources || message.size() != sizeof kept)
        return;
    // Copied only once the size is known to match; the message need not be aligned for a
    // ScreenState.
    std::memcpy(&kept, message.data(), sizeof kept);

    const ScreenState present = ReadScreen(display, *resources);
    // An unchanged screen is left alone, which spares the monitors a needless flicker.
    if (present.width == kept.width && present.height == kept.height && present.controllers == kept.controllers)
        return;

    // The screen must contain every lit monitor, so those that change go dark while it takes its size.
    const ScopedIgnoreXErrors carryOn(display);
    for (const ControllerState& controller : present.controllers) {
        // Without a mode or outputs the controller is switched off. Those whose state is among the
        // kept ones stay lit.
        if (controller.id && std::ranges::count(kept.controllers, controller) == 0)
            SetController(display, *resources, {.id = controller.id, .rotation = RR_Rotate_0});
    }
    XRRSetScreenSize(display, DefaultRootWindow(display), kept.width, kept.height, kept.widthInMillimetres,
                     kept.heightInMillimetres);
    // Comes after the resize, as a controller's area must fit into the screen. After a switch from
    // 1920x1080 to 1280x720, the controller goes dark, the screen grows back, and here the old
    // mode returns.
    for (const ControllerState& controller : kept.controllers) {
        if (controller.mode)
            SetController(display, *resources, controller);
    }
}

Companion gKeeper("vorna-display-keeper", RestoreScreen);

} // namespace

void KeepDisplayMode()
{
    const XConnection connection = OpenXConnection();
    if (const ScreenResources resources = GetResources(connection.get())) {
        const ScreenState state = ReadScreen(connection.get(), *resources);
        // The length sent is the one that RestoreScreen checks for, so both must use the same
        // ScreenState.
        gKeeper.Start({reinterpret_cast<const char*>(&state), sizeof state});
    }
}

void RestoreKeptDisplayMode()
{
    gKeeper.Finish();
}

} // namespace Vorna
