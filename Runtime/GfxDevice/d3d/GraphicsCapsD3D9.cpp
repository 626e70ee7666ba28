/*
 * Fills the global GraphicsCaps in stages and corrects them at the end. Identity, pipeline,
 * texturing and format support come from the adapter, its capabilities and format queries; then
 * the vendor's rules and the video memory rules take features away or lower limits, and the shader
 * level is worked out from what remains. The order matters, because later stages read what earlier
 * ones set: FillRenderTextures, for one, needs the cubemap and non-power-of-two flags from
 * FillTexturing.
 */
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/RenderTextureD3D9.h"
#include "Runtime/GfxDevice/d3d/TextureFormatsD3D9.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

using D3D9::ShaderVersion;

// Stands in for the measured amount on the reference device. At 128 it passes
// ApplyVideoMemoryRules without a change.
constexpr int32_t kReferenceVideoMemoryMB = 128;
// Direct3D 9 vertices carry at most eight sets of texture coordinates, however many texture units
// there are.
constexpr int32_t kMostTexCoords = 8;

// What a vendor's rules may look at. `device` refers to the context's own capabilities and can be
// written to.
struct Adapter {
    D3D9::Caps& device;
    uint64_t driverVersion;
};

// Packs four 16-bit parts with the most significant first, so that versions compare as plain
// integers: 6.14.10.9147 is less than 6.14.11.0. Each part must stay below 65536 or it spills into
// the one before.
constexpr uint64_t DriverVersion(uint64_t a, uint64_t b, uint64_t c, uint64_t d)
{
    return a << 48 | b << 32 | c << 16 | d;
}

// FillRenderTextures derived both flags from the ARGB32 entry, so the entry is cleared with them.
void DisableRenderTextures(GraphicsCaps& caps)
{
    caps.supportsRenderTextureFormat[ToUnderlying(RenderTextureFormat::ARGB32)] = false;
    caps.hasRenderToRectTexture = caps.hasRenderToTexture = false;
}

void ApplyAtiRules(const Adapter& adapter, GraphicsCaps& caps)
{
    const D3D9::Caps& device = adapter.device;
    // Cards below pixel shader 3.0 are set apart first; the others are told apart by their vertex
    // shader 3.0 slots. A 3.0 card with 512 slots gets the PixelShader3 bias, one with 32768 the
    // latest.
    if (device.pixelShaderVersion < ShaderVersion(3, 0))
        caps.rgbaDecodeBias = GraphicsCaps::kAtiRgbaDecodeBiasBeforePixelShader3;
    else if (device.maxVertexShader30InstructionSlots > 32767)
        caps.rgbaDecodeBias = GraphicsCaps::kAtiRgbaDecodeBiasLatest;
    else
        caps.rgbaDecodeBias = GraphicsCaps::kAtiRgbaDecodeBiasPixelShader3;
    caps.limitedTextureTransforms = device.maxSimultaneousTextures <= 3 && device.hardwareTransformAndLight;
}

void ApplyNvidiaRules(const Adapter& adapter, GraphicsCaps& caps)
{
    D3D9::Caps& device = adapter.device;
    caps.rgbaDecodeBias = GraphicsCaps::kNvidiaRgbaDecodeBias;
    // The write goes through the reference into the context's capabilities, so it outlasts this
    // function.
    if (!caps.hasPixelShader1x)
        device.vertexShaderVersion = 0; // Which brings mixed vertex processing.
    caps.twoUnitTnLWorkaround = device.maxSimultaneousTextures == 2 && device.hardwareTransformAndLight;
    if (device.pixelShaderVersion >= ShaderVersion(3, 0))
        return;

    PrintToConsole("D3D: disabling render to cubemap on pre-GeForce6\n");
    caps.noRenderToCubemap = true;
    // The bound is inclusive: 6.14.10.9147 still loses antialiasing, 6.14.10.9148 keeps it.
    if (adapter.driverVersion <= DriverVersion(6, 14, 10, 9147)) {
        PrintToConsole("D3D: disabling fullscreen AA (buggy pre-GeForce6 driver)\n");
        caps.noFullscreenAntiAliasing = true;
    }
}

void ApplyS3Rules(const Adapter&, GraphicsCaps& caps)
{
    if (caps.maxTexUnits <= 2) {
        PrintToConsole("D3D: disable render textures on old S3 card\n");
        DisableRenderTextures(caps);
    }
}

