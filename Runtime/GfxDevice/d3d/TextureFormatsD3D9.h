#pragma once

#include "Platform/Direct3D9/Types.h"
#include "Runtime/Image/BitmapFormat.h"

namespace Vorna {

/// A format on the card.
struct D3D9TextureFormat {
    D3D9::Format format = D3D9::Format::Unknown;
    TextureFormat sizedAs = TextureFormat::None; ///< An engine format with as many bytes for each pixel.
    BitmapFormat layout;                         ///< Empty where the blitter cannot write it.
};

/// Unknown when there is none.
D3D9::Format GetD3D9Equivalent(TextureFormat format);

/// The equivalent if the hardware has it, and otherwise what stands in for it.
D3D9TextureFormat GetD3D9TextureFormat(TextureFormat format);
D3D9TextureFormat GetD3D9FallbackFormat();
/// Like `GetD3D9TextureFormat`, but 16-bit samples keep their high byte in alpha, where lights read it.
D3D9TextureFormat GetD3D9VolumeFormat(TextureFormat format);

struct TextureSlice {
    const uint8_t* pixels;
    int32_t width;
    int32_t height;
    TextureFormat format;
};

/// Fills a locked level of that size and format from tightly packed pixels, decompressing, converting and scaling
/// them as needed. Compressed blocks must have the level's size. What cannot be decoded leaves the level as it is.
void FillD3D9Level(const D3D9::LockedImage& level, int32_t width, int32_t height, const D3D9TextureFormat& format,
                   const TextureSlice& source);

} // namespace Vorna
