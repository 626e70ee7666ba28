/*
 * Tells what the adapter can do and creates devices on it. There is a single adapter, number 0;
 * for others the answer is InvalidCall, false or an empty list. Formats are looked up with
 * FindPixelFormat, while size limits and sample counts come from the driver and need a current
 * context. CreateDevice hands a device out only once its first reset has succeeded.
 */
#include "Platform/Direct3D9/OverOpenGL/GLDirect3D.h"

#include "Platform/Direct3D9/OverOpenGL/GLDevice.h"

#include <algorithm>

namespace Vorna::D3D9 {
namespace {

// All of them are required. The device needs clip control for its upper left origin, for instance,
// and direct state access for its calls on named objects.
constexpr const char* kExtensions[] = {"GL_ARB_clip_control",
                                       "GL_ARB_direct_state_access",
                                       "GL_ARB_get_texture_sub_image",
                                       "GL_ARB_invalidate_subdata",
                                       "GL_ARB_sampler_objects",
                                       "GL_ARB_texture_storage_multisample",
                                       "GL_ARB_vertex_attrib_binding",
                                       "GL_ARB_texture_mirror_clamp_to_edge",
                                       "GL_EXT_texture_filter_anisotropic"};

/// No card's: the quirks that are known of cards' own drivers are not this library's.
constexpr uint32_t kReferenceVendor = 0;
// Direct3D splits a driver's version into four parts of 16 bits, the highest first, so this one
// reads 1.0.0.0.
constexpr uint64_t kDriverVersion = uint64_t(1) << 48;
// Fills a mask of capabilities, so that whichever bit a caller tests is set.
constexpr uint32_t kEveryBit = ~0u;

uint32_t GetInteger(GLenum name)
{
    // OpenGL writes nothing when it does not know the name, and the answer is then 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

bool GLDirect3D::CanRunOn(Host& host)
{
    // Extensions can be asked for only with a current context, so the order of the two conditions
    // matters.
    return host.MakeContextCurrent(nullptr, false) && std::ranges::all_of(kExtensions, epoxy_has_gl_extension);
}

Outcome<AdapterIdentifier> GLDirect3D::GetAdapterIdentifier(uint32_t adapter)
{
    if (adapter != 0)
        return Result::InvalidCall;
    return AdapterIdentifier{kLibraryName, reinterpret_cast<const char*>(glGetString(GL_RENDERER)), kDriverVersion,
                             kReferenceVendor};
}

Outcome<DisplayMode> GLDirect3D::GetAdapterDisplayMode(uint32_t adapter)
{
    if (adapter != 0)
        return Result::InvalidCall;
    return m_Host.GetDisplayMode();
}

std::vector<DisplayMode> GLDirect3D::EnumAdapterModes(uint32_t adapter, Format format)
{
    std::vector<DisplayMode> modes = m_Host.ListDisplayModes();
    // For another adapter this removes every mode, which gives the empty list.
    std::erase_if(modes, [&](const DisplayMode& mode) { return adapter != 0 || mode.format != format; });
    return modes;
}

Outcome<Caps> GLDirect3D::GetDeviceCaps(uint32_t adapter, DeviceType)
{
    if (adapter != 0)
        return Result::InvalidCall;
    // The texture sizes and the anisotropy are the driver's own limits; the rest is stated
    // outright. A field that is not named here keeps its default, so a new capability has to be
    // added to be reported.
    return Caps{.hardwareTransformAndLight = true,
                .sphereMapGeneration = true,
                .maxActiveLights = kMaxLights,
                .vertexShaderVersion = ShaderVersion(3, 0),
                .pixelShaderVersion = ShaderVersion(3, 0),
                .maxVertexShader30InstructionSlots = 32768,
                .maxTextureWidth = GetInteger(GL_MAX_TEXTURE_SIZE),
                .maxTextureHeight = GetInteger(GL_MAX_TEXTURE_SIZE),
                .maxSimultaneousTextures = kMaxStages,
                .textureOps = kEveryBit,
                .cubeMaps = true,
                .volumeMaps = true,
                .mipMaps = true,
                .mipCubeMaps = true,
                .mipVolumeMaps = true,
                .autoGenMipMaps = true,
                .projectedTextures = true,
                .addressClamp = true,
                .addressBorder = true,
                .anisotropy = true,
                .magnifyAnisotropic = true,
                .maxAnisotropy = GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT),
                .mipMapLodBias = true,
                .srcBlendFactors = kEveryBit,
                .destBlendFactors = kEveryBit,
                .depthBias = true,
                .slopeScaleDepthBias = true,
                .scissorTest = true,
                .presentIntervalImmediate = true,
                .presentIntervalOne = true};
}

bool GLDirect3D::CheckDeviceType(uint32_t adapter, DeviceType, Format, Format backBufferFormat, bool)
{
    // The unnamed parameters make no difference, because the back buffer is a surface of its own
    // that is copied to the window.
    return adapter == 0 && FindPixelFormat(backBufferFormat, Usage::RenderTarget);
}

bool GLDirect3D::CheckDeviceFormat(uint32_t adapter, DeviceType, Format, Usage usage, ResourceType resource,
                                   Format format)
{
    const PixelFormat* found = FindPixelFormat(format, usage);
    if (adapter != 0 || !found)
        return false;
    // Depth formats are offered for surfaces only, not for textures.
    if (found->IsDepth())
        return resource == ResourceType::Surface;
    // Compressed formats serve for everything except volume textures.
    return !found->IsCompressed() || resource != ResourceType::VolumeTexture;
}

bool GLDirect3D::CheckDepthStencilMatch(uint32_t adapter, DeviceType, Format, Format targetFormat, Format depthFormat)
{
    return adapter == 0 && FindPixelFormat(targetFormat, Usage::RenderTarget) &&
           FindPixelFormat(depthFormat, Usage::DepthStencil);
}

bool GLDirect3D::CheckDeviceMultiSampleType(uint32_t adapter, DeviceType, Format format, bool, uint32_t multiSampleType)
{
    const PixelFormat* found = FindPixelFormat(format);
    // Sample counts are compared as plain numbers below, so the type that does not name a count is
    // turned down first.
    if (adapter != 0 || !found || multiSampleType == kMultiSampleNonMaskable)
        return false;

    // What the driver leaves unwritten stands for no samples, which is always on offer.
    std::array<GLint, 32> counts{};
    // One entry fewer is offered than there are, so the last stays 0 however many the driver
    // fills, and a type of 0 is always found. If it writes 8, 4 and 2, then 4 is accepted and 3 is
    // not.
    glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, found->internalFormat, GL_SAMPLES, counts.size() - 1,
                          counts.data());
    return std::ranges::count(counts, GLint(multiSampleType)) > 0;
}

Outcome<std::unique_ptr<Device>> GLDirect3D::CreateDevice(uint32_t adapter, DeviceType, CreateFlags,
                                                          const PresentParameters& parameters)
{
    if (adapter != 0)
        return Result::InvalidCall;
    // The device creates OpenGL names while it is being constructed, so a context has to be
    // current already. Reset asks for the one with the window later.
    if (!m_Host.MakeContextCurrent(nullptr, false))
        return Result::NotAvailable;

    std::unique_ptr<Device> device = MakeDevice(m_Host);
    // On failure the device is destroyed on return, and its destructor lets go of the window.
    if (const Result result = device->Reset(parameters); Failed(result))
        return result;
    return device;
}

std::unique_ptr<Device> GLDirect3D::MakeDevice(Host& host)
{
    return std::make_unique<GLDevice>(host);
}

AssembledShader GLDirect3D::AssembleShader(std::string_view text)
{
    return Assemble(text);
}

} // namespace Vorna::D3D9
