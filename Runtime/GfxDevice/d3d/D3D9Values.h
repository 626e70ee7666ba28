#pragma once

#include "Platform/Direct3D9/Types.h"
#include "Runtime/GfxDevice/GfxTypes.h"

#include <vector>

// Translations between the engine's values and those of Direct3D 9, for the whole back end.

namespace Vorna {

std::string D3D9ErrorName(D3D9::Result result);

/// Logs an error for a format that no screen or render texture has, and counts it as 32.
int32_t D3D9FormatBits(D3D9::Format format);
inline int32_t D3D9FormatBytes(D3D9::Format format)
{
    return D3D9FormatBits(format) / 8;
}

D3D9::PackedColor PackD3D9Color(ColorRGBA32 color);
inline D3D9::PackedColor PackD3D9Color(const ColorRGBA& color)
{
    return PackD3D9Color(ColorRGBA32(color));
}

ColorRGBA ClampToUnitRange(const ColorRGBA& color);

constexpr D3D9::Rect ToD3D9Rect(const DeviceRect& rect)
{
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

/// Two triangles for each four vertices.
std::vector<uint16_t> MakeQuadIndices(int32_t quadCount);

} // namespace Vorna
