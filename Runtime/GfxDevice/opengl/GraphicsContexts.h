#pragma once

#include "Platform/Desktop/Display.h"

#include <optional>

// The OpenGL device's contexts. The master lives as long as the device, and keeps its textures, buffers and programs
// alive; the window's context is replaced at every change of resolution, and is the current one while it exists. Each
// switch invalidates the device's state. Main thread only.

namespace Vorna {

class DesktopWindow;

/// The samples per pixel to create a window with: as many of those wanted as video memory and the display allow.
int32_t ChooseWindowSampleCount(PixelSize size, int32_t antiAliasing);

/// Makes the device draw into the window, through a new context in place of any before it. Release the render textures
/// first. Gives the samples per pixel; nothing on failure, with an error detail, and then the master is current.
std::optional<int32_t> CreateWindowGraphicsContext(DesktopWindow& window, bool syncToVerticalBlank);

/// Activates the master and destroys the window's context, if there is one. Call it before destroying the window.
void RevertToMasterGraphicsContext();

// For the device.

/// It becomes the current one. False on failure, with an error detail.
bool CreateMasterGraphicsContext();
/// Takes the window's context with it.
void DestroyMasterGraphicsContext();
void ReactivateCurrentGraphicsContext();
void SwapGraphicsContextBuffers();

} // namespace Vorna
