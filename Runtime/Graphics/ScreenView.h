#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Rect.h"

#include <optional>

namespace Vorna {

/// What render textures need to know of the window and the cameras. The renderer is the one implementation. Without
/// it there is no current camera, and going back to the screen leaves the viewport alone. Main thread only.
class ScreenView {
public:
    /// The window's rectangle as the device wants it, flipped where need be. The screen is the target when it is asked.
    virtual DeviceRect GetWindowViewport() const = 0;
    /// Whether the screen is drawn with the inverted projection.
    virtual bool IsScreenFlipped() const = 0;
    /// Nothing while there is no current camera.
    virtual std::optional<Rectf> GetCurrentCameraPixelRect() const = 0;

protected:
    ~ScreenView() = default;
};

/// Null takes it away.
void SetScreenView(const ScreenView* view);
const ScreenView* GetScreenView();

} // namespace Vorna
