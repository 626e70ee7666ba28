#pragma once

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

namespace Vorna {

/// A tinted, textured vertex, as the device's dynamic buffer takes it.
struct ColoredVertex {
    static constexpr ChannelMask kChannels = ChannelMask::Vertex | ChannelMask::Color | ChannelMask::TexCoord0;

    Vector3f position;
    ColorRGBA32 color; ///< From `ToVertexColor`.
    Vector2f uv;
};

inline ColorRGBA32 ToVertexColor(ColorRGBA32 color)
{
    if (GetGraphicsCaps().needsToSwizzleVertexColors)
        std::swap(color.r, color.b);
    return color;
}

} // namespace Vorna