void ApplySisRules(const Adapter&, GraphicsCaps& caps)
{
    // The shader level is worked out after this, so such a card gets kShaderLevelVertexPrograms at
    // best.
    if (std::exchange(caps.hasFragmentPrograms, false))
        PrintToConsole("D3D: disabling ps2.0 due to SiS bugs\n");
}

void ApplyIntelRules(const Adapter& adapter, GraphicsCaps& caps)
{
    // Leaving here also skips the driver check, so the limit of 512 applies only to cards that
    // were just lowered to 1024.
    if (caps.hasFragmentPrograms || caps.maxTextureSize <= 1024)
        return;
    PrintToConsole("D3D: forcing max. texture size of 1024 on old Intel cards\n");
    caps.maxTextureSize = caps.maxRenderTextureSize = 1024;
    if (adapter.driverVersion < DriverVersion(6, 14, 10, 3751)) {
        PrintToConsole("D3D: forcing max. render texture size of 512 on buggy Intel driver\n");
        caps.maxRenderTextureSize = 512;
    }
}

// A vendor without `applyRules` only lends its name to the vendor string, and the capabilities
// stay as reported.
struct Vendor {
    uint32_t id;
    const char* name;
    void (*applyRules)(const Adapter&, GraphicsCaps&) = nullptr;
};

constexpr Vendor kVendors[] = {
    {0x0000, "REFERENCE"},
    {0x3D3D, "3dLabs"},
    {0x102B, "Matrox"},
    {0x5333, "S3", ApplyS3Rules},
    {0x1039, "SIS", ApplySisRules},
    {0x18CA, "XGI"},
    {0x8086, "Intel", ApplyIntelRules},
    {0x1002, "ATI", ApplyAtiRules},
    {0x10DE, "NVIDIA", ApplyNvidiaRules},
    {0x1023, "Trident"},
    {0x104A, "Imagination Technologies"},
    {0x1106, "VIA/S3"},
    {0x121A, "3dfx"},
    {0x1AB8, "Parallels"},
    {0x15AD, "VMWare"},
};

const Vendor* FindVendor(uint32_t id)
{
    const Vendor* found = std::ranges::find(kVendors, id, &Vendor::id);
    return found != std::end(kVendors) ? found : nullptr;
}

void FillIdentity(const D3D9::AdapterIdentifier& adapter, bool isReference, int32_t videoMemoryMB, GraphicsCaps& caps)
{
    const Vendor* vendor = FindVendor(adapter.vendorId);
    // Undoes the packing of DriverVersion: index 0 shifts by 48 and index 3 by 0, and the cast
    // drops the parts above.
    const auto number = [&](int index) { return static_cast<uint16_t>(adapter.driverVersion >> (48 - 16 * index)); };

    caps.rendererString = (isReference ? "REF on " : "") + adapter.description;
    caps.vendorString = vendor ? vendor->name : FormatString("Unknown (ID=%x)", adapter.vendorId);
    caps.versionString =
        FormatString("%s %i.%i.%i.%i", adapter.driver.c_str(), number(0), number(1), number(2), number(3));
    caps.driverString = caps.versionString;
    caps.fullVersionString = "Direct3D 9.0c [" + caps.versionString + "]";
    caps.videoMemoryMB = static_cast<float>(isReference ? kReferenceVideoMemoryMB : videoMemoryMB);
    // Printed before any correction, so the amount shown is the one reported, even if
    // ApplyVideoMemoryRules raises it later.
    caps.PrintIdentity("Direct3D");
    caps.PrintVideoMemory();
}

