/*
 * Creates render targets for the Direct3D 9 device, makes them current, and copies the current
 * target's pixels into memory or into another render texture. CaptureScreenshot and ReadbackImage
 * both end in ReadTarget, which brings the whole target into a system memory surface, locks the
 * wanted rectangle there and converts it into the caller's image. GrabIntoRenderTexture stays on
 * the card and does without that copy.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/GfxDevice/d3d/RenderTextureD3D9.h"
#include "Runtime/Image/ImageReference.h"

namespace Vorna {
namespace {

using SurfaceRef = D3D9::Ref<D3D9::Surface>;

// The X formats share the layout of their A counterparts, so their unused bits travel along as
// alpha. Without a known layout ReadTarget gives up instead of misreading the pixels.
std::optional<BitmapFormat> FindReadableLayout(D3D9::Format format)
{
    switch (format) {
    case D3D9::Format::A8R8G8B8:
    case D3D9::Format::X8R8G8B8: return kBitmapARGB8888;
    case D3D9::Format::R5G6B5: return kBitmapRGB565;
    case D3D9::Format::A1R5G5B5:
    case D3D9::Format::X1R5G5B5: return kBitmapARGB1555;
    default: return std::nullopt;
    }
}

/// The engine counts rows from the bottom of the target, Direct3D from the top.
D3D9::Rect ToTopDownRect(const DeviceRect& rect, const D3D9::Surface& target)
{
    DeviceRect topDown = rect;
    // In a target 600 rows high, a rectangle at y 100 with height 200 starts 600 - 100 - 200 = 300
    // rows from the top.
    topDown.y = static_cast<int32_t>(target.GetDescription().height) - rect.y - rect.height;
    return ToD3D9Rect(topDown);
}

/// Null on failure.
SurfaceRef CopyTargetToSystemMemory(D3D9::Device& api)
{
    SurfaceRef target = api.GetRenderTarget().value;
    if (!target)
        return nullptr;

    D3D9::SurfaceDescription description = target->GetDescription();
    // GetRenderTargetData does not take a multisampled source, so such a target is first resolved
    // into a single-sampled one. The exchange tests the old sample type and clears it in one step,
    // so both new surfaces are described without multisampling.
    if (std::exchange(description.multiSampleType, D3D9::kMultiSampleNone) != D3D9::kMultiSampleNone) {
        const SurfaceRef resolved = api.CreateRenderTarget(description).value;
        if (!resolved || Failed(api.StretchRect(*target, std::nullopt, *resolved, std::nullopt)))
            return nullptr;
        target = resolved;
    }
    const SurfaceRef copy = api.CreateSystemMemorySurface(description).value;
    // Source and destination must agree in size and format, hence the copy's description comes
    // from the target and covers all of it.
    return copy && !Failed(api.GetRenderTargetData(*target, *copy)) ? copy : nullptr;
}

} // namespace

std::unique_ptr<RenderTarget> GfxDeviceD3D9::CreateRenderTarget(const RenderTargetDescription& description)
{
    return RenderTextureD3D9::Create(description, *m_Context, m_Textures);
}

int64_t GfxDeviceD3D9::EstimateRenderTextureSize(const RenderTargetDescription& description) const
{
    return RenderTextureD3D9::EstimateSize(description, *m_Context);
}

void GfxDeviceD3D9::SendRenderTarget(RenderTextureHandle handle, CubemapFace face)
{
    if (handle)
        static_cast<RenderTextureD3D9*>(handle)->Activate(face);
    else
        m_Context->RestoreScreenRenderTarget();
}

bool GfxDeviceD3D9::ReadTarget(const DeviceRect& source, const ImageReference& destination)
{
    ShowWaitingFrame();
    const SurfaceRef copy = CopyTargetToSystemMemory(GetApi());
    if (!copy)
        return false;
    const std::optional<BitmapFormat> layout = FindReadableLayout(copy->GetDescription().format);
    // A render texture is drawn with the projection inverted, so its rows already run from the bottom; what is read
    // from one comes out top row first, and the callers turn it over.
    const D3D9::Rect area = GetInvertProjectionMatrix() ? ToD3D9Rect(source) : ToTopDownRect(source, *copy);
    const auto locked = copy->LockForReading(area);
    if (!layout || !locked)
        return false;

    const Bitmap to(destination.GetWidth(), destination.GetHeight(), destination.GetRowBytes(),
                    GetBitmapFormatForTextureFormat(destination.GetFormat()), destination.GetImageData());
    // The bits begin at the corner of the locked rectangle, while the row pitch is still that of
    // the whole surface.
    to.Blit(Bitmap::ForReading(source.width, source.height, static_cast<int32_t>(locked.value.rowPitch), *layout,
                               locked.value.bits),
            BlitMode::NoScale);
    to.FlipY();
    return true;
}

bool GfxDeviceD3D9::CaptureScreenshot(const DeviceRect& source, std::span<ColorRGBA32> pixels)
{
    // The span needs source.width * source.height elements: 307200 for 640 by 480.
    return ReadTarget(source, ImageReference(source.width, source.height, TextureFormat::RGBA32, pixels.data()));
}

bool GfxDeviceD3D9::ReadbackImage(const ImageReference& image, const DeviceRect& source, int32_t destinationX,
                                  int32_t destinationY)
{
    if (image.GetFormat() != TextureFormat::RGB24 && image.GetFormat() != TextureFormat::ARGB32)
        return false;
    return ReadTarget(source, image.ClipImage(destinationX, destinationY, source.width, source.height));
}

void GfxDeviceD3D9::GrabIntoRenderTexture(RenderTextureHandle handle, const DeviceRect& source)
{
    ShowWaitingFrame();
    if (!handle)
        return;
    const SurfaceRef from = GetApi().GetRenderTarget().value;
    const SurfaceRef to = static_cast<RenderTextureD3D9*>(handle)->GetColorSurface(CubemapFace::Unknown).value;
    if (!from || !to)
        return;
    // No destination rectangle means the whole surface, so the source is scaled where the sizes
    // differ.
    GetApi().StretchRect(*from, ToTopDownRect(source, *from), *to, std::nullopt);
}

} // namespace Vorna
