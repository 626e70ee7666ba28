/*
 * Creates, binds and updates render textures as framebuffer objects. Create makes a framebuffer,
 * gives the device's texture its storage, and tries combinations of formats until the driver
 * accepts one, adding up the memory used on the way. A target with colour gets a renderbuffer for
 * depth if it wants one; a depth texture gets one for colour if the driver insists. On success the
 * object owns both framebuffer and texture, and on failure both are deleted before Create returns
 * null.
 */
#include "Runtime/GfxDevice/opengl/RenderTextureGL.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {

namespace {

struct StorageFormat {
    GLenum name;
    // Used to account for memory, not to allocate it. A 24-bit depth is counted as 4 bytes.
    int64_t bytesPerPixel;
};

constexpr StorageFormat kDepth16{GL_DEPTH_COMPONENT16, 2};
constexpr StorageFormat kDepth24{GL_DEPTH_COMPONENT24, 4};
constexpr StorageFormat kDepth32{GL_DEPTH_COMPONENT32, 4};
constexpr StorageFormat kByteColor{GL_RGBA, 4};
constexpr StorageFormat kHalfColor{GL_RGBA16F, 8};
/// What to put beside a depth texture, the cheapest first.
constexpr StorageFormat kUnusedColors[] = {{GL_NONE, 0}, {GL_RGBA4, 2}, {GL_RGB5, 2}, {GL_RGBA8, 4}};

// Sizes that aren't powers of two use rectangle textures, which have a target of their own.
// Cubemaps are told apart first, whatever their size.
TextureDimension GetDimension(const RenderTargetDescription& description)
{
    if (description.isCubemap)
        return TextureDimension::Cube;
    return description.isPowerOfTwo ? TextureDimension::Tex2D : TextureDimension::Rect;
}

/// The target of the one image that is drawn into.
GLenum GetImageTarget(const RenderTargetDescription& description, CubemapFace face)
{
    // OpenGL numbers the six faces in a row from positive X, so face 3 is
    // GL_TEXTURE_CUBE_MAP_NEGATIVE_Y. Clamping keeps a value out of range from naming some other
    // target.
    if (description.isCubemap)
        return GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(ToUnderlying(face), 0, kCubemapFaceCount - 1);
    return GetTextureTarget(GetDimension(description));
}

int32_t CountFaces(const RenderTargetDescription& description)
{
    return description.isCubemap ? kCubemapFaceCount : 1;
}

int64_t CountPixels(const RenderTargetDescription& description)
{
    // Widened before the multiplication, because totals outgrow 32 bits: a half-float cubemap of
    // 8192 by 8192 takes 67108864 * 8 * 6 = 3221225472 bytes.
    return int64_t{description.width} * description.height;
}

StorageFormat GetColorFormat(const RenderTargetDescription& description)
{
    return description.colorFormat == RenderTextureFormat::ARGBHalf ? kHalfColor : kByteColor;
}

StorageFormat GetDepthBufferFormat(const RenderTargetDescription& description)
{
    // The order must follow the values of DepthBufferFormat, which index this table.
    constexpr StorageFormat kFormats[] = {{GL_NONE, 0}, kDepth16, kDepth24};
    return LookUp(kFormats, description.depthFormat);
}

void BindTexture(GfxDevice& device, const RenderTargetDescription& description)
{
    device.SetTexture(0, description.texture, GetDimension(description), KeepCache::No);
}

// Attaches level 0 to the framebuffer that is bound. The face matters only for cubemaps, and is
// positive X by default.
void AttachTexture(GLenum attachment, const RenderTargetDescription& description, CubemapFace face = {})
{
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER, attachment, GetImageTarget(description, face),
                              GetTextureName(description.texture), 0);
}

} // namespace

/// Each Attach function works on the bound texture, tries formats until the driver takes one, and gives the status.
struct RenderTextureGL::Framebuffer {
    // Leaves the new framebuffer bound, as the Attach functions and GetStatus act on whatever is
    // bound.
    Framebuffer()
    {
        glGenFramebuffersEXT(1, &name);
        glBindFramebufferEXT(GL_FRAMEBUFFER, name);
    }

    // OpenGL ignores the name 0, so this also works if no renderbuffer was ever made. Deleting the
    // bound framebuffer makes the window's the current one again.
    ~Framebuffer()
    {
        glDeleteFramebuffersEXT(1, &name);
        glDeleteRenderbuffersEXT(1, &renderbuffer);
    }

