#pragma once

#include "Runtime/Utilities/Flags.h"

#include <cstdint>

// The vocabulary of the graphics device. Game data and scripts hold these numbers, so they never change.

namespace Vorna {

inline constexpr int32_t kMaxTextureUnits = 16;
inline constexpr int32_t kMaxVertexLights = 8;

enum class RendererKind : int32_t { OpenGL = 0, Direct3D9 = 1, Null = 2 };

enum class CompareFunction : int32_t {
    Disabled = 0, ///< No test at all.
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};

enum class DepthWriteMode : int32_t {
    Off = 0,
    On = 1,
    Override = 2, ///< Whatever GfxDevice::SetDepthWriteOverride last said; at first, on.
};

enum class BlendFactor : int32_t {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
    ConstantColor = 11,
    OneMinusConstantColor = 12,
    ConstantAlpha = 13,
    OneMinusConstantAlpha = 14,
    SrcOverride = 15, ///< The source factor of GfxDevice::SetBlendOverride; at first, one.
    DstOverride = 16, ///< Its destination factor; at first, zero.
};

enum class CullMode : int32_t { Off = 0, Front = 1, Back = 2 };

enum class NormalizationMode : int32_t { None = 0, Rescale = 1, Normalize = 2 };

/// Which colour of the material the vertex colour replaces.
enum class ColorMaterialMode : int32_t {
    Off = 0,
    Ambient = 1,
    Diffuse = 2,
    Specular = 3,
    Emission = 4,
    AmbientAndDiffuse = 5,
};

enum class FogMode : int32_t { Off = 0, Linear = 1, Exp = 2, Exp2 = 3 };

enum class LightType : int32_t { Spot = 0, Directional = 1, Point = 2 };

enum class ColorWriteMask : uint32_t { None = 0, Alpha = 1, Blue = 2, Green = 4, Red = 8, RGB = 14, All = 15 };
template <> inline constexpr bool kIsFlagEnum<ColorWriteMask> = true;

enum class ClearBuffers : uint32_t { None = 0, Color = 1, Depth = 2, ColorAndDepth = 3 };
template <> inline constexpr bool kIsFlagEnum<ClearBuffers> = true;

enum class ImmediatePrimitive : int32_t { Triangles = 0, TriangleStrip = 1, Quads = 2, Lines = 3, LineStrip = 4 };

/// The triangles or lines that so many vertices make.
constexpr int32_t CountPrimitives(ImmediatePrimitive primitive, int32_t vertexCount)
{
    switch (primitive) {
    case ImmediatePrimitive::Triangles: return vertexCount / 3;
    case ImmediatePrimitive::TriangleStrip: return vertexCount > 2 ? vertexCount - 2 : 0;
    case ImmediatePrimitive::Quads: return vertexCount / 4 * 2;
    case ImmediatePrimitive::Lines: return vertexCount / 2;
    case ImmediatePrimitive::LineStrip: return vertexCount > 1 ? vertexCount - 1 : 0;
    }
    return 0;
}

/// The name under which the device knows a texture: for a texture object, its instance id.
enum class TextureID : int32_t { None = 0 };

enum class TextureDimension : int32_t {
    None = 0,
    Tex1D = 1,
    Tex2D = 2,
    Tex3D = 3,
    Cube = 4,
    Rect = 5, ///< Addressed in texels; OpenGL only.
    Any = 6,  ///< Only in the declaration of a property; never given to the device.
};

enum class TexGenMode : int32_t {
    None = 0,
    SphereMap = 1,
    ObjectLinear = 2,
    EyeLinear = 3,
    CubeReflect = 4,
    CubeNormal = 5,
};

enum class TextureFilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };

enum class TextureWrapMode : int32_t {
    Repeat = 0,
    Clamp = 1,      ///< To the edge texels, where the device can.
    PlainClamp = 2, ///< On OpenGL, filtering blends in the border.
};

enum class CubemapFace : int32_t {
    Unknown = -1,
    PositiveX = 0,
    NegativeX = 1,
    PositiveY = 2,
    NegativeY = 3,
    PositiveZ = 4,
    NegativeZ = 5,
};
inline constexpr int32_t kCubemapFaceCount = 6;

enum class RenderTextureFormat : int32_t { ARGB32 = 0, Depth = 1, ARGBHalf = 2 };
inline constexpr int32_t kRenderTextureFormatCount = 3;

enum class DepthBufferFormat : int32_t {
    None = 0,
    Depth16 = 1,
    Depth24 = 2, ///< With eight bits of stencil where the back end has them.
};

constexpr DepthBufferFormat DepthBufferFormatFromBits(int32_t bits)
{
    if (bits <= 0)
        return DepthBufferFormat::None;
    return bits <= 16 ? DepthBufferFormat::Depth16 : DepthBufferFormat::Depth24;
}

enum class GpuProgramType : int32_t {
    None = -1,
    ArbVertex = 0,
    AtiFragment = 1,
    ArbFragment = 2,
    Glsl = 3,
    D3D9Vertex = 4,
    D3D9Pixel = 5,
};

/// The stages that a program covers.
enum class GpuProgramKind : uint32_t { None = 0, Vertex = 1, Fragment = 2, Both = 3 };
template <> inline constexpr bool kIsFlagEnum<GpuProgramKind> = true;

constexpr GpuProgramKind GetProgramKind(GpuProgramType type)
{
    switch (type) {
    case GpuProgramType::ArbVertex:
    case GpuProgramType::D3D9Vertex: return GpuProgramKind::Vertex;
    case GpuProgramType::AtiFragment:
    case GpuProgramType::ArbFragment:
    case GpuProgramType::D3D9Pixel: return GpuProgramKind::Fragment;
    case GpuProgramType::Glsl: return GpuProgramKind::Both;
    default: return GpuProgramKind::None;
    }
}

/// A rectangle of a render target or a texture, in pixels.
struct DeviceRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const DeviceRect&) const = default;
};

} // namespace Vorna
