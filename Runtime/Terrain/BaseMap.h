#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The base map pre-blends every splat of a terrain into one texture for distant ground. The blend is integer-only:
// each splat is walked in 16.16 fixed point with mask wrapping and no filtering, red and blue weighted in one multiply.
// The functions are pure, so any thread may run them.

namespace Vorna {

/// How the blend reads one splat texture: a picture of RGBA32 words, stepped across once per base-map pixel. The
/// masks wrap exactly only for sides that are powers of two.
struct SplatSampler {
    std::vector<uint32_t> texels; ///< `rowWidth` wide, row 0 lowest.
    uint32_t xMask = 0;
    uint32_t yMask = 0;
    uint32_t xStep = 0;
    uint32_t yStep = 0;
    uint32_t startY = 0;
    uint32_t rowWidth = 0;
};

/// How many times a splat repeats across the terrain along x and z, and the base map's side.
struct SplatTiling {
    float tilesX = 0;
    float tilesZ = 0;
    int32_t baseMapResolution = 0;
};

/// The level of a texture whose texel count best matches the base-map pixels that one of its tiles covers, within the
/// levels that the texture has.
int32_t ChooseSplatMipLevel(int32_t width, int32_t height, const SplatTiling& tiling, int32_t mipCount);

/// A sampler over `texels`, a picture of `width` x `height` RGBA32 words.
SplatSampler MakeSplatSampler(std::vector<uint32_t> texels, uint32_t width, uint32_t height, const SplatTiling& tiling);
/// One white texel, everywhere: what a missing splat texture reads as.
SplatSampler MakeWhiteSampler();

/// Blends the splats by their weights into `out`, `baseMapResolution` squared RGBA32 words in row order. `alphamaps`
/// holds `alphamapResolution` squared pixels of one weight byte per splat. Only red, green and blue are blended; the
/// alpha of every result is 0. Without splats every byte is 0xFF.
void BlendBaseMap(std::span<const SplatSampler> splats, std::span<const uint8_t> alphamaps, int32_t alphamapResolution,
                  int32_t baseMapResolution, std::span<uint32_t> out);

} // namespace Vorna