    GLenum AttachColorTexture(const RenderTargetDescription& description)
    {
        const StorageFormat color = GetColorFormat(description);
        const GLenum type = color.name == kHalfColor.name ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
        // All six faces of a cubemap need storage of the same size and format, or the texture is
        // incomplete. The null pointer reserves the memory without filling it.
        for (int32_t face = 0; face < CountFaces(description); ++face) {
            glTexImage2D(GetImageTarget(description, CubemapFace{face}), 0, color.name, description.width,
                         description.height, 0, GL_BGRA, type, nullptr);
        }
        // One face is enough to check the framebuffer; Bind attaches the face that is wanted
        // later.
        AttachTexture(GL_COLOR_ATTACHMENT0, description);

        // Depth is added to this by AttachDepthBuffer. For 256 by 256 pixels in ARGB32 this gives
        // 262144 bytes, and a 24-bit depth buffer adds as many again.
        memorySize = CountFaces(description) * CountPixels(description) * color.bytesPerPixel;
        if (description.hasMipMaps && !description.isCubemap)
            memorySize = EstimateMipChainBytes(memorySize);
        return description.depthFormat == DepthBufferFormat::None ? GetStatus() : AttachDepthBuffer(description);
    }

    GLenum AttachDepthBuffer(const RenderTargetDescription& description)
    {
        // The wanted depth comes first and the others follow as substitutes, so the buffer may end
        // up with more or fewer bits than asked for. The wanted format can come up twice, which
        // costs one more failed try.
        for (const StorageFormat depth : {GetDepthBufferFormat(description), kDepth16, kDepth24, kDepth32}) {
            AttachRenderbuffer(GL_DEPTH_ATTACHMENT, depth, description);
            // Just the status "unsupported" means that another format may help. Any other ends the
            // search, be it success or an error that no format would cure, and Create judges which
            // it is.
            if (const GLenum status = GetStatus(); status != GL_FRAMEBUFFER_UNSUPPORTED) {
                memorySize += CountPixels(description) * depth.bytesPerPixel;
                return status;
            }
        }
        return GL_FRAMEBUFFER_UNSUPPORTED;
    }

    GLenum AttachDepthTexture(const RenderTargetDescription& description)
    {
        const GLenum target = GetTextureTarget(GetDimension(description));
        // Sampling the texture then gives the depth in all four channels.
        glTexParameteri(target, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);

        // The first candidate is to have no colour buffer at all. Where fboTryAlternateFormatFirst
        // is set, the search starts with a real one.
        const size_t firstColor = GetGraphicsCaps().fboTryAlternateFormatFirst ? 1 : 0;
        for (const StorageFormat color : std::span(kUnusedColors).subspan(firstColor)) {
            AttachUnusedColor(color, description);
            // Each colour is tried with each depth before the next colour, so the cheapest colour
            // that works wins. That makes up to 12 tries, or 9 without the first colour.
            for (const StorageFormat depth : {kDepth16, kDepth24, kDepth32}) {
                // Defines the texture's storage anew at each try, replacing that of the try
                // before.
                glTexImage2D(target, 0, depth.name, description.width, description.height, 0, GL_DEPTH_COMPONENT,
                             GL_UNSIGNED_BYTE, nullptr);
                AttachTexture(GL_DEPTH_ATTACHMENT, description);
                if (const GLenum status = GetStatus(); status != GL_FRAMEBUFFER_UNSUPPORTED) {
                    memorySize = CountPixels(description) * (color.bytesPerPixel + depth.bytesPerPixel);
                    return status;
                }
            }
        }
        return GL_FRAMEBUFFER_UNSUPPORTED;
    }

    // Without a colour buffer, drawing and reading must be set to GL_NONE, or the framebuffer
    // counts as incomplete for naming an attachment that isn't there. With one, both are set back
    // to it, since an earlier try may have switched them off.
    void AttachUnusedColor(StorageFormat color, const RenderTargetDescription& description)
    {
        const GLenum attachment = color.name != GL_NONE ? GL_COLOR_ATTACHMENT0 : GL_NONE;
        if (attachment != GL_NONE)
            AttachRenderbuffer(attachment, color, description);
        glDrawBuffer(attachment);
        glReadBuffer(attachment);
    }

    void AttachRenderbuffer(GLenum attachment, StorageFormat format, const RenderTargetDescription& description)
    {
        // One renderbuffer is enough, as a target needs it either for depth or for unused colour,
        // never both. Later tries redefine its storage instead of making another.
        if (renderbuffer == 0)
            glGenRenderbuffersEXT(1, &renderbuffer);
        glBindRenderbufferEXT(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorageEXT(GL_RENDERBUFFER, format.name, description.width, description.height);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
    }

    static GLenum GetStatus() { return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER); }

    GLuint name = 0;
    GLuint renderbuffer = 0;
    // Set by the Attach functions once a format is accepted, and handed to the base class by the
    // constructor.
    int64_t memorySize = 0;
};

