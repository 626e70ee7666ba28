#include "Runtime/Math/PerlinNoise.h"

#include "Runtime/Math/Scalar.h"

#include <algorithm>
#include <array>
#include <bit>

namespace Vorna {
namespace {

/// The permutation that defines improved Perlin noise.
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
static_assert([] {
    std::array<bool, 256> seen{};
    for (const uint8_t entry : kPermutation)
        seen[entry] = true;
    return std::ranges::count(seen, false) == 0;
}());

/// The permutation twice in a row, so that no lookup of a cell and its neighbours needs wrapping.
constexpr auto kDoubledPermutation = [] {
    std::array<int32_t, 2 * kPermutation.size()> doubled{};
    for (size_t i = 0; i < doubled.size(); ++i)
        doubled[i] = kPermutation[i % kPermutation.size()];
    return doubled;
}();

/// The dot product of the offset (x, y) with the gradient that the hash picks: the sum of a first term, x or y, and a
/// second, y, x or 0, each perhaps negated. The choices are bit masks worked out from the hash, so that picking one
/// takes no branch and a loop over many points does four at a time.
float Gradient(int32_t hash, float x, float y)
{
    const uint32_t h = static_cast<uint32_t>(hash) & 15;
    const uint32_t firstIsY = 0u - (h >> 3);
    const uint32_t secondIsX = h == 12 || h == 14 ? ~0u : 0;
    const uint32_t secondIsY = h < 4 ? ~0u : 0;
    const uint32_t firstSign = h << 31, secondSign = (h >> 1) << 31;
    const uint32_t xBits = std::bit_cast<uint32_t>(x), yBits = std::bit_cast<uint32_t>(y);
    const uint32_t first = (xBits & ~firstIsY) | (yBits & firstIsY);
    const uint32_t second = (xBits & secondIsX) | (yBits & secondIsY);
    return std::bit_cast<float>(first ^ firstSign) + std::bit_cast<float>(second ^ secondSign);
}

float Fade(float t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}

/// Below it the integer part of a float converts exactly; from it up every float is a whole multiple of 256.
constexpr float kIntegerLimit = 2147483648.0f;

/// The lattice cell 0..255 of a coordinate at or above 0, and the fraction within it.
struct LatticePoint {
    int32_t cell = 0;
    float fraction = 0;
};

LatticePoint ToLattice(float coordinate)
{
    if (coordinate < kIntegerLimit) [[likely]] {
        const int32_t whole = static_cast<int32_t>(coordinate);
        return {whole & 255, coordinate - static_cast<float>(whole)};
    }
    // Also infinity and NaN, for which the fraction is NaN.
    constexpr auto kPeriod = static_cast<float>(kPermutation.size());
    return {TruncateToInt(std::fmod(coordinate, kPeriod)), coordinate - std::trunc(coordinate)};
}

/// The hashes of a lattice cell's four corners.
struct CornerHashes {
    int32_t h00, h10, h01, h11;
};

CornerHashes HashCorners(int32_t cellX, int32_t cellY)
{
    const std::array<int32_t, 512>& p = kDoubledPermutation;
    const int32_t a = p[cellX] + cellY, b = p[cellX + 1] + cellY;
    return {p[p[a]], p[p[b]], p[p[a + 1]], p[p[b + 1]]};
}

/// The four corners' gradients at the offset (u, v) in the cell, blended. Inlined, so that a loop over many points
/// blends four at a time.
[[gnu::always_inline]] inline float BlendCorners(const CornerHashes& hashes, float u, float v)
{
    const float c00 = Gradient(hashes.h00, u, v), c10 = Gradient(hashes.h10, u - 1, v);
    const float c01 = Gradient(hashes.h01, u, v - 1), c11 = Gradient(hashes.h11, u - 1, v - 1);
    const float fadeU = Fade(u), fadeV = Fade(v);
    const float bottom = c00 + (c10 - c00) * fadeU, top = c01 + (c11 - c01) * fadeU;
    return bottom + (top - bottom) * fadeV;
}

/// A run of points on their way through the noise, one array for each step, so that the steps without lookups run
/// four points at a time.
struct NoiseRun {
    static constexpr size_t kLength = 64;
    std::array<int32_t, kLength> cellX, cellY;
    std::array<float, kLength> u, v;
    std::array<CornerHashes, kLength> hashes;
};

void FindLattice(std::span<const Vector2f> points, NoiseRun& run)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const float x = Abs(points[i].x), y = Abs(points[i].y);
        const int32_t wholeX = static_cast<int32_t>(x < kIntegerLimit ? x : 0.0f);
        const int32_t wholeY = static_cast<int32_t>(y < kIntegerLimit ? y : 0.0f);
        run.cellX[i] = wholeX & 255;
        run.cellY[i] = wholeY & 255;
        run.u[i] = x - static_cast<float>(wholeX);
        run.v[i] = y - static_cast<float>(wholeY);
    }
    // The rare points beyond, one by one.
    for (size_t i = 0; i < points.size(); ++i) {
        const float x = Abs(points[i].x), y = Abs(points[i].y);
        if (!(x < kIntegerLimit && y < kIntegerLimit)) [[unlikely]] {
            const LatticePoint px = ToLattice(x), py = ToLattice(y);
            run.cellX[i] = px.cell;
            run.cellY[i] = py.cell;
            run.u[i] = px.fraction;
            run.v[i] = py.fraction;
        }
    }
}

} // namespace

float PerlinNoise2D(float x, float y)
{
    const LatticePoint px = ToLattice(Abs(x)), py = ToLattice(Abs(y));
    return BlendCorners(HashCorners(px.cell, py.cell), px.fraction, py.fraction);
}

void SamplePerlinNoise01(std::span<const Vector2f> points, std::span<float> noise)
{
    NoiseRun run;
    for (size_t first = 0; first < points.size(); first += NoiseRun::kLength) {
        const size_t count = std::min(NoiseRun::kLength, points.size() - first);
        FindLattice(points.subspan(first, count), run);
        for (size_t i = 0; i < count; ++i)
            run.hashes[i] = HashCorners(run.cellX[i], run.cellY[i]);
        for (size_t i = 0; i < count; ++i)
            noise[first + i] = (BlendCorners(run.hashes[i], run.u[i], run.v[i]) - kLowestNoise) / kNoiseRange;
    }
}

} // namespace Vorna
