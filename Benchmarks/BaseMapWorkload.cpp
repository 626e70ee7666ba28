/*
 * Times the recalculation of a terrain's base map from eight splat textures and a weight map, on
 * the null graphics device. The device comes first, then the engine, then the terrain with its
 * textures and weights; only the recalculation itself is timed. The teardown runs the other way
 * round. The result is in milliseconds, and stays empty if the device or the timing fails.
 */
#include "Benchmarks/Timing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <cstdio>

namespace Vorna {
namespace {

constexpr int32_t kSplatCount = 8;
constexpr int32_t kSplatSide = 512;
constexpr int32_t kAlphamapResolution = 512;
constexpr int32_t kBaseMapResolution = 1024;

/// A patterned ground texture with its mip levels.
Texture2D* MakeSplatTexture(int32_t seed)
{
    Texture2D& texture = *CreateObject<Texture2D>();
    texture.InitTexture(kSplatSide, kSplatSide, TextureFormat::RGBA32, TextureInitFlags::MipMaps);
    const ImageReference image = texture.GetImageReference();
    for (int32_t y = 0; y < kSplatSide; ++y) {
        for (int32_t x = 0; x < kSplatSide; ++x) {
            uint8_t* pixel = image.GetPixelAddress(x, y);
            // The casts keep the low eight bits, so the patterns repeat every 256 steps, and the
            // seed shifts them so that the eight textures differ.
            pixel[0] = static_cast<uint8_t>((x ^ y) + seed * 31);
            pixel[1] = static_cast<uint8_t>(x * 3 + seed * 17);
            pixel[2] = static_cast<uint8_t>(y * 5 + seed * 7);
            pixel[3] = 255;
        }
    }
    texture.Apply();
    return &texture;
}

/// Each point shares its weight between two neighbouring splats, in bands across the terrain.
std::vector<float> MakeWeights()
{
    std::vector<float> weights(size_t(kAlphamapResolution) * kAlphamapResolution * kSplatCount);
    for (int32_t y = 0; y < kAlphamapResolution; ++y) {
        for (int32_t x = 0; x < kAlphamapResolution; ++x) {
            // The largest sum, 511 + 511, gives 8176 / 1024 = 7, so the band is always a valid
            // splat index. For x = 100 and y = 200 it is 2400 / 1024 = 2.
            const int32_t band = (x + y) * kSplatCount / (2 * kAlphamapResolution);
            const float share = static_cast<float>(x % 64) / 64;
            // The eight weights of a point lie side by side, and the points follow row by row.
            float* point = &weights[(size_t(y) * kAlphamapResolution + x) * kSplatCount];
            point[band] = 1 - share;
            // The last band, 7, shares with splat 0. At x = 100 the share is 36 / 64, so splat 2
            // gets 0.4375 and splat 3 gets 0.5625; the two always add up to 1.
            point[(band + 1) % kSplatCount] = share;
        }
    }
    return weights;
}

} // namespace

Figure MeasureBaseMap()
{
    if (!InitializeGfxDevice({.mode = GfxDeviceMode::Batch}, {.null = CreateNullGfxDevice}, [](std::string_view) {}))
        return std::nullopt;
    // Declared outside the block so that it outlives the engine, which the block's end destroys
    // while the device still exists.
    Figure milliseconds;
    {
        const ScopedEngine engine;
        TerrainData& data = *CreateObject<TerrainData>();
        data.GetHeightmap().SetResolution(513);
        data.GetHeightmap().SetSize({512, 60, 512});
        SplatDatabase& splats = data.GetSplatDatabase();
        splats.Init(kAlphamapResolution, kBaseMapResolution);
        std::vector<SplatPrototype> prototypes;
        for (int32_t seed = 0; seed < kSplatCount; ++seed)
            prototypes.push_back({MakeSplatTexture(seed), {15, 15}});
        splats.SetSplatPrototypes(std::move(prototypes));
        splats.SetAlphamaps(0, 0, kAlphamapResolution, kAlphamapResolution, MakeWeights());

        const Figure nanoseconds = TimeCall([&] { splats.RecalculateBaseMap(false); });
        if (nanoseconds)
            milliseconds = *nanoseconds / 1e6;
    }
    DestroyGfxDevice();
    return milliseconds;
}

} // namespace Vorna
