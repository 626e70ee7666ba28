#pragma once

#include "Platform/Desktop/Display.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the player sees of the Direct3D 9 back end. All but the factory need it to be the current device.

namespace Vorna {

class DesktopWindow;
class GfxDevice;

struct D3D9DeviceSetup {
    std::string libraryPath;
    bool referenceRasterizer = false;
    /// Called before every reset, which no render texture survives.
    std::function<void()> releaseRenderTextures;
};

/// Loads the library and fills the GraphicsCaps. Null when there is no library or it cannot serve, with a line in the
/// log. Nothing may be uploaded or drawn before the first `InitializeOrResetD3D9Device`.
std::unique_ptr<GfxDevice> CreateGfxDeviceD3D9(D3D9DeviceSetup setup);

struct D3D9ScreenRequest {
    DesktopWindow* window = nullptr; ///< Null to draw unseen.
    PixelSize size;
    int32_t refreshRate = 0;
    bool fullScreen = false;
    bool syncToVerticalBlank = false;
    int32_t antiAliasing = 0;
};

/// Gives the device a back buffer for the window, and forgets all cached state. Empty on failure, which is logged.
std::optional<ScreenParams> InitializeOrResetD3D9Device(const D3D9ScreenRequest& request);

/// The adapter's modes in every display format, unfiltered.
std::vector<DisplayMode> ListD3D9DisplayModes();

} // namespace Vorna
