/*
 * Clears the render target through the device or, where the capabilities ask for the workaround
 * and a render texture is active, by drawing a quad over the whole viewport.
 */
#include "Runtime/Graphics/ClearRenderTarget.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/ShadeLang/Pass.h"

namespace Vorna {

namespace {

void ApplyClearingPass(bool writesDepth)
{
    ShadeLang::Pass pass;
    ShadeLang::RenderState& state = pass.GetRenderState();
    state.depthWrite = writesDepth ? DepthWriteMode::On : DepthWriteMode::Off;
    // The quad must replace whatever depth is there, so no stored value may reject it.
    state.depthTest = CompareFunction::Always;
    state.cull = CullMode::Off;
    pass.Prepare();
    ShadeLang::RunPassEndCallback();
    pass.Apply();
}

void DrawFarQuad(GfxDevice& device, const ColorRGBA& color)
{
    constexpr float kJustInsideFarPlane = 0.999999f;
    // Under identity matrices these corners are the edges of clip space, so the quad fills the
    // viewport whatever its size.
    constexpr Vector2f kCorners[] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
    device.ImmediateBegin(ImmediatePrimitive::Quads);
    device.ImmediateColor(color.r, color.g, color.b, color.a);
    for (const Vector2f corner : kCorners)
        device.ImmediateVertex(corner.x, corner.y, kJustInsideFarPlane);
    device.ImmediateEnd();
}

} // namespace

void ClearRenderTarget(ClearBuffers buffers, const ColorRGBA& color, float depth)
{
    GfxDevice& device = GetGfxDevice();
    if (!GetGraphicsCaps().clearColorWorkaround || !RenderTexture::GetActive())
        return device.Clear(buffers, color, depth);

    device.PushMatrices();
    device.SetProjectionMatrix(Matrix4x4f::kIdentity);
    device.LoadIdentityWorld();
    ApplyClearingPass(HasAny(buffers, ClearBuffers::Depth));
    // Set after the pass is applied, so that this mask is the one in force for the quad. A clear
    // of depth alone then leaves the colours untouched.
    device.SetColorWriteMask(HasAny(buffers, ClearBuffers::Color) ? ColorWriteMask::All : ColorWriteMask::None);
    DrawFarQuad(device, color);
    device.PopMatrices();
}

} // namespace Vorna
