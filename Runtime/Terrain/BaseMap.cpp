/*
 * Turns the splat textures and weights of a terrain into the pixels of its base map. A mip level
 * is chosen from the tiling, its texels go into a sampler that holds start, step and wrap mask in
 * fixed point, and the blend walks all samplers side by side, one row at a time. The samplers must
 * come in the order of the weight bytes in an alphamap pixel.
 */
#include "Runtime/Terrain/BaseMap.h"

#include "Runtime/Math/Scalar.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

constexpr int kFixedShift = 16;
constexpr float kFixedOne = 65536.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

/// Base-map pixels covered by one repeat of the splat, at least one.
int32_t PixelsPerTile(int32_t baseMapResolution, float tiles)
{
    // A side of 1024 with 15 tiles gives 68.27, cut to 68. The minimum keeps the division by the
    // product of both sides from dividing by zero when there are more tiles than pixels.
    return std::max(TruncateToInt(static_cast<float>(baseMapResolution) / tiles), 1);
}

uint32_t FixedStep(uint32_t side, float tiles, int32_t baseMapResolution)
{
    // Texels per base-map pixel: a side of 256 repeated 8 times over 1024 pixels steps by 2
    // texels, stored as 131072.
    return static_cast<uint32_t>(
        TruncateToInt(static_cast<float>(side) * tiles / static_cast<float>(baseMapResolution) * kFixedOne));
}

/// The texel weighted by 0..255, in 8-bit fixed point: red and blue in one multiply, green in another.
uint32_t Weigh(uint32_t texel, uint32_t weight)
{
    // Each product stays below 65536, so red's cannot carry into blue's. Full weight loses a
    // little: 255 * 255 >> 8 is 254.
    return ((texel & 0x00FF00FFu) * weight >> 8 & 0x00FF00FFu) | (((texel >> 8) & 0xFFu) * weight & 0x0000FF00u);
}

} // namespace

int32_t ChooseSplatMipLevel(int32_t width, int32_t height, const SplatTiling& tiling, int32_t mipCount)
{
    const int64_t pixels = int64_t{PixelsPerTile(tiling.baseMapResolution, tiling.tilesX)} *
                           PixelsPerTile(tiling.baseMapResolution, tiling.tilesZ);
    // A 512 x 512 splat whose tile covers 128 x 128 pixels gives 16, and so level 2, which is 128
    // x 128.
    const int64_t ratio = int64_t{height} * width / pixels;
    // Half the base-2 logarithm of the area ratio: the level whose sides match.
    const int32_t level = TruncateToInt(std::log(static_cast<float>(ratio)) / std::log(2.0f) * 0.5f);
    return std::clamp(level, 0, std::max(mipCount - 1, 0));
}

SplatSampler MakeSplatSampler(std::vector<uint32_t> texels, uint32_t width, uint32_t height, const SplatTiling& tiling)
{
    SplatSampler sampler;
    sampler.texels = std::move(texels);
    // For a width of 256 this is 0xFFFFFF, 8 bits of texel above 16 of fraction, so a walk past
    // the edge starts over with its fraction kept.
    sampler.xMask = (width << kFixedShift) - 1;
    sampler.yMask = (height << kFixedShift) - 1;
    sampler.xStep = FixedStep(width, tiling.tilesX, tiling.baseMapResolution);
    sampler.yStep = FixedStep(height, tiling.tilesZ, tiling.baseMapResolution);
    // Half a step samples the middle of the first row, not its edge.
    sampler.startY = (sampler.yStep / 2) & sampler.yMask;
    sampler.rowWidth = width;
    return sampler;
}

SplatSampler MakeWhiteSampler()
{
    SplatSampler sampler;
    sampler.texels = {kWhite};
    return sampler;
}

void BlendBaseMap(std::span<const SplatSampler> splats, std::span<const uint8_t> alphamaps, int32_t alphamapResolution,
                  int32_t baseMapResolution, std::span<uint32_t> out)
{
    if (splats.empty()) {
        std::ranges::fill(out, kWhite);
        return;
    }
    const size_t layers = splats.size();
    const size_t side = static_cast<size_t>(baseMapResolution);
    // Rounded down, so that the last row and column stay below `alphamapResolution`.
    const uint32_t alphaStep =
        (static_cast<uint32_t>(alphamapResolution) << kFixedShift) / static_cast<uint32_t>(baseMapResolution);

    // The weights of a base-map column start this far into an alphamap row.
    std::vector<uint32_t> weightOffsets(side);
    for (uint32_t x = 0; x < side; ++x)
        weightOffsets[x] = static_cast<uint32_t>(((x * alphaStep) >> kFixedShift) * layers);
    std::vector<uint32_t> walkY(layers);
    for (size_t s = 0; s < layers; ++s)
        walkY[s] = splats[s].startY;

    // Row by row, each splat adds its share to the whole row in turn.
    for (uint32_t y = 0; y < side; ++y) {
        const uint32_t alphaRow = (y * alphaStep) >> kFixedShift;
        const uint8_t* weightRow = alphamaps.data() + size_t{alphaRow} * alphamapResolution * layers;
        const std::span<uint32_t> row = out.subspan(y * side, side);
        std::ranges::fill(row, 0);
        for (size_t s = 0; s < layers; ++s) {
            const SplatSampler& splat = splats[s];
            const uint32_t* texels = splat.texels.data() + size_t{walkY[s] >> kFixedShift} * splat.rowWidth;
            const uint8_t* weights = weightRow + s;
            uint32_t walkX = (splat.xStep / 2) & splat.xMask;
            for (size_t x = 0; x < side; ++x) {
                // The packed sum needs no clamp while the weights of a pixel add up to 255 at
                // most; more could carry into the next channel.
                row[x] += Weigh(texels[walkX >> kFixedShift], weights[weightOffsets[x]]);
                walkX = (walkX + splat.xStep) & splat.xMask;
            }
            walkY[s] = (walkY[s] + splat.yStep) & splat.yMask;
        }
    }
}

} // namespace Vorna
