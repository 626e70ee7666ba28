#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/Flags.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The values and records that cross the Direct3D 9 interface. Rows of images and rectangles count from the top.

namespace Vorna {
class DesktopWindow;
}

namespace Vorna::D3D9 {

enum class Result : uint32_t {
    Ok,
    OkNoAutoGen,
    WasStillDrawing, ///< This and all that follow are failures.
    WrongTextureFormat,
    UnsupportedColorOperation,
    UnsupportedColorArgument,
    UnsupportedAlphaOperation,
    UnsupportedAlphaArgument,
    TooManyOperations,
    ConflictingTextureFilter,
    UnsupportedFactorValue,
    ConflictingRenderState,
    UnsupportedTextureFilter,
    ConflictingTexturePalette,
    DriverInternalError,
    NotFound,
    MoreData,
    DeviceLost,
    DeviceNotReset,
    NotAvailable,
    OutOfVideoMemory,
    InvalidDevice,
    InvalidCall,
    DriverInvalidCall,
    Fail,
    InvalidArgument,
    OutOfMemory,
};

constexpr bool Failed(Result result)
{
    return result >= Result::WasStillDrawing;
}

constexpr uint32_t FourCC(const char (&code)[5])
{
    return uint32_t(code[0]) | uint32_t(code[1]) << 8 | uint32_t(code[2]) << 16 | uint32_t(code[3]) << 24;
}

/// A name lists the channels of a little-endian pixel from its highest bit down. The numbers show in the log.
enum class Format : uint32_t {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    A8 = 28,
    A8R3G3B2 = 29,
    X4R4G4B4 = 30,
    A2B10G10R10 = 31,
    A8B8G8R8 = 32,
    A2R10G10B10 = 35,
    L8 = 50,
    A8L8 = 51,
    D16Lockable = 70,
    D32 = 71,
    D15S1 = 73,
    D24S8 = 75,
    D24X8 = 77,
    D24X4S4 = 79,
    D16 = 80,
    L16 = 81,
    R16F = 111,
    A16B16G16R16F = 113,
    R32F = 114,
    A32B32G32R32F = 116,
    DXT1 = FourCC("DXT1"),
    DXT3 = FourCC("DXT3"),
    DXT5 = FourCC("DXT5"),
    DF16 = FourCC("DF16"),
};

/// Alpha, red, green and blue from the high byte down.
using PackedColor = uint32_t;

enum class DeviceType : uint32_t { Hardware = 1, Reference = 2 };
enum class ResourceType : uint32_t { Surface, Texture, CubeTexture, VolumeTexture };
/// What lies in the default pool must be released before a reset.
enum class Pool : uint32_t { Default, Managed };

enum class Usage : uint32_t {
    None = 0,
    RenderTarget = 1,
    DepthStencil = 2,
    Dynamic = 4,
    WriteOnly = 8,
    AutoGenMipMap = 16
};
enum class LockMode : uint32_t { Plain, Discard, NoOverwrite };
enum class ClearFlags : uint32_t { None = 0, Target = 1, ZBuffer = 2 };
enum class PrimitiveType : uint32_t { LineList, TriangleList, TriangleStrip };

enum class CreateFlags : uint32_t {
    PreserveFloatingPoint = 0x2,
    SoftwareVertexProcessing = 0x20,
    HardwareVertexProcessing = 0x40,
    MixedVertexProcessing = 0x80,
};

enum class PresentInterval : uint32_t { Default = 0, One = 1, Immediate = 0x80000000 };
enum class SwapEffect : uint32_t { Discard = 1 };

/// A multisample type is a count of samples, but for these two.
inline constexpr uint32_t kMultiSampleNone = 0;
inline constexpr uint32_t kMultiSampleNonMaskable = 1;

enum class RenderState : uint32_t {
    ZFunc,
    ZWriteEnable,
    CullMode,
    AlphaTestEnable,
    AlphaFunc,
    AlphaRef, ///< 0 to 255.
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    BlendFactor,
    ColorWriteEnable,
    SlopeScaleDepthBias, ///< A float, as is the next.
    DepthBias,
    ScissorTestEnable,
    FogEnable, ///< From here on, the states of shading rather than of rasterising.
    FogTableMode,
    FogStart, ///< A float, as are the next two.
    FogEnd,
    FogDensity,
    FogColor,
    TextureFactor,
    Lighting,
    SpecularEnable,
    LocalViewer,
    NormalizeNormals,
    Ambient,
    ColorVertex,
    AmbientMaterialSource,
    DiffuseMaterialSource,
    SpecularMaterialSource,
    EmissiveMaterialSource,
    Count,
};

enum class Compare : uint32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
/// The winding, as seen on the target, of the triangles that are dropped.
enum class Cull : uint32_t { None, Clockwise, CounterClockwise };
enum class FogMode : uint32_t { None, Linear, Exp, Exp2 };
enum class MaterialSource : uint32_t { Material, Color1 };
enum class ColorWrite : uint32_t { None = 0, Red = 1, Green = 2, Blue = 4, Alpha = 8, All = 15 };

enum class Blend : uint32_t {
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    SrcAlphaSat,
    BlendFactor,
    InvBlendFactor,
};

enum class SamplerState : uint32_t {
    AddressU,
    AddressV,
    AddressW,
    BorderColor,
    MinFilter,
    MagFilter,
    MipFilter,
    MaxAnisotropy,
    MipMapLodBias, ///< A float.
    Count,
};

enum class TextureAddress : uint32_t { Wrap, Clamp, Border, MirrorOnce };
enum class TextureFilter : uint32_t { None, Point, Linear, Anisotropic };

enum class StageState : uint32_t {
    ColorOp,
    ColorArg1,
    ColorArg2,
    ColorArg0,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    AlphaArg0,
    TexCoordIndex, ///< The index of a vertex's coordinates, or a `TexCoordSource`.
    TextureTransformFlags,
    Count,
};

enum class TextureOp : uint32_t {
    Disable,
    SelectArg1,
    Modulate,
    Modulate2X,
    Modulate4X,
    Add,
    AddSigned,
    AddSigned2X,
    Subtract,
    DotProduct3, ///< As a colour operation it fills alpha too.
    Lerp,        ///< Argument 1 where argument 0 is one, argument 2 where it is zero.
    MultiplyAdd, ///< Argument 1 + argument 2 * argument 0.
};

/// One source, with any of the modifiers.
enum class TextureArg : uint32_t {
    Diffuse = 0,
    Current = 1,
    Texture = 2,
    Factor = 3,
    SourceMask = 3,
    Complement = 4,
    AlphaReplicate = 8,
};

/// Camera space looks along +z.
enum class TexCoordSource : uint32_t { CameraSpaceNormal = 8, CameraSpacePosition, CameraSpaceReflection, SphereMap };

/// How many coordinates the stage's transform puts out. Two coordinates go in as (u, v, 1, 0), three as (u, v, w, 1).
enum class TextureTransform : uint32_t {
    Disable = 0,
    Count2 = 2,
    Count3 = 3,
    Count4 = 4,
    CountMask = 7,
    Projected = 8
};

enum class TransformState : uint32_t { World, View, Projection, Texture0, Count = Texture0 + 8 };

constexpr TransformState TextureTransformState(uint32_t stage)
{
    return TransformState(ToUnderlying(TransformState::Texture0) + stage);
}

enum class ElementType : uint8_t { Float2, Float3, Float4, Color };
enum class ElementUsage : uint8_t { Position, Normal, Color, Tangent, TexCoord };

struct VertexElement {
    uint16_t offset;
    ElementType type;
    ElementUsage usage;
    uint8_t usageIndex = 0;
};

enum class LightType : uint32_t { Point, Spot, Directional };

/// In world space. The direction is the one that the light travels in; the angles are full cones, in radians.
struct Light {
    LightType type = LightType::Directional;
    ColorRGBA diffuse{1, 1, 1, 0};
    ColorRGBA specular{0, 0, 0, 0};
    ColorRGBA ambient{0, 0, 0, 0};
    Vector3f position{0, 0, 0};
    Vector3f direction{0, 0, 1};
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;
    float phi = 0;
};

struct Material {
    ColorRGBA diffuse{0, 0, 0, 0};
    ColorRGBA ambient{0, 0, 0, 0};
    ColorRGBA specular{0, 0, 0, 0};
    ColorRGBA emissive{0, 0, 0, 0};
    float power = 0;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const Rect&) const = default;
};

