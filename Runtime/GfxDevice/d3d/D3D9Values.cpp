/*
 * Translates errors, formats, colours and quad indices into the form that the Direct3D 9 back end
 * needs. The functions keep no state and do not depend on one another, so they can be called in
 * any order. Unknown input is tolerated: an unlisted error is shown as its code, and an unlisted
 * format is logged and given a default size.
 */
#include "Runtime/GfxDevice/d3d/D3D9Values.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

using enum D3D9::Result;

constexpr std::pair<D3D9::Result, const char*> kErrorNames[] = {
    {OkNoAutoGen, "no mipmap autogen"},
    {WrongTextureFormat, "wrong texture format"},
    {UnsupportedColorOperation, "unsupported color op"},
    {UnsupportedColorArgument, "unsupported color arg"},
    {UnsupportedAlphaOperation, "unsupported alpha op"},
    {UnsupportedAlphaArgument, "unsupported alpha arg"},
    {TooManyOperations, "too many texture operations"},
    {ConflictingTextureFilter, "conflicting texture filters"},
    {UnsupportedFactorValue, "unsupported factor value"},
    {ConflictingRenderState, "conflicting render states"},
    {UnsupportedTextureFilter, "unsupported texture filter"},
    {ConflictingTexturePalette, "conflicting texture palettes"},
    {DriverInternalError, "internal driver error"},
    {NotFound, "requested item not found"},
    {MoreData, "more data than fits into buffer"},
    {DeviceLost, "device lost"},
    {DeviceNotReset, "device not reset"},
    {NotAvailable, "queried technique not available"},
    {OutOfVideoMemory, "out of VRAM"},
    {InvalidDevice, "invalid device"},
    {InvalidCall, "invalid call"},
    {DriverInvalidCall, "driver invalid call"},
    {WasStillDrawing, "was still drawing"},
    {Ok, "S_OK"},
    {Fail, "E_FAIL"},
    {InvalidArgument, "E_INVALIDARG"},
    {OutOfMemory, "out of memory"},
};

} // namespace

std::string D3D9ErrorName(D3D9::Result result)
{
    // A linear search will do, as names are wanted for log messages.
    for (const auto& [code, name] : kErrorNames) {
        if (code == result)
            return name;
    }
    return FormatString("unknown error, code 0x%X", ToUnderlying(result));
}

int32_t D3D9FormatBits(D3D9::Format format)
{
    using enum D3D9::Format;
    // clang-format off
    switch (format) {
    // Unused bits count as well, so X1R5G5B5 has 16 and D24X8 has 32. Unknown yields 0, and so 0
    // bytes in D3D9FormatBytes.
    case Unknown:
        return 0;
    case R5G6B5: case X1R5G5B5: case A1R5G5B5: case A4R4G4B4: case X4R4G4B4:
    case D16Lockable: case D15S1: case D16: case DF16: case R16F:
        return 16;
    case R8G8B8: case A8R8G8B8: case X8R8G8B8: case A2B10G10R10: case A8B8G8R8: case A2R10G10B10:
    case D24S8: case D24X8: case D24X4S4: case D32: case R32F:
        return 32;
    case A16B16G16R16F:
        return 64;
    case A32B32G32R32F:
        return 128;
    default:
        LogError(FormatString("Unknown D3D format %x", ToUnderlying(format)));
        return 32;
    }
    // clang-format on
}

D3D9::PackedColor PackD3D9Color(ColorRGBA32 color)
{
    // Direct3D keeps blue in the lowest byte, so red and blue trade places before packing: (255,
    // 0, 0, 255) goes in as (0, 0, 255, 255).
    return ColorRGBA32(color.b, color.g, color.r, color.a).ToPacked();
}

// Alpha is clamped too: (1.5, -0.25, 0.5, 1) becomes (1, 0, 0.5, 1).
ColorRGBA ClampToUnitRange(const ColorRGBA& color)
{
    return {Clamp01(color.r), Clamp01(color.g), Clamp01(color.b), Clamp01(color.a)};
}

std::vector<uint16_t> MakeQuadIndices(int32_t quadCount)
{
    std::vector<uint16_t> indices;
    for (int32_t quad = 0; quad < quadCount; ++quad) {
        // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way. Quad
        // 1 gets 5, 6, 4, 6, 7, 4. The last quad that 16 bits can address is 16383, whose highest
        // index is 65535, so quadCount must not exceed 16384. Zero gives an empty list.
        for (const int32_t corner : {1, 2, 0, 2, 3, 0})
            indices.push_back(static_cast<uint16_t>(4 * quad + corner));
    }
    return indices;
}

} // namespace Vorna
