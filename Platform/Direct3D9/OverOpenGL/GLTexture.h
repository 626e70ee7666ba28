/*
 * Declares the two halves of image handling: a texture owns OpenGL's storage, and a surface is
 * either a view of one face's top level or a block of pixels of its own. A surface shares
 * ownership of its texture, which therefore lives at least as long. The two kinds of surface
 * differ in `m_Texture` alone and allow opposite things: one can be attached and drawn to, the
 * other can be locked for reading.
 */
#pragma once

#include "Platform/Direct3D9/Direct3D9.h"
#include "Platform/Direct3D9/OverOpenGL/GLObject.h"
#include "Platform/Direct3D9/OverOpenGL/PixelFormats.h"

namespace Vorna::D3D9 {

/// Every image on the device, the back buffer and depth buffers included. Its first row in memory is the top one.
class GLTexture final : public Texture, public std::enable_shared_from_this<GLTexture> {
public:
    static Outcome<Ref<GLTexture>> Create(const TextureDescription& description, uint32_t samples = 0);
    GLTexture(const TextureDescription& description, const PixelFormat& format, uint32_t samples);

    Outcome<LockedImage> Lock(uint32_t face, uint32_t level, std::optional<Rect> rect) override;
    void Unlock() override;
    Outcome<Ref<Surface>> GetSurface(uint32_t face) override;

    ResourceType GetType() const { return m_Description.type; }
    SurfaceDescription DescribeSurface() const;

    void AttachTo(GLuint framebuffer, uint32_t face) const;
    // Assigns the flag outright, so a texture without `AutoGenMipMap` never counts as stale.
    void MarkDrawnTo() { m_HasStaleLevels = HasAny(m_Description.usage, Usage::AutoGenMipMap); }
    /// Makes the smaller levels anew if the top one was drawn to.
    void RefreshLevels();
    void Bind(uint32_t unit) const { glBindTextureUnit(unit, m_Name); }
    void Read(uint32_t face, std::span<std::byte> pixels) const;

private:
    struct Region {
        GLint level, x, y, z;
        GLsizei width, height, depth;
    };

    void Allocate();

    TextureDescription m_Description;
    // Refers to the entry given at construction, which has to outlive the texture.
    const PixelFormat& m_Format;
    uint32_t m_Samples;
    TextureName m_Name;
    bool m_HasStaleLevels = false;
    Region m_LockedRegion{};
    // Empty unless a lock is open.
    std::vector<std::byte> m_LockedBytes;
};

/// A face of a texture, or pixels in system memory.
class GLSurface final : public Surface {
public:
    GLSurface(Ref<GLTexture> texture, uint32_t face);
    GLSurface(const SurfaceDescription& description, const PixelFormat& format);

    SurfaceDescription GetDescription() const override { return m_Description; }
    Outcome<LockedImage> LockForReading(const Rect& rect) override;

    Rect GetBounds() const { return {0, 0, int32_t(m_Description.width), int32_t(m_Description.height)}; }
    bool Holds(const Rect& rect) const;
    bool IsColorTarget() const { return m_Texture && !m_Format.IsDepth(); }
    bool IsDepthTarget() const { return m_Texture && m_Format.IsDepth(); }

    // This and `MarkDrawnTo` need a surface with a texture, which either target check above
    // confirms.
    void AttachTo(GLuint framebuffer) const { m_Texture->AttachTo(framebuffer, m_Face); }
    void MarkDrawnTo() { m_Texture->MarkDrawnTo(); }
    Result CopyTo(GLSurface& systemMemory) const;

private:
    SurfaceDescription m_Description;
    const PixelFormat& m_Format;
    // Null for pixels in system memory.
    Ref<GLTexture> m_Texture;
    uint32_t m_Face = 0;
    std::vector<std::byte> m_Pixels;
};

} // namespace Vorna::D3D9