struct Viewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float minZ = 0;
    float maxZ = 1;
};

/// Memory that is the caller's until the unlock. For compressed formats a row is a row of blocks.
struct LockedImage {
    std::byte* bits = nullptr;
    size_t rowPitch = 0;
    size_t slicePitch = 0;
};

struct SurfaceDescription {
    uint32_t width = 0;
    uint32_t height = 0;
    Format format = Format::Unknown;
    uint32_t multiSampleType = kMultiSampleNone;
};

struct TextureDescription {
    ResourceType type = ResourceType::Texture;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t levels = 1; ///< One with `AutoGenMipMap`: the device makes the rest.
    Usage usage = Usage::None;
    Format format = Format::Unknown;
    Pool pool = Pool::Managed;

    bool operator==(const TextureDescription&) const = default;
};

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    Format format = Format::Unknown;
};

struct PresentParameters {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    uint32_t backBufferCount = 0;
    uint32_t multiSampleType = kMultiSampleNone;
    uint32_t multiSampleQuality = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    /// Made for OpenGL without samples. Its owner places it, also in full screen.
    DesktopWindow* window = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    PresentInterval presentationInterval = PresentInterval::Default;
};

struct AdapterIdentifier {
    std::string driver;
    std::string description;
    uint64_t driverVersion = 0; ///< Four numbers of 16 bits, the first at the top.
    uint32_t vendorId = 0;
};

