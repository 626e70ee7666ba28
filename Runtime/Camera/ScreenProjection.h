#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

// Drawing in screen space, alike on devices that count rows from the bottom and from the top.

namespace Vorna {

/// Halves round away from zero.
DeviceRect RectfToRectInt(const Rectf& rect);
/// From a rectangle counted from the bottom to what the device wants for its active target.
[[nodiscard]] DeviceRect FlipScreenRectIfNeeded(DeviceRect rect);
/// Rounds and flips.
void SetDeviceViewport(const Rectf& rect);

/// The projection that shows just this rectangle, at depths from -1 to 100.
Matrix4x4f LoadPixelMatrixRect(const Rectf& rect);
/// Lines texels up with pixels, on a device that needs it.
void ApplyHalfTexelOffset(bool invertY, Matrix4x4f& projection);
/// Gives the device that projection, with the offset.
void LoadPixelMatrix(const Rectf& rect, bool loadIdentityWorld, bool invertY);
/// Makes the unit square fill the current camera's viewport.
void LoadOrthoUnit();

} // namespace Vorna
