#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Vorna {

class GfxDevice;

enum class GfxDeviceMode : int32_t { Default = -1, ForceOpenGL = 0, Batch = 2 };

/// What the command line asks for.
struct GfxDeviceRequest {
    GfxDeviceMode mode = GfxDeviceMode::Default;
    bool referenceRasterizer = false; ///< Direct3D's; it goes before any mode.
};

/// The back ends, as the player hands them in.
struct GfxBackEnds {
    /// Fills the GraphicsCaps, then constructs the device; null on failure. An empty factory counts as failing.
    using Factory = std::function<std::unique_ptr<GfxDevice>()>;

    Factory null;
    Factory openGL;
    Factory direct3D9;
    Factory direct3D9Reference;
};

/// Chooses and creates the one device: by default Direct3D 9, and OpenGL where that fails. False when there is none
/// afterwards. `showError` puts a message before the user.
bool InitializeGfxDevice(const GfxDeviceRequest& request, const GfxBackEnds& backEnds,
                         const std::function<void(std::string_view)>& showError);

} // namespace Vorna