constexpr uint32_t ShaderVersion(uint32_t major, uint32_t minor)
{
    return major << 8 | minor;
}

constexpr uint32_t TextureOpBit(TextureOp op)
{
    return 1u << ToUnderlying(op);
}

constexpr uint32_t BlendBit(Blend factor)
{
    return 1u << ToUnderlying(factor);
}

struct Caps {
    bool hardwareTransformAndLight = false;
    bool sphereMapGeneration = false;
    uint32_t maxActiveLights = 0;
    uint32_t vertexShaderVersion = 0;
    uint32_t pixelShaderVersion = 0;
    uint32_t maxVertexShader30InstructionSlots = 0;

    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t textureOps = 0; ///< Of `TextureOpBit`.
    bool cubeMaps = false;
    bool volumeMaps = false;
    bool mipMaps = false;
    bool mipCubeMaps = false;
    bool mipVolumeMaps = false;
    bool autoGenMipMaps = false;
    bool projectedTextures = false;
    bool powerOfTwoOnly = false;
    bool nonPowerOfTwoConditional = false;

    bool addressClamp = false;
    bool addressBorder = false;
    bool anisotropy = false;
    bool magnifyAnisotropic = false;
    uint32_t maxAnisotropy = 0;
    bool mipMapLodBias = false;

    uint32_t srcBlendFactors = 0; ///< Of `BlendBit`, as is the next.
    uint32_t destBlendFactors = 0;
    bool depthBias = false;
    bool slopeScaleDepthBias = false;
    bool scissorTest = false;
    bool presentIntervalImmediate = false;
    bool presentIntervalOne = false;
};

} // namespace Vorna::D3D9

namespace Vorna {

template <> inline constexpr bool kIsFlagEnum<D3D9::Usage> = true;
template <> inline constexpr bool kIsFlagEnum<D3D9::ClearFlags> = true;
template <> inline constexpr bool kIsFlagEnum<D3D9::CreateFlags> = true;
template <> inline constexpr bool kIsFlagEnum<D3D9::ColorWrite> = true;
template <> inline constexpr bool kIsFlagEnum<D3D9::TextureArg> = true;
template <> inline constexpr bool kIsFlagEnum<D3D9::TextureTransform> = true;

} // namespace Vorna
