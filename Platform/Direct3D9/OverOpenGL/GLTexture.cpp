/*
 * Implements images that live in OpenGL and the surfaces that give access to them. `Lock` only
 * hands out a buffer in system memory, and `Unlock` uploads it. For drawing, a surface attaches
 * the top level of one face to a framebuffer; drawing and uploading alike can mark the smaller
 * levels stale until `RefreshLevels` makes them anew. Reading back goes from a colour target into
 * a system memory surface of the same size and format.
 */
#include "Platform/Direct3D9/OverOpenGL/GLTexture.h"

#include <algorithm>

namespace Vorna::D3D9 {
namespace {

constexpr uint32_t kCubeFaces = 6;

uint32_t CountFaces(ResourceType type)
{
    return type == ResourceType::CubeTexture ? kCubeFaces : 1;
}

// The longest side decides: 300 by 200 gives 9 levels, from 300 down to 1.
uint32_t CountAllLevels(const TextureDescription& description)
{
    return std::bit_width(std::max({description.width, description.height, description.depth}));
}

GLenum GetTarget(ResourceType type, uint32_t samples)
{
    switch (type) {
    case ResourceType::CubeTexture: return GL_TEXTURE_CUBE_MAP;
    case ResourceType::VolumeTexture: return GL_TEXTURE_3D;
    default: return samples > 0 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    }
}

bool IsInside(const Rect& rect, int32_t width, int32_t height)
{
    return rect.left >= 0 && rect.left < rect.right && rect.right <= width && rect.top >= 0 && rect.top < rect.bottom &&
           rect.bottom <= height;
}

} // namespace

Outcome<Ref<GLTexture>> GLTexture::Create(const TextureDescription& description, uint32_t samples)
{
    const PixelFormat* format = FindPixelFormat(description.format, description.usage);
    if (!format)
        return Result::InvalidCall;

    glGetError(); // OpenGL judges the sizes; whatever it complained of earlier is beside the point.
    auto texture = std::make_shared<GLTexture>(description, *format, samples);
    // On an error the texture is released here, and its name is deleted with it.
    switch (glGetError()) {
    case GL_NO_ERROR: return texture;
    case GL_OUT_OF_MEMORY: return Result::OutOfVideoMemory;
    default: return Result::InvalidCall;
    }
}

GLTexture::GLTexture(const TextureDescription& description, const PixelFormat& format, uint32_t samples)
    : m_Description(description),
      m_Format(format),
      m_Samples(samples),
      m_Name(TextureName::Create(glCreateTextures, GetTarget(description.type, samples)))
{
    Allocate();
    glTextureParameteriv(m_Name, GL_TEXTURE_SWIZZLE_RGBA, format.swizzle.data());
}

void GLTexture::Allocate()
{
    const auto& [type, width, height, depth, levels, usage, format, pool] = m_Description;
    // Storage cannot grow later, so a texture that makes its own levels gets the full chain now.
    // `Lock` still goes by the levels of the description.
    const uint32_t allLevels = HasAny(usage, Usage::AutoGenMipMap) ? CountAllLevels(m_Description) : levels;
    if (m_Samples > 0)
        glTextureStorage2DMultisample(m_Name, m_Samples, m_Format.internalFormat, width, height, GL_TRUE);
    else if (type == ResourceType::VolumeTexture)
        glTextureStorage3D(m_Name, allLevels, m_Format.internalFormat, width, height, depth);
    else
        glTextureStorage2D(m_Name, allLevels, m_Format.internalFormat, width, height);
}

Outcome<LockedImage> GLTexture::Lock(uint32_t face, uint32_t level, std::optional<Rect> rect)
{
    // Bytes in the buffer mean that a lock is open; a second one is refused, whatever its face or
    // level.
    if (!m_LockedBytes.empty() || face >= CountFaces(GetType()) || level >= m_Description.levels)
        return Result::InvalidCall;

    // Sizes never fall below 1: at level 7, 256 by 64 becomes 2 by 1.
    const auto atLevel = [level](uint32_t size) { return int32_t(std::max(size >> level, 1u)); };
    const Rect whole{0, 0, atLevel(m_Description.width), atLevel(m_Description.height)};
    const Rect area = rect.value_or(whole);
    if (!IsInside(area, whole.right, whole.bottom))
        return Result::InvalidCall;

    // A cube's face serves as z, as OpenGL's layered calls expect. A volume has face 0 alone, so
    // its z starts at 0 and its depth takes in all slices of the level.
    m_LockedRegion = {.level = GLint(level),
                      .x = area.left,
                      .y = area.top,
                      .z = GLint(face),
                      .width = area.right - area.left,
                      .height = area.bottom - area.top,
                      .depth = atLevel(m_Description.depth)};
    const size_t rowPitch = m_Format.GetRowPitch(m_LockedRegion.width);
    const size_t slicePitch = rowPitch * m_Format.CountUnits(m_LockedRegion.height);
    // The bytes start as zeros, not as the texture's contents, and `Unlock` uploads the whole
    // area, so the caller has to fill all of it.
    m_LockedBytes.resize(slicePitch * m_LockedRegion.depth);
    return LockedImage{m_LockedBytes.data(), rowPitch, slicePitch};
}

void GLTexture::Unlock()
{
    // Emptying the buffer ends the lock, so that the next `Lock` can succeed. Without an open lock
    // there is nothing to upload.
    const std::vector<std::byte> bytes = std::exchange(m_LockedBytes, {});
    if (bytes.empty())
        return;

    const auto [level, x, y, z, width, height, depth] = m_LockedRegion;
    const bool isFlat = GetType() == ResourceType::Texture;
    const GLenum blocks = m_Format.internalFormat;
    if (m_Format.IsCompressed() && isFlat)
        glCompressedTextureSubImage2D(m_Name, level, x, y, width, height, blocks, bytes.size(), bytes.data());
    else if (m_Format.IsCompressed())
        glCompressedTextureSubImage3D(m_Name, level, x, y, z, width, height, depth, blocks, bytes.size(), bytes.data());
    else if (isFlat)
        glTextureSubImage2D(m_Name, level, x, y, width, height, m_Format.layout, m_Format.type, bytes.data());
    else
        glTextureSubImage3D(m_Name, level, x, y, z, width, height, depth, m_Format.layout, m_Format.type, bytes.data());
    MarkDrawnTo();
}

Outcome<Ref<Surface>> GLTexture::GetSurface(uint32_t face)
{
    if (face >= CountFaces(GetType()) || !HasAny(m_Description.usage, Usage::RenderTarget | Usage::DepthStencil))
        return Result::InvalidCall;
    return {std::make_shared<GLSurface>(shared_from_this(), face)};
}

SurfaceDescription GLTexture::DescribeSurface() const
{
    return {m_Description.width, m_Description.height, m_Description.format, m_Samples};
}

void GLTexture::AttachTo(GLuint framebuffer, uint32_t face) const
{
    const GLenum attachment = m_Format.IsDepth() ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    if (GetType() == ResourceType::CubeTexture)
        glNamedFramebufferTextureLayer(framebuffer, attachment, m_Name, 0, face);
    else
        glNamedFramebufferTexture(framebuffer, attachment, m_Name, 0);
}

void GLTexture::RefreshLevels()
{
    // The flag is cleared as it is read, so repeated calls generate the levels once.
    if (std::exchange(m_HasStaleLevels, false))
        glGenerateTextureMipmap(m_Name);
}

void GLTexture::Read(uint32_t face, std::span<std::byte> pixels) const
{
    // OpenGL checks the size of `pixels` and writes nothing if it is too small.
    glGetTextureSubImage(m_Name, 0, 0, 0, face, m_Description.width, m_Description.height, 1, m_Format.layout,
                         m_Format.type, pixels.size(), pixels.data());
}

// The description is taken before `texture` is moved from, which holds only while `m_Description`
// is declared ahead of `m_Texture`.
GLSurface::GLSurface(Ref<GLTexture> texture, uint32_t face)
    : m_Description(texture->DescribeSurface()),
      m_Format(*FindPixelFormat(m_Description.format)),
      m_Texture(std::move(texture)),
      m_Face(face)
{
}

GLSurface::GLSurface(const SurfaceDescription& description, const PixelFormat& format)
    : m_Description(description), m_Format(format), m_Pixels(format.GetRowPitch(description.width) * description.height)
{
}

bool GLSurface::Holds(const Rect& rect) const
{
    return IsInside(rect, GetBounds().right, GetBounds().bottom);
}

Outcome<LockedImage> GLSurface::LockForReading(const Rect& rect)
{
    if (m_Texture || !Holds(rect))
        return Result::InvalidCall;
    const size_t rowPitch = m_Format.GetRowPitch(m_Description.width);
    // The row pitch of the left edge is the number of bytes to skip within a row. With 4-byte
    // pixels and a width of 640, a rectangle at (10, 2) starts at 2 * 2560 + 40 = 5160.
    return LockedImage{m_Pixels.data() + rect.top * rowPitch + m_Format.GetRowPitch(rect.left), rowPitch};
}

Result GLSurface::CopyTo(GLSurface& systemMemory) const
{
    // `IsColorTarget` comes first because it also ensures that there is a texture to read. The
    // pixels are copied without conversion, so size and format must match; formats are compared by
    // address, which relies on both referring to the same table.
    if (!IsColorTarget() || m_Description.multiSampleType != kMultiSampleNone || systemMemory.m_Texture ||
        systemMemory.GetBounds() != GetBounds() || &systemMemory.m_Format != &m_Format)
        return Result::InvalidCall;
    m_Texture->Read(m_Face, systemMemory.m_Pixels);
    return Result::Ok;
}

} // namespace Vorna::D3D9
