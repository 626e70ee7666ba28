/*
 * Gives scripts immediate-mode drawing: primitives sent vertex by vertex, matrix changes, the
 * viewport and clears. Device entries name a GfxDevice method directly or a small adapter that
 * unpacks a vector or color, and the rest call free functions. Nothing is kept here between calls;
 * what one call sets up for the next is held by the device. BindGL only describes the table, and
 * runs when the script API is assembled.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ClearRenderTarget.h"

namespace Vorna {
namespace {

/// The constants of the managed class.
enum class ScriptPrimitive : int32_t { Lines = 1, Triangles = 4, TriangleStrip = 5, Quads = 7 };

ImmediatePrimitive ToDevicePrimitive(int32_t mode)
{
    // The cast lets through numbers that name no enumerator. 5 becomes TriangleStrip, while 2
    // matches no case and drops out of the switch to the exception below.
    switch (static_cast<ScriptPrimitive>(mode)) {
    case ScriptPrimitive::Lines: return ImmediatePrimitive::Lines;
    case ScriptPrimitive::Triangles: return ImmediatePrimitive::Triangles;
    case ScriptPrimitive::TriangleStrip: return ImmediatePrimitive::TriangleStrip;
    case ScriptPrimitive::Quads: return ImmediatePrimitive::Quads;
    }
    // No return follows, so this relies on the raise not coming back.
    RaiseMonoException("Invalid mode for GL.Begin");
}

void Begin(GfxDevice& device, int32_t mode)
{
    // The mode is converted first, so an invalid one raises before the device has begun anything.
    device.ImmediateBegin(ToDevicePrimitive(mode));
}

void Vertex(GfxDevice& device, const Vector3f& v)
{
    device.ImmediateVertex(v.x, v.y, v.z);
}

void Color(GfxDevice& device, const ColorRGBA& color)
{
    device.ImmediateColor(color.r, color.g, color.b, color.a);
}

void TexCoord(GfxDevice& device, const Vector3f& v)
{
    device.ImmediateTexCoordAll(v.x, v.y, v.z);
}

void TexCoord2(GfxDevice& device, float x, float y)
{
    // The device call takes three coordinates; the missing third is 0.
    device.ImmediateTexCoordAll(x, y, 0);
}

void MultiTexCoord(GfxDevice& device, int32_t unit, const Vector3f& v)
{
    device.ImmediateTexCoord(unit, v.x, v.y, v.z);
}

void MultiTexCoord2(GfxDevice& device, int32_t unit, float x, float y)
{
    device.ImmediateTexCoord(unit, x, y, 0);
}

void LoadPixelMatrixOfCamera()
{
    // Without a current camera the matrix is left as it was, and no exception is raised.
    if (const Camera* camera = GetRenderManager().GetCurrentCamera())
        LoadPixelMatrix(camera->GetPixelRect(), true, false);
}

void LoadPixelMatrixOfEdges(float left, float right, float bottom, float top)
{
    // Edges become a corner and a size: left 10, right 110, bottom 20, top 70 gives {10, 20, 100,
    // 50}.
    LoadPixelMatrix({left, bottom, right - left, top - bottom}, true, false);
}

void Clear(bool clearDepth, bool clearColor, const ColorRGBA& color)
{
    using enum ClearBuffers;
    // Each flag adds its own bit, so two false arguments pass None. The color is handed on even
    // when only depth is cleared.
    ClearRenderTarget((clearDepth ? Depth : None) | (clearColor ? Color : None), color);
}

void BindGL(ScriptApi& api)
{
    using Device = Through<&GetGfxDevice>;
    // Through supplies the GfxDevice, which is why the declarations leave out the adapters' first
    // parameter.
    api.Class("static class GL")
        .Members({
            Device::Method<&Begin>("Begin(mode)"),
            Device::Method<&GfxDevice::ImmediateEnd>("End()"),
            Device::Method<&Vertex>("Vertex(position)"),
            Device::Method<&GfxDevice::ImmediateVertex>("Vertex3(x, y, z)"),
            Device::Method<&Color>("Color(color)"),
            Device::Method<&TexCoord>("TexCoord(coordinate)"),
            Device::Method<&TexCoord2>("TexCoord2(x, y)"),
            Device::Method<&GfxDevice::ImmediateTexCoordAll>("TexCoord3(x, y, z)"),
            Device::Method<&MultiTexCoord>("MultiTexCoord(unit, coordinate)"),
            Device::Method<&MultiTexCoord2>("MultiTexCoord2(unit, x, y)"),
            Device::Method<&GfxDevice::ImmediateTexCoord>("MultiTexCoord3(unit, x, y, z)"),

            StaticMethod<&LoadOrthoUnit>("LoadOrtho()"),
            StaticMethod<&LoadPixelMatrixOfCamera>("LoadPixelMatrix()"),
            StaticMethod<&LoadPixelMatrixOfEdges>("LoadPixelMatrixArgs(left, right, bottom, top) as LoadPixelMatrix"),
            Device::Method<&GfxDevice::SetProjectionMatrix>("LoadProjectionMatrix(matrix)"),
            Device::Method<&GfxDevice::LoadIdentityWorld>("LoadIdentity()"),
            Device::Property<&GfxDevice::GetWorldMatrix, &GfxDevice::SetWorldMatrix>("modelview"),
            Device::Method<&GfxDevice::MultWorldMatrix>("MultMatrix(matrix)"),
            Device::Method<&GfxDevice::PushMatrices>("PushMatrix()"),
            Device::Method<&GfxDevice::PopMatrices>("PopMatrix()"),

            StaticMethod<&SetDeviceViewport>("Viewport(pixelRect)"),
            Device::Method<&GfxDevice::SetUserBackfaceMode>("SetRevertBackfacing(revert)"),
            StaticMethod<&Clear>("Clear(clearDepth, clearColor, backgroundColor)"),
        });
}

// Constructed during static initialization, this only puts BindGL on the list that
// DescribeScriptApi walks later.
const BindingGroup kGroup(BindGL);

} // namespace
} // namespace Vorna
