/*
 * Maps Direct3D's formats onto OpenGL's and unpacks colours. One table says how a format is
 * stored, how its pixels lie in system memory and which kind of target it can be. Lookups return
 * pointers into that table, so they stay valid for good, and the same format gives the same
 * address.
 */
#include "Platform/Direct3D9/OverOpenGL/PixelFormats.h"

#include <algorithm>

namespace Vorna::D3D9 {
namespace {

constexpr Usage kPlain = Usage::None;
constexpr Usage kTarget = Usage::RenderTarget;
constexpr Usage kDepth = Usage::DepthStencil;

// Formats of one or two channels rely on swizzles to look right to a shader: `A8` is kept in red
// and read as (0, 0, 0, red). Compressed formats have no layout or type, and their size is that of
// a block.
constexpr PixelFormat kPixelFormats[] = {
    {Format::A8R8G8B8, kTarget, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4},
    {Format::X8R8G8B8, kTarget, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 4},
    {Format::R5G6B5, kTarget, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
    {Format::A1R5G5B5, kTarget, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2},
    {Format::A4R4G4B4, kPlain, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2},
    {Format::A8, kPlain, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}},
    {Format::L8, kPlain, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1, {GL_RED, GL_RED, GL_RED, GL_ONE}},
    {Format::A8L8, kPlain, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 2, {GL_RED, GL_RED, GL_RED, GL_GREEN}},
    {Format::L16, kPlain, GL_R16, GL_RED, GL_UNSIGNED_SHORT, 2, {GL_RED, GL_RED, GL_RED, GL_ONE}},
    {Format::R32F, kTarget, GL_R32F, GL_RED, GL_FLOAT, 4, {GL_RED, GL_ONE, GL_ONE, GL_ONE}},
    {Format::A16B16G16R16F, kTarget, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8},
    {Format::DXT1, kPlain, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8},
    {Format::DXT3, kPlain, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16},
    {Format::DXT5, kPlain, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16},
    {Format::D16, kDepth, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2},
    {Format::D24X8, kDepth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4},
    {Format::D24S8, kDepth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 4},
};

} // namespace

const PixelFormat* FindPixelFormat(Format format, Usage usage)
{
    const PixelFormat* found = std::ranges::find(kPixelFormats, format, &PixelFormat::format);
    // Only the target bits are compared: `A8` as a render target is refused, while other usages
    // make no difference.
    if (found == std::end(kPixelFormats) || !HasAll(found->usage, usage & (kTarget | kDepth)))
        return nullptr;
    if (found->IsCompressed() && !epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))
        return nullptr;
    return found;
}

ColorRGBA Unpack(PackedColor color)
{
    // 0x80FF4000 gives red 1, green 64 / 255, blue 0 and alpha 128 / 255.
    const auto channel = [color](int shift) { return float(color >> shift & 0xFF) / 255; };
    return {channel(16), channel(8), channel(0), channel(24)};
}

} // namespace Vorna::D3D9