std::unique_ptr<RenderTextureGL> RenderTextureGL::Create(GfxDevice& device, const RenderTargetDescription& description)
{
    // Made before the texture is attached, because its constructor binds the framebuffer that the
    // attachments go to.
    auto framebuffer = std::make_unique<Framebuffer>();
    BindTexture(device, description);
    const GLenum status = description.colorFormat == RenderTextureFormat::Depth
                              ? framebuffer->AttachDepthTexture(description)
                              : framebuffer->AttachColorTexture(description);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        PrintToConsole("Failed creating FBO [%s]!\n", FramebufferStatusName(status));
        // No object owns the texture yet, so it is deleted here; after success the destructor does
        // that. The framebuffer goes when its pointer leaves scope.
        device.DeleteTexture(description.texture);
        return nullptr;
    }
    std::unique_ptr<RenderTextureGL> target(new RenderTextureGL(device, description, std::move(framebuffer)));
    // Gives the levels below the first their storage, without which a texture with a mipmapped
    // filter is incomplete.
    target->UpdateMipMaps();
    return target;
}

// The base class is initialised before the members, so the memory size is read while the parameter
// still holds the framebuffer.
RenderTextureGL::RenderTextureGL(GfxDevice& device, const RenderTargetDescription& description,
                                 std::unique_ptr<Framebuffer> framebuffer)
    : RenderTarget(description, framebuffer->memorySize), m_Device(device), m_Framebuffer(std::move(framebuffer))
{
}

RenderTextureGL::~RenderTextureGL()
{
    m_Device.DeleteTexture(GetDescription().texture);
}

// Works out the size from the description alone, before anything is created. An ARGB32 cubemap
// with 24-bit depth takes 6 * 4 + 4 = 28 bytes per pixel of a face, so 7340032 bytes at 512 by
// 512. A depth texture counts 2 + 4 = 6 bytes, as if it needed a colour buffer. Other formats give
// 0.
int64_t RenderTextureGL::EstimateSize(const RenderTargetDescription& description)
{
    int64_t bytesPerPixel = 0;
    if (description.colorFormat == RenderTextureFormat::Depth) {
        bytesPerPixel = kDepth16.bytesPerPixel + kByteColor.bytesPerPixel;
    } else if (description.colorFormat == RenderTextureFormat::ARGB32 ||
               description.colorFormat == RenderTextureFormat::ARGBHalf) {
        bytesPerPixel = CountFaces(description) * GetColorFormat(description).bytesPerPixel +
                        GetDepthBufferFormat(description).bytesPerPixel;
    }
    const int64_t size = CountPixels(description) * bytesPerPixel;
    return description.hasMipMaps && GetGraphicsCaps().hasAutoMipMapGeneration ? EstimateMipChainBytes(size) : size;
}

// A null handle goes back to framebuffer 0, the window's own.
void RenderTextureGL::Bind(RenderTextureHandle handle, CubemapFace face)
{
    if (!GetGraphicsCaps().hasFramebufferObject)
        return;
    // The cast relies on every handle passed in having come from Create.
    glBindFramebufferEXT(GL_FRAMEBUFFER, handle ? static_cast<RenderTextureGL*>(handle)->m_Framebuffer->name : 0);
    // A cubemap has one framebuffer for all faces, so the wanted face is attached at each bind.
    // Other textures stay attached from their creation.
    if (handle && handle->GetDescription().isCubemap)
        AttachTexture(GL_COLOR_ATTACHMENT0, handle->GetDescription(), face);
}

void RenderTextureGL::UpdateMipMaps() const
{
    const RenderTargetDescription& description = GetDescription();
    // Rectangle textures, which sizes other than powers of two get, cannot have mip levels.
    if (!description.hasMipMaps || !description.isPowerOfTwo)
        return;
    BindTexture(m_Device, description);
    glGenerateMipmapEXT(GetTextureTarget(GetDimension(description)));
}

// Copies from the framebuffer that is current for reading into level 0, starting at the texture's
// own corner whatever the source's position. The source must fit within the texture, and for a
// cubemap the copy goes to the positive X face.
void RenderTextureGL::Grab(const DeviceRect& source) const
{
    BindTexture(m_Device, GetDescription());
    glCopyTexSubImage2D(GetImageTarget(GetDescription(), CubemapFace::PositiveX), 0, 0, 0, source.x, source.y,
                        source.width, source.height);
}

const char* FramebufferStatusName(GLenum status)
{
    constexpr GLenum kDuplicateAttachment = 0x8CD8; // Only in early revisions of the extension.
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT: return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT: return "INCOMPLETE_MISSING_ATTACHMENT";
    case kDuplicateAttachment: return "INCOMPLETE_DUPLICATE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: return "INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "INCOMPLETE_FORMATS";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT: return "INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT: return "INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT: return "UNSUPPORTED";
    default: return "unknown error";
    }
}

} // namespace Vorna
