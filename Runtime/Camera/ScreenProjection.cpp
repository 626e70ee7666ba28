/*
 * Sets the viewport and the orthographic projections that count in pixels or from 0 to 1, adjusted
 * to the device's origin and its half-texel offset. Several results depend on whether a render
 * texture is active, so the target has to be set before these functions are called.
 */
#include "Runtime/Camera/ScreenProjection.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace Vorna {

namespace {

constexpr float kHalfTexel = 0.5f;

/// A texture's rows run the other way from the screen's.
float GetHalfTexelY(const GfxDevice& device)
{
    return device.GetActiveRenderTexture() ? kHalfTexel : -kHalfTexel;
}

/// A script's rectangle may reach to the ends of the range.
int32_t Saturate(int64_t value)
{
    // Callers compute in 64 bits and narrow here, so neither the subtraction nor the absolute
    // value of INT32_MIN can overflow.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

DeviceRect RectfToRectInt(const Rectf& rect)
{
    return {RoundfToInt(rect.x), RoundfToInt(rect.y), RoundfToInt(rect.width), RoundfToInt(rect.height)};
}

DeviceRect FlipScreenRectIfNeeded(DeviceRect rect)
{
    const GfxDevice& device = GetGfxDevice();
    if (device.GetActiveRenderTexture() ||
        (device.HasGLStyleRenderTargetOrigin() && !device.GetInvertProjectionMatrix()))
        return rect;

    const int64_t screenHeight = device.GetStats().screenHeight;
    const int64_t height = rect.height;
    // On a screen 600 high, y = 100 with height 200 becomes 300. A negative height reaches down
    // from y, so it is left out of the subtraction and then made positive.
    rect.y = Saturate(screenHeight - rect.y - std::max<int64_t>(height, 0));
    rect.height = Saturate(std::abs(height));
    return rect;
}

void SetDeviceViewport(const Rectf& rect)
{
    GetGfxDevice().SetViewport(FlipScreenRectIfNeeded(RectfToRectInt(rect)));
}

Matrix4x4f LoadPixelMatrixRect(const Rectf& rect)
{
    // Depth runs from -1 to 100, so geometry at z = 0 is inside the range.
    return Matrix4x4f().SetOrtho(rect.x, rect.GetXMax(), rect.y, rect.GetYMax(), -1, 100);
}

void ApplyHalfTexelOffset(bool invertY, Matrix4x4f& projection)
{
    const GfxDevice& device = GetGfxDevice();
    if (!device.HasHalfTexelOffset())
        return;

    // Scaling by the diagonal turns half a pixel into clip space: over 800 pixels it is 2 / 800 *
    // 0.5 = 0.00125.
    projection(0, 3) -= projection(0, 0) * kHalfTexel;
    projection(1, 3) -= projection(1, 1) * (invertY ? -GetHalfTexelY(device) : GetHalfTexelY(device));
}

void LoadPixelMatrix(const Rectf& rect, bool loadIdentityWorld, bool invertY)
{
    Matrix4x4f projection = LoadPixelMatrixRect(rect);
    ApplyHalfTexelOffset(invertY, projection);

    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection);
    if (loadIdentityWorld)
        device.LoadIdentityWorld();
}

void LoadOrthoUnit()
{
    GfxDevice& device = GetGfxDevice();
    Rectf square{0, 0, 1, 1};
    if (device.HasHalfTexelOffset()) {
        const DeviceRect& pixels = GetRenderManager().GetCurrentCameraRect();
        // Here the square itself is shifted, by half a pixel as a share of the camera's size. An
        // empty camera rectangle gets no shift, which avoids dividing by zero.
        square.x = pixels.width != 0 ? kHalfTexel / static_cast<float>(pixels.width) : 0;
        square.y = pixels.height != 0 ? GetHalfTexelY(device) / static_cast<float>(pixels.height) : 0;
    }
    device.SetProjectionMatrix(LoadPixelMatrixRect(square));
    device.LoadIdentityWorld();
}

} // namespace Vorna
