#pragma once

#include "Runtime/Application/ScreenManager.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <functional>

namespace Vorna {

/// How one kind of graphics device gets its picture into the window.
class ScreenBackEnd {
public:
    virtual ~ScreenBackEnd() = default;

    /// Unfiltered.
    virtual std::vector<DisplayMode> ListModes() const { return ListDisplayModes(); }

    /// The samples per pixel that the window is made with, and keeps.
    virtual int32_t ChooseWindowSamples(PixelSize size) const = 0;

    /// Whether full screen ends when the user turns to another window.
    virtual bool LeavesFullScreenInBackground() const = 0;

    /// Places the window as near to the mode as it can, and readies the device to draw into it with the samples and
    /// the vertical sync of the quality level. Complete failure is a fatal error.
    virtual ScreenParams SwitchMode(DesktopWindow& window, const ScreenMode& mode) = 0;

    /// The window is about to go, and so is the device.
    virtual void ReleaseWindow() {}

protected:
    /// Tries the closest display mode and then each lower one, with an error detail for each failure. False when all
    /// fail.
    static bool TryFullScreenModes(const ScreenMode& mode, const std::function<bool(const Resolution&)>& attempt);

    static void ReportFailedAttempt(PixelSize size);
    [[noreturn]] static void FailToSwitch(const ScreenMode& mode);
};

} // namespace Vorna
