#pragma once

#include "Platform/Direct3D9/Types.h"

#include <array>
#include <epoxy/gl.h>

namespace Vorna::D3D9 {

/// How OpenGL stores a format, and takes or gives its pixels.
struct PixelFormat {
    Format format;
    Usage usage; ///< What it can be besides a texture.
    GLenum internalFormat;
    GLenum layout; ///< 0 for a format of 4 x 4 blocks.
    GLenum type;
    uint32_t bytes; ///< Of a pixel, or of a block.
    std::array<GLint, 4> swizzle = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};

    bool IsCompressed() const { return layout == 0; }
    bool IsDepth() const { return usage == Usage::DepthStencil; }
    size_t GetRowPitch(uint32_t width) const { return size_t(CountUnits(width)) * bytes; }
    /// Pixels or blocks along a side.
    uint32_t CountUnits(uint32_t pixels) const { return IsCompressed() ? (pixels + 3) / 4 : pixels; }
};

/// Null for a format that cannot be had, or not for that usage.
const PixelFormat* FindPixelFormat(Format format, Usage usage = Usage::None);

ColorRGBA Unpack(PackedColor color);

} // namespace Vorna::D3D9
