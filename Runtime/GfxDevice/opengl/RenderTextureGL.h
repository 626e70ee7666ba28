#pragma once

#include "Runtime/GfxDevice/RenderTarget.h"
#include "Runtime/GfxDevice/opengl/GLCalls.h"

#include <memory>

namespace Vorna {

class GfxDevice;

/// A framebuffer object that draws into a texture. A renderbuffer supplies the depth or, for a depth texture on a
/// driver that insists, the colour.
class RenderTextureGL final : public RenderTarget {
public:
    /// Null on failure, with a line in the log. Changes the framebuffer binding and texture unit 0.
    static std::unique_ptr<RenderTextureGL> Create(GfxDevice& device, const RenderTargetDescription& description);
    /// Deletes the texture too.
    ~RenderTextureGL() override;

    static int64_t EstimateSize(const RenderTargetDescription& description);

    /// Makes it, or for null the window, what is drawn into and read from.
    static void Bind(RenderTextureHandle handle, CubemapFace face);

    /// Rebuilds the lower levels from the first, if there are any.
    void UpdateMipMaps() const;
    /// Copies a rectangle of the bound framebuffer to the texture's origin.
    void Grab(const DeviceRect& source) const;

private:
    struct Framebuffer;

    RenderTextureGL(GfxDevice& device, const RenderTargetDescription& description,
                    std::unique_ptr<Framebuffer> framebuffer);

    GfxDevice& m_Device;
    std::unique_ptr<Framebuffer> m_Framebuffer;
};

const char* FramebufferStatusName(GLenum status);

} // namespace Vorna
