/*
 * Describes an off-screen target and owns the device's resource for it. Most of the description
 * can change only while there is no resource. Create checks it, may shrink it and asks the device;
 * SetActive and GrabPixels call Create on demand. One pointer tracks the active texture, and a
 * list links the textures so that their resources can be released together.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenView.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

constexpr int32_t kSmallestShrunkSide = 4;
/// Whatever a file says, the nearest power of two fits an `int32_t`.
constexpr int32_t kLargestStoredSide = 1 << 30;

constinit List<RenderTexture> gRenderTextures;
RenderTexture* gActive = nullptr;
bool gIsEnabled = true;

// A depth texture counts 6 bytes whatever its depth buffer. Otherwise the two add up: ARGB32 with
// Depth24 takes 4 + 4 = 8.
int64_t EstimateBytesPerTexel(RenderTextureFormat color, DepthBufferFormat depth)
{
    const int32_t depthBytes = depth == DepthBufferFormat::Depth16 ? 2 : depth == DepthBufferFormat::Depth24 ? 4 : 0;
    switch (color) {
    case RenderTextureFormat::ARGB32: return 4 + depthBytes;
    case RenderTextureFormat::Depth: return 6;
    case RenderTextureFormat::ARGBHalf: return 8 + depthBytes;
    }
    return 0;
}

int32_t NormalizeSide(int32_t side, bool isPowerOfTwo)
{
    // A side of zero or less becomes 1; where a power of two is asked for, 300 becomes 256.
    side = std::clamp(side, 1, kLargestStoredSide);
    return isPowerOfTwo ? static_cast<int32_t>(ClosestPowerOfTwo(side)) : side;
}

} // namespace

VORNA_REGISTER_CLASS(RenderTexture);

RenderTexture::RenderTexture(ObjectCreation creation) : Super(creation)
{
    m_TextureSettings.m_WrapMode = TextureWrapMode::Clamp;
    if (creation.IsRegistered())
        gRenderTextures.push_front(m_Node);
}

RenderTexture::~RenderTexture()
{
    Release();
}

template <class Visitor> void RenderTexture::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_IsPowerOfTwo, "m_IsPowerOfTwo", MetaFlags::ReadOnly);
    transfer.Transfer(m_IsCubemap, "m_IsCubemap");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

void RenderTexture::OnAfterLoad(LoadMode)
{
    m_Width = NormalizeSide(m_Width, m_IsPowerOfTwo);
    m_Height = m_IsCubemap ? m_Width : NormalizeSide(m_Height, m_IsPowerOfTwo);

    const bool holdsDepth = m_ColorFormat == RenderTextureFormat::Depth;
    if (holdsDepth)
        m_MipMap = false;
    // Without a power of two the texture may be a rectangle one, which cannot repeat; its other
    // wrap modes are left alone.
    if (holdsDepth || (!m_IsPowerOfTwo && m_TextureSettings.m_WrapMode == TextureWrapMode::Repeat))
        m_TextureSettings.m_WrapMode = TextureWrapMode::Clamp;

    gRenderTextures.push_front(m_Node);
    UpdateTexelSize();
}

TextureDimension RenderTexture::GetDimension() const
{
    if (m_IsCubemap)
        return TextureDimension::Cube;
    return m_IsPowerOfTwo ? TextureDimension::Tex2D : TextureDimension::Rect;
}

int64_t RenderTexture::GetRuntimeMemorySize() const
{
    // A script may describe any size; this bound keeps the product in range.
    constexpr int32_t kLargestCountedSide = 1 << 24;
    const auto count = [](int32_t side) { return int64_t{std::clamp(side, 0, int32_t{kLargestCountedSide})}; };
    // With both sides at the bound, six faces and 12 bytes a texel, the product is 72 * 2^48, well
    // inside 64 bits.
    const int64_t texels = count(m_Width) * count(m_Height) * (m_IsCubemap ? kCubemapFaceCount : 1);
    const int64_t bytes = texels * EstimateBytesPerTexel(m_ColorFormat, m_DepthFormat);
    return (m_MipMap ? EstimateMipChainBytes(bytes) : bytes) + int64_t{sizeof(RenderTexture)};
}

bool RenderTexture::CanFilterAnisotropically() const
{
    return m_ColorFormat != RenderTextureFormat::Depth && m_MipMap && GetDimension() != TextureDimension::Rect;
}

void RenderTexture::ApplySettings()
{
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), m_MipMap, !CanFilterAnisotropically());
    NotifyMipBiasChanged();
}

void RenderTexture::UpdateTexelSize()
{
    // Rectangle textures are addressed in texels rather than from 0 to 1. One of 640 by 480 scales
    // UVs by 640 and 480 and counts a texel as 1; otherwise the scale is 1 and the sides give the
    // texel size.
    if (!m_IsPowerOfTwo && IsGfxDevice() && GetGfxDevice().HasRectRenderTextures()) {
        SetUVScale({static_cast<float>(m_Width), static_cast<float>(m_Height)});
        SetTexelSizeFromSides(1, 1);
    } else {
        SetUVScale({1.0f, 1.0f});
        SetTexelSizeFromSides(m_Width, m_Height);
    }
}

bool RenderTexture::Create()
{
    if (!IsEnabled())
        return false;
    // An existing resource goes first, so Create also serves to rebuild, and a failure below
    // leaves the texture without one.
    DestroyResource();
    if (const char* complaint = FitSizeToDevice()) {
        LogError(std::string("RenderTexture.Create failed: ") + complaint, this);
        return false;
    }

    m_Handle = GetGfxDevice().CreateRenderTexture(
        {GetTextureID(), m_Width, m_Height, m_DepthFormat, m_IsPowerOfTwo, m_IsCubemap, m_MipMap, m_ColorFormat});
    if (!m_Handle) {
        LogError("RenderTexture.Create failed", this);
        return false;
    }
    ApplySettings();
    // Worked out again, because FitSizeToDevice may have halved the sides.
    UpdateTexelSize();
    return true;
}

const char* RenderTexture::FitSizeToDevice()
{
    if (m_IsPowerOfTwo && !AreSidesPowersOfTwo(m_Width, m_Height))
        return "width or height is not a power of two";
    if (m_Width < 1 || m_Height < 1)
        return "width & height must be larger than 0";
    if (m_IsCubemap && (!m_IsPowerOfTwo || m_Width != m_Height))
        return "cube maps must be power of two and width must match height";

    // Only powers of two shrink. Under a limit of 1024, 4096 by 8 becomes 2048 by 4 and then 1024
    // by 4: the short side stops at 4, so the proportions may change. Giving up once neither side
    // is above 4 ends the loop.
    while (std::max(m_Width, m_Height) > GetGraphicsCaps().maxRenderTextureSize) {
        if (!m_IsPowerOfTwo || std::max(m_Width, m_Height) <= kSmallestShrunkSide)
            return "width and height must be smaller than max Render Texture Size";
        m_Width = std::max(m_Width / 2, kSmallestShrunkSide);
        m_Height = std::max(m_Height / 2, kSmallestShrunkSide);
    }
    return nullptr;
}

void RenderTexture::Release()
{
    if (gActive == this)
        LogError("Releasing render texture that is set to be RenderTexture.active!", this);
    DestroyResource();
}

void RenderTexture::DestroyResource()
{
    // The device goes back to the screen when its target is destroyed.
    if (gActive == this)
        gActive = nullptr;
    // Once the device is gone the handle is merely dropped. A second call finds no handle and
    // destroys nothing.
    if (m_Handle && IsGfxDevice())
        GetGfxDevice().DestroyRenderTexture(m_Handle);
    m_Handle = nullptr;
}

// True when the change may go ahead; otherwise an error has been logged and the caller leaves its
// fields as they were.
bool RenderTexture::CheckNotCreated(std::string_view change) const
{
    if (IsCreated())
        LogError(std::string(change) + " of render texture that is loaded not supported!", this);
    return !IsCreated();
}

void RenderTexture::Resize(int32_t width, int32_t height)
{
    if (!CheckNotCreated("Resizing"))
        return;
    m_Width = width;
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetColorFormat(RenderTextureFormat format)
{
    if (CheckNotCreated("Changing format"))
        m_ColorFormat = format;
}

void RenderTexture::SetDepthFormat(DepthBufferFormat format)
{
    if (CheckNotCreated("Setting depth"))
        m_DepthFormat = format;
}

void RenderTexture::SetIsCubemap(bool isCubemap)
{
    if (CheckNotCreated("Setting cubemap mode"))
        m_IsCubemap = isCubemap;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // A device that cannot generate mip maps turns the request into false, which is no change for
    // a texture without them and raises no error.
    mipMap = mipMap && GetGraphicsCaps().hasAutoMipMapGeneration;
    if (mipMap != m_MipMap && CheckNotCreated("Setting mipmap mode"))
        m_MipMap = mipMap;
}

void RenderTexture::SetIsPowerOfTwo(bool isPowerOfTwo)
{
    if (std::exchange(m_IsPowerOfTwo, isPowerOfTwo) == isPowerOfTwo)
        return;
    SetDirty();
    // Unlike the other setters, this one accepts a created texture and rebuilds its resource. If
    // Create refuses the sides, say 300 by 200 as powers of two, the texture is left without one.
    if (IsCreated()) {
        Release();
        Create();
    }
}

void RenderTexture::SetGlobalShaderProperty(FastPropertyName name)
{
    ShadeLang::GetGlobalProperties()->SetTexture(name, this).ResetMatrix();
}

void RenderTexture::GrabPixels(const DeviceRect& source)
{
    // Create runs before the sides are read, since it may shrink them.
    if (IsCreated() || Create())
        GetGfxDevice().GrabIntoRenderTexture(m_Handle, ClipCopySource(source, m_Width, m_Height));
}

void RenderTexture::SetActive(RenderTexture* texture, CubemapFace face, ViewportChange viewport)
{
    // A texture that cannot be created gives the screen instead, as null does.
    if (texture && (!IsEnabled() || (!texture->IsCreated() && !texture->Create())))
        texture = nullptr;

    GfxDevice& device = GetGfxDevice();
    const RenderTextureHandle handle = texture ? texture->m_Handle : nullptr;
    const RenderTextureHandle previous = device.GetActiveRenderTexture();
    device.SetActiveRenderTexture(handle, face);
    // The target is the same, perhaps with another face: the viewport and the projection stay as
    // they are.
    if (previous == handle)
        return;
    if (device.GetActiveRenderTexture() == handle)
        gActive = texture;

    const ScreenView* screen = GetScreenView();
    // Without a view of the screen, going back to it leaves the viewport alone.
    if (viewport == ViewportChange::Reset && (texture || screen))
        device.SetViewport(texture ? DeviceRect{0, 0, texture->m_Width, texture->m_Height}
                                   : screen->GetWindowViewport());
    // A texture inverts the projection where the device's render targets lack the GL origin, the
    // screen only where its view is flipped.
    device.SetInvertProjectionMatrix(texture ? !device.HasGLStyleRenderTargetOrigin()
                                             : screen && screen->IsScreenFlipped());
}

RenderTexture* RenderTexture::GetActive()
{
    return gActive;
}

CubemapFace RenderTexture::GetActiveCubeFace()
{
    return GetGfxDevice().GetActiveCubeFace();
}

bool RenderTexture::IsEnabled()
{
    return gIsEnabled && GetGraphicsCaps().hasRenderToTexture;
}

void RenderTexture::SetEnabled(bool enabled)
{
    // Enabling again rebuilds nothing here; a resource comes back when its texture is next made
    // active, grabbed into or created.
    if (!enabled)
        ReleaseAll();
    gIsEnabled = enabled;
}

void RenderTexture::ReleaseAll()
{
    // Going back to the screen first keeps Release from reporting the active texture. The objects
    // themselves stay; only their resources go.
    if (IsGfxDevice())
        SetActive(nullptr);
    for (RenderTexture& texture : gRenderTextures)
        texture.Release();
}

int32_t RenderTexture::GetCreatedRenderTextureCount()
{
    return static_cast<int32_t>(std::ranges::count_if(gRenderTextures, &RenderTexture::IsCreated));
}

int64_t RenderTexture::GetCreatedRenderTextureMemory()
{
    int64_t bytes = 0;
    // Adds up estimates made from the sides and formats, not figures from the device.
    for (const RenderTexture& texture : gRenderTextures)
        bytes += texture.IsCreated() ? texture.GetRuntimeMemorySize() : 0;
    return bytes;
}

} // namespace Vorna