void FillPipeline(const D3D9::Caps& device, GraphicsCaps& caps)
{
    caps.needsToSwizzleVertexColors = true;
    // This full number stays when vertices are processed in software; hardware processing brings
    // in the card's own limit.
    caps.maxLights = kMaxVertexLights;
    if (device.hardwareTransformAndLight)
        caps.maxLights = std::min<uint32_t>(device.maxActiveLights, kMaxVertexLights);

    // Set without asking the card, since Direct3D 9 can run vertex shaders in software.
    caps.hasVertexPrograms = true;
    caps.hasFragmentPrograms = device.pixelShaderVersion >= ShaderVersion(2, 0);
    caps.hasPixelShader1x = device.pixelShaderVersion >= ShaderVersion(1, 1);
    caps.useVertexShaderPipeline = device.vertexShaderVersion >= ShaderVersion(2, 0);
    // The fixed-function path and a shader need not agree in depth.
    caps.passOffsetFactor = caps.passOffsetUnits = caps.useVertexShaderPipeline ? 0 : -1;

    // Source and destination factors are reported separately, and a mode counts only if the card
    // takes both.
    const auto allows = [&](D3D9::Blend source, D3D9::Blend destination) {
        return (device.srcBlendFactors & BlendBit(source)) && (device.destBlendFactors & BlendBit(destination));
    };
    caps.hasBlendColor = allows(D3D9::Blend::BlendFactor, D3D9::Blend::BlendFactor);
    caps.hasBlendSquare = allows(D3D9::Blend::SrcColor, D3D9::Blend::DestColor);
    caps.hasMultiSample = true;
    caps.hasAdvancedCombining = caps.hasFragmentPrograms || device.maxSimultaneousTextures > 2;
    caps.rgbaDecodeBias = GraphicsCaps::kDefaultRgbaDecodeBias;
}

void FillTexturing(const D3D9::Caps& device, GraphicsCaps& caps)
{
    // One figure serves both directions, so the smaller wins: 4096 by 2048 gives 2048.
    caps.maxTextureSize = std::min(device.maxTextureWidth, device.maxTextureHeight);
    caps.maxRenderTextureSize = caps.maxCubeMapSize = caps.maxTextureSize;
    // The lower bound leaves one unit even if the card reports 0; the upper one is what the engine
    // can handle.
    caps.maxTexUnits = std::clamp<uint32_t>(device.maxSimultaneousTextures, 1, kMaxTextureUnits);
    caps.maxTexImageUnits = caps.maxTexUnits;
    caps.maxTexCoords = std::min(caps.maxTexUnits, kMostTexCoords);
    caps.hasMultiTexture = caps.maxTexUnits > 1;

    caps.has3DTextures = device.volumeMaps;
    caps.hasCubeMaps = device.cubeMaps;
    caps.hasProjectedTextures = device.projectedTextures;
    // Conditional support is enough, so a card that reports both restrictions still gets the flag.
    caps.hasNonPowerOfTwoTextures = !device.powerOfTwoOnly || device.nonPowerOfTwoConditional;
    caps.hasAnisoFilter = device.anisotropy;
    caps.maxAnisoLevel = device.anisotropy ? device.maxAnisotropy : 1;
    caps.hasMipLevelBias = device.mipMapLodBias;
    caps.hasClampToEdge = device.addressClamp;
    caps.hasBorderColor = device.addressBorder;
    caps.hasAutoMipMapGeneration = device.autoGenMipMaps;
}

void FillTextureFormats(const D3D9Context& context, GraphicsCaps& caps)
{
    for (size_t index = 0; index < caps.supportsTextureFormat.size(); ++index) {
        const D3D9::Format format = GetD3D9Equivalent(static_cast<TextureFormat>(index));
        // A format without a Direct3D equivalent counts as unsupported, and the context is not
        // asked.
        caps.supportsTextureFormat[index] = format != D3D9::Format::Unknown && context.SupportsTexture(format);
    }

    using enum TextureFormat;
    const auto supports = [&](TextureFormat format) { return caps.supportsTextureFormat[ToUnderlying(format)]; };
    // ARGB32 is preferred, then ARGB4444; RGB565 is the last resort and is taken without a test.
    caps.fallbackTextureFormat = supports(ARGB32) ? ARGB32 : supports(ARGB4444) ? ARGB4444 : RGB565;
    caps.hasS3TC = supports(DXT1) && supports(DXT3) && supports(DXT5);
    caps.hasA8Texture = context.SupportsTexture(D3D9::Format::A8);
    caps.hasL8Texture = context.SupportsTexture(D3D9::Format::L8);
    caps.hasA8L8Texture = context.SupportsTexture(D3D9::Format::A8L8);
    caps.hasL16Texture = context.SupportsTexture(D3D9::Format::L16);
}

void FillRenderTextures(const D3D9Context& context, GraphicsCaps& caps)
{
    for (int32_t index = 0; index < kRenderTextureFormatCount; ++index) {
        const D3D9::Format format = GetD3D9Equivalent(static_cast<RenderTextureFormat>(index));
        caps.supportsRenderTextureFormat[index] = context.SupportsTexture(format, D3D9::Usage::RenderTarget);
    }
    // ARGB32 decides for render textures as a whole: without it the three flags stay off, whatever
    // other formats the card can render to.
    caps.hasRenderToTexture = caps.supportsRenderTextureFormat[ToUnderlying(RenderTextureFormat::ARGB32)];
    caps.hasRenderToRectTexture = caps.hasRenderToTexture && caps.hasNonPowerOfTwoTextures;
    caps.hasRenderToCubemap = caps.hasRenderToTexture && caps.hasCubeMaps;
}

