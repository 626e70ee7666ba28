#pragma once

#include "Runtime/Player/Screen/ScreenBackEnd.h"

namespace Vorna {

/// Resets the device for each mode. Textures and shaders outlast that, and the samples lie in the back buffer.
class Direct3DScreen final : public ScreenBackEnd {
public:
    std::vector<DisplayMode> ListModes() const override;
    int32_t ChooseWindowSamples(PixelSize) const override { return 0; }
    bool LeavesFullScreenInBackground() const override { return false; }
    ScreenParams SwitchMode(DesktopWindow& window, const ScreenMode& mode) override;
};

} // namespace Vorna
