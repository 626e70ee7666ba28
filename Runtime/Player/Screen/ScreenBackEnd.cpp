/*
 * Holds the retry loop and the failure messages that back ends share; the loop hands them a
 * resolution and they report whether they could enter it.
 */
#include "Runtime/Player/Screen/ScreenBackEnd.h"

#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/Desktop/FatalError.h"

namespace Vorna {

bool ScreenBackEnd::TryFullScreenModes(const ScreenMode& mode, const std::function<bool(const Resolution&)>& attempt)
{
    const DisplayModes& modes = GetScreenManager().GetDisplayModes();
    const std::optional<size_t> closest = modes.FindClosestModeIndex(mode.size, true);
    const std::vector<Resolution> resolutions = modes.GetResolutions(mode.refreshRate);
    // With closest index 2 the loop tries 2, 1 and 0. Starting one above and decrementing in the
    // test keeps the unsigned index from wrapping inside the body; with no closest mode it starts
    // at 0 and tries nothing.
    for (size_t index = closest ? *closest + 1 : 0; index-- > 0;) {
        if (attempt(resolutions[index]))
            return true;
        ReportFailedAttempt(resolutions[index].GetSize());
    }
    return false;
}

void ScreenBackEnd::ReportFailedAttempt(PixelSize size)
{
    AddErrorDetail("Switching to resolution %dx%d failed, trying lower one", size.width, size.height);
}

void ScreenBackEnd::FailToSwitch(const ScreenMode& mode)
{
    AddErrorDetail("All resolution switches have failed");
    AddErrorDetail("Screen: could not switch resolution (%ix%i fs=%i hz=%i)", mode.size.width, mode.size.height,
                   mode.fullScreen, mode.refreshRate);
    ShowFatalError("Couldn't switch to requested monitor resolution");
}

} // namespace Vorna
