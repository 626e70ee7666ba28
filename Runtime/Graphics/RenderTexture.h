#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/RenderTarget.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Utilities/List.h"

namespace Vorna {

enum class ViewportChange { Reset, Keep };

/// A texture that the device draws into. The object is only a description: the device's resource is made at the first
/// activation, and may be released at any time, with its picture. Main thread only.
class RenderTexture : public Texture {
    VORNA_CLASS(RenderTexture, Texture)

public:
    explicit RenderTexture(ObjectCreation creation);
    ~RenderTexture() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode) override;

    TextureDimension GetDimension() const override;
    bool ExtractImage(const ImageReference&, int32_t = 0) const override { return false; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int64_t GetStorageMemorySize() const override { return 0; }
    int64_t GetRuntimeMemorySize() const override;
    void ApplySettings() override;
    bool HasMipMap() const override { return m_MipMap; }
    void ReloadToGfxDevice() override {}

    /// Replaces the resource that it has. A power-of-two texture that is too large for the device shrinks for good.
    /// A failure is logged, unless render textures are not enabled.
    bool Create();
    void Release();
    bool IsCreated() const { return m_Handle != nullptr; }

    RenderTextureFormat GetColorFormat() const { return m_ColorFormat; }
    DepthBufferFormat GetDepthFormat() const { return m_DepthFormat; }
    bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }
    bool IsCubemap() const { return m_IsCubemap; }

    // Refused, with an error, while the texture is created.
    void SetWidth(int32_t width) { Resize(width, m_Height); }
    void SetHeight(int32_t height) { Resize(m_Width, height); }
    void SetColorFormat(RenderTextureFormat format);
    void SetDepthFormat(DepthBufferFormat format);
    void SetIsCubemap(bool isCubemap);
    /// Stays off on a device that cannot make the levels.
    void SetMipMap(bool mipMap);

    /// A created texture is created anew.
    void SetIsPowerOfTwo(bool isPowerOfTwo);

    /// Binds it, without any transform, to a texture property of the global sheet.
    void SetGlobalShaderProperty(FastPropertyName name);
    /// Copies a rectangle of the current target into the texture's corner.
    void GrabPixels(const DeviceRect& source);

    /// Null is the screen, which also stands in for a texture that cannot be created. The viewport and the projection's
    /// flip change only when the target does.
    static void SetActive(RenderTexture* texture, CubemapFace face = CubemapFace::Unknown,
                          ViewportChange viewport = ViewportChange::Reset);
    static RenderTexture* GetActive();
    static CubemapFace GetActiveCubeFace();

    /// Whether the device has render textures, and they were not switched off.
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    /// Makes the screen the target first.
    static void ReleaseAll();

    static int32_t GetCreatedRenderTextureCount();
    static int64_t GetCreatedRenderTextureMemory();

private:
    bool CheckNotCreated(std::string_view change) const;
    void Resize(int32_t width, int32_t height);
    /// Says why the device cannot be asked for this size; null when it can.
    const char* FitSizeToDevice();
    void DestroyResource();
    void UpdateTexelSize();
    /// Anisotropy sharpens the mip level that a surface seen at a slant is sampled from. Without mip levels a render
    /// texture is a buffer laid over the screen texel for pixel (collected shadows and their blur, a camera's target,
    /// an image effect's source), where anisotropy gains nothing and can cost a software rasteriser seconds a frame.
    /// Rectangle textures have no mip levels on OpenGL, and a depth texture never takes anisotropy.
    bool CanFilterAnisotropically() const;

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    RenderTextureFormat m_ColorFormat = RenderTextureFormat::ARGB32;
    DepthBufferFormat m_DepthFormat = DepthBufferFormat::Depth24;
    bool m_IsPowerOfTwo = false;
    bool m_IsCubemap = false;
    bool m_MipMap = false;
    RenderTextureHandle m_Handle = nullptr;
    ListNode<RenderTexture> m_Node{this};
};

} // namespace Vorna
