#pragma once

#include <memory>

namespace Vorna {

class GfxDevice;

/// Creates the master context, fills the GraphicsCaps from it and constructs the OpenGL device. Null when there is no
/// OpenGL, or only a broken one. The device has nowhere to show its work until a window gets a context: see
/// GraphicsContexts.h.
std::unique_ptr<GfxDevice> CreateGfxDeviceGL();

} // namespace Vorna
