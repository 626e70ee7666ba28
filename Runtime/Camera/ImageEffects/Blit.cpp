/*
 * Draws a texture over a whole destination through a material's passes. Each blit holds a
 * ScopedBlit, which activates the destination, gives the source to the material and loads a
 * projection where the unit square fills the target. The quads are drawn while it lives; its end
 * restores the matrices but leaves the destination active. Sources stored upside down are drawn
 * with their vertical coordinate reversed.
 */
#include "Runtime/Camera/ImageEffects/Blit.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/HiddenMaterial.h"
#include "Runtime/Camera/MaterialPasses.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

namespace {

// Serve both as positions and as texture coordinates, since the projection covers the unit square.
constexpr Vector2f kCorners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
constexpr float kQuadDepth = 0.1f;
/// In texels of the destination, on a device whose texels do not line up with its pixels.
constexpr float kTapBias = 0.375f;

constinit HiddenMaterial gCopyMaterial(R"(Shader "Hidden/BlitCopy" {
    Properties { _MainTex ("", any) = "" {} }
    SubShader { Pass {
        ZTest Always Cull Off ZWrite Off Fog { Mode Off }
        SetTexture [_MainTex] { combine texture }
    } }
    Fallback Off
})");

void ActivateDestination(RenderTexture* destination)
{
    RenderTexture::SetActive(destination);

    // Going back to the screen opens the viewport to the whole window, of which the camera may own only a part.
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (!destination && camera && camera->IsFilteringToScreen())
        SetDeviceViewport(camera->GetPixelRect());
}

/// While it lives, the unit square covers the destination.
class [[nodiscard]] ScopedBlit {
public:
    ScopedBlit(Texture* source, RenderTexture* destination, Material& material)
    {
        static const FastPropertyName kMainTex("_MainTex");

        ActivateDestination(destination);
        // A material without this property is drawn all the same, just without the source.
        if (source && material.HasProperty(kMainTex))
            material.SetTexture(kMainTex, source);
        m_IsFlipped = source && source->IsUpsideDown();
        GetGfxDevice().PushMatrices();
        LoadOrthoUnit();
    }
    ~ScopedBlit() { GetGfxDevice().PopMatrices(); }
    // A copy would pop the matrices a second time.
    ScopedBlit(const ScopedBlit&) = delete;
    ScopedBlit& operator=(const ScopedBlit&) = delete;

    bool IsFlipped() const { return m_IsFlipped; }

private:
    bool m_IsFlipped;
};

// A destination texel of 0.01 gives a bias of 0.00375. The screen, which is a null destination,
// gets none.
Vector2f GetTapBias(const RenderTexture* destination)
{
    return destination && GetGfxDevice().HasHalfTexelOffset() ? destination->GetTexelSize() * kTapBias : Vector2f{};
}

// One texel of the source: 256 by 128 gives 1/256 and 1/128. A side of zero counts as one, to
// avoid dividing by zero.
Vector2f GetTapStep(const Texture* source)
{
    const auto reciprocal = [](int32_t side) { return 1.0f / static_cast<float>(std::max(side, 1)); };
    return source ? Vector2f{reciprocal(source->GetDataWidth()), reciprocal(source->GetDataHeight())} : Vector2f{};
}

// Each offset gets a texture unit of its own, so one quad samples the source at several places at
// once. At the left edge, an offset of 2 on a source 256 wide reads at 2/256, plus the bias.
void DrawTaps(std::span<const Vector2f> offsets, Vector2f step, Vector2f bias, bool flip)
{
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(ImmediatePrimitive::Quads);
    for (const Vector2f corner : kCorners) {
        for (int32_t unit = 0; const Vector2f offset : offsets) {
            const Vector2f uv = corner + bias + Vector2f{offset.x * step.x, offset.y * step.y};
            // Flipped after offset and bias are added, so that the taps turn over together with
            // the picture.
            device.ImmediateTexCoord(unit++, uv.x, flip ? 1 - uv.y : uv.y, 0);
        }
        // Comes after the coordinates, because it completes the corner with those set so far.
        device.ImmediateVertex(corner.x, corner.y, kQuadDepth);
    }
    device.ImmediateEnd();
}

} // namespace

void DrawFullScreenQuad(bool flip)
{
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(ImmediatePrimitive::Quads);
    for (const auto [x, y] : kCorners) {
        device.ImmediateTexCoordAll(x, flip ? 1 - y : y, 0);
        device.ImmediateVertex(x, y, kQuadDepth);
    }
    device.ImmediateEnd();
}

// An unknown pass number logs an error and draws nothing, though the destination has been
// activated by then.
void Blit(Texture* source, RenderTexture* destination, Material& material, int32_t pass)
{
    VORNA_PROFILE("Graphics.Blit", Render);
    const ScopedBlit blit(source, destination, material);
    const MaterialPasses passes = GetOwnPasses(material);
    if (pass == kAllPasses)
        passes.ForEachPass([&blit] { DrawFullScreenQuad(blit.IsFlipped()); });
    else if (!passes.FindPass(pass))
        LogError("Invalid pass number for Graphics.Blit");
    else if (passes.SetPass(pass))
        DrawFullScreenQuad(blit.IsFlipped());
}

void BlitCopy(Texture* source, RenderTexture* destination)
{
    Blit(source, destination, gCopyMaterial.Get());
}

void BlitMultiTap(Texture* source, RenderTexture* destination, Material& material, std::span<const Vector2f> offsets)
{
    VORNA_PROFILE("Graphics.Blit", Render);
    const ScopedBlit blit(source, destination, material);
    // Offsets beyond the number of texture units are ignored.
    const std::span taps = offsets.first(std::min<size_t>(offsets.size(), kMaxTextureUnits));
    const Vector2f step = GetTapStep(source);
    const Vector2f bias = GetTapBias(destination);
    GetOwnPasses(material).ForEachPass([&] { DrawTaps(taps, step, bias, blit.IsFlipped()); });
}

} // namespace Vorna
