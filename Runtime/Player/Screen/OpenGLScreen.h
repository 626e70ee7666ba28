#pragma once

#include "Runtime/Player/Screen/ScreenBackEnd.h"

namespace Vorna {

/// Gives the window a new context for each mode. Textures and buffers outlast it in the master context.
class OpenGLScreen final : public ScreenBackEnd {
public:
    int32_t ChooseWindowSamples(PixelSize size) const override;
    bool LeavesFullScreenInBackground() const override { return true; }
    ScreenParams SwitchMode(DesktopWindow& window, const ScreenMode& mode) override;
    void ReleaseWindow() override;

private:
    static void PlaceWindow(DesktopWindow& window, const ScreenMode& mode);
};

} // namespace Vorna