void ApplyVideoMemoryRules(GraphicsCaps& caps)
{
    // A figure below the floor is raised to it. A card without fragment programs that reports 4 MB
    // counts as 8 MB and then falls under the 16 MB rules below.
    const float least = caps.hasFragmentPrograms ? 32 : 8;
    if (caps.videoMemoryMB < least) {
        PrintToConsole("D3D: VRAM amount suspiciously low (less than %s)\n",
                       caps.hasFragmentPrograms ? "32MB for PS2.0 card" : "8MB");
        caps.videoMemoryMB = least;
    }
    if (caps.hasFragmentPrograms || caps.videoMemoryMB > 32)
        return;

    caps.maxTextureSize = std::min(caps.maxTextureSize, 1024);
    if (caps.videoMemoryMB <= 16) {
        PrintToConsole("D3D: forcing max. texture size of 1024, turning off render textures (16MB card)\n");
        DisableRenderTextures(caps);
        caps.hasMultiSample = false;
    } else {
        // Reached above 16 and up to 32 MB. Render textures stay available here, only smaller.
        PrintToConsole("D3D: forcing max. texture size of 1024 and RT size of 512 (32MB card)\n");
        caps.maxRenderTextureSize = 512;
    }
}

// Each step asks for more than the one before, and the first lack ends the climb, so a level
// implies those below it. A card with four units, cubemaps, dot3, 3D and projected textures and
// pixel shader 1.4 ends at kShaderLevelVertexPrograms.
int32_t GetShaderLevel(const D3D9::Caps& device, const GraphicsCaps& caps)
{
    if (!caps.hasMultiTexture)
        return kShaderLevelOneTextureUnit;
    if (!caps.hasCubeMaps || !(device.textureOps & TextureOpBit(D3D9::TextureOp::DotProduct3)))
        return kShaderLevelMultiTexture;
    if (caps.maxTexUnits <= 3 || !caps.has3DTextures || !caps.hasProjectedTextures || !caps.hasPixelShader1x)
        return kShaderLevelCubeMapsAndDot3;
    if (!caps.hasFragmentPrograms)
        return kShaderLevelVertexPrograms;
    // Reached only while hasFragmentPrograms is set, so a vendor rule that cleared it outweighs
    // the reported shader version.
    return device.pixelShaderVersion >= ShaderVersion(3, 0) ? kShaderLevelFragmentPrograms3
                                                            : kShaderLevelFragmentPrograms2;
}

} // namespace

void FillGraphicsCapsD3D9(D3D9Context& context, int32_t videoMemoryMB)
{
    // Starts from defaults, so nothing from an earlier device remains, and the reference lets the
    // helpers write straight into the global capabilities.
    GraphicsCaps& caps = GetGraphicsCaps() = {};
    D3D9::Caps& device = context.GetCaps();
    const D3D9::AdapterIdentifier adapter = context.GetD3D9().GetAdapterIdentifier(kDefaultAdapter).value;

    FillIdentity(adapter, context.GetDeviceType() == D3D9::DeviceType::Reference, videoMemoryMB, caps);
    FillPipeline(device, caps);
    FillTexturing(device, caps);
    FillTextureFormats(context, caps);
    FillRenderTextures(context, caps);

    // Comes before the memory rules, which read hasFragmentPrograms, a flag that a vendor rule may
    // have cleared.
    if (const Vendor* vendor = FindVendor(adapter.vendorId); vendor && vendor->applyRules)
        vendor->applyRules({device, adapter.driverVersion}, caps);
    ApplyVideoMemoryRules(caps);
    // The rules may lower maxTextureSize alone, and the other limits must not exceed it. On a 24
    // MB card with 2048 textures and no fragment programs, the cubemap limit is still 2048 here
    // and drops to 1024.
    caps.maxRenderTextureSize = std::min(caps.maxRenderTextureSize, caps.maxTextureSize);
    caps.maxCubeMapSize = std::min(caps.maxCubeMapSize, caps.maxTextureSize);
    caps.shaderLevel = GetShaderLevel(device, caps);
}

} // namespace Vorna
