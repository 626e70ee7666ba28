#include "Runtime/Math/PerlinNoise.h"

#include "Runtime/Math/Scalar.h"

#include <algorithm>
#include <array>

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

int Permute(int index)
{
    return kPermutation[index % kPermutation.size()];
}

/// The dot product of the offset (x, y) with the gradient of a lattice point.
float Gradient(int cellX, int cellY, float x, float y)
{
    const int hash = Permute(Permute(Permute(cellX) + cellY)) & 15;
    const float u = hash < 8 ? x : y;
    const float v = hash < 4 ? y : hash == 12 || hash == 14 ? x : 0;
    return (hash & 1 ? -u : u) + (hash & 2 ? -v : v);
}

float Blend(float a, float b, float t)
{
    const float fade = t * t * t * (t * (t * 6 - 15) + 10);
    return a + (b - a) * fade;
}

} // namespace

float PerlinNoise2D(float x, float y)
{
    constexpr auto kPeriod = static_cast<float>(kPermutation.size());
    const auto cellOf = [](float coordinate) { return TruncateToInt(std::fmod(Abs(coordinate), kPeriod)); };
    const auto fractionOf = [](float coordinate) { return Abs(coordinate - std::trunc(coordinate)); };
    const int left = cellOf(x), bottom = cellOf(y);
    const float u = fractionOf(x), v = fractionOf(y);
    return Blend(Blend(Gradient(left, bottom, u, v), Gradient(left + 1, bottom, u - 1, v), u),
                 Blend(Gradient(left, bottom + 1, u, v - 1), Gradient(left + 1, bottom + 1, u - 1, v - 1), u), v);
}

} // namespace Vorna
