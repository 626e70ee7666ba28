/*
 * Changes the screen mode by placing the window first and then resetting the Direct3D 9 device to
 * match it. Full screen is tried from the closest mode downwards, and a window is the last resort.
 * An empty surface stands for failure throughout.
 */
#include "Runtime/Player/Screen/Direct3DScreen.h"

#include "Platform/Desktop/DesktopWindow.h"
#include "Runtime/GfxDevice/d3d/Direct3D9Device.h"
#include "Runtime/Settings/QualitySettings.h"

namespace Vorna {
namespace {

// Size and full screen state come from the window and not from the request, so the window must
// already be placed.
std::optional<ScreenParams> ResetDeviceFor(DesktopWindow& window, int32_t refreshRate)
{
    const auto& quality = GetQualitySettings().GetCurrent();
    return InitializeOrResetD3D9Device({.window = &window,
                                        .size = window.GetSize(),
                                        .refreshRate = refreshRate,
                                        .fullScreen = window.IsFullScreen(),
                                        .syncToVerticalBlank = quality.syncToVBL,
                                        .antiAliasing = quality.antiAliasing});
}

} // namespace

std::vector<DisplayMode> Direct3DScreen::ListModes() const
{
    return ListD3D9DisplayModes();
}

ScreenParams Direct3DScreen::SwitchMode(DesktopWindow& window, const ScreenMode& mode)
{
    std::optional<ScreenParams> surface;
    const auto enter = [&](const Resolution& next) {
        if (window.PlaceFullScreen(next.GetSize(), next.refreshRate))
            surface = ResetDeviceFor(window, next.refreshRate);
        return surface.has_value();
    };
    if (mode.fullScreen && TryFullScreenModes(mode, enter))
        return *surface;

    window.PlaceWindowed(GetScreenManager().GetDisplayModes().FitWindow(mode.size));
    // Direct3D 9 wants a refresh rate of zero for a windowed device.
    surface = ResetDeviceFor(window, 0);
    if (!surface) {
        ReportFailedAttempt(window.GetSize());
        // Does not return, so the surface below holds a value.
        FailToSwitch(mode);
    }
    return *surface;
}

} // namespace Vorna
