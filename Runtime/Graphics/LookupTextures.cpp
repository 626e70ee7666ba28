/*
 * Computes lighting functions once and stores them as textures. The flat tables share a helper
 * that turns a function of column and row into an alpha byte, while the cube map and the volume
 * have generators of their own. Each call makes a new texture; nothing is cached here.
 */
#include "Runtime/Graphics/LookupTextures.h"

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture3D.h"

namespace Vorna {
namespace {

constexpr int32_t kFalloffSide = 64;
constexpr int32_t kRampHeight = 8;

/// `getAlpha(x, y)` gives the byte.
template <class Function> Texture* CreateAlphaTable(int32_t width, int32_t height, Function getAlpha)
{
    Texture* texture = CreateBuiltinTexture(width, height, TextureFormat::Alpha8, [&](const GeneratedTexel& texel) {
        *texel.bytes = static_cast<uint8_t>(getAlpha(static_cast<float>(texel.x), static_cast<float>(texel.y)));
    });
    texture->SetWrapMode(TextureWrapMode::Clamp);
    return texture;
}

// Runs from -1 in column 0 through 0 in column 32 to 31/32 in column 63, so the two ends are not
// mirror images.
float GetOffsetFromMiddle(float coordinate)
{
    constexpr float kMiddle = kFalloffSide / 2;
    return (coordinate - kMiddle) / kMiddle;
}

/// The components of the direction towards a texel of a face, and their opposites.
enum Component { PlusU, PlusV, PlusOut, MinusU, MinusV, MinusOut, kComponentCount };
using EncodedDirection = std::array<uint8_t, kComponentCount>;

// One entry per face, in the order of the images, with a component for each channel. On the first
// face red holds the outward component, green the opposite of v and blue the opposite of u.
constexpr Component kFaceComponents[kCubemapFaceCount][3] = {
    {PlusOut, MinusV, MinusU}, {MinusOut, MinusV, PlusU}, {PlusU, PlusOut, PlusV},
    {PlusU, MinusOut, MinusV}, {PlusU, MinusV, PlusOut},  {MinusU, MinusV, MinusOut},
};

EncodedDirection EncodeDirection(float u, float v)
{
    // Maps components from -1..1 to 0..1: in the middle of a face, where u and v are 0, outward
    // becomes 1 and its opposite 0.
    const float halfOverLength = 0.5f / std::sqrt(u * u + v * v + 1);
    EncodedDirection bytes;
    for (const auto& [component, value] : {std::pair{PlusU, u}, {PlusV, v}, {PlusOut, 1.0f}}) {
        bytes[component] = NormalizedToByte(halfOverLength * value + 0.5f);
        // Needs each opposite to stand three places after its component in the enum.
        bytes[component + MinusU] = 255 - bytes[component];
    }
    return bytes;
}

// The half texel keeps the volume symmetric: with a side of 32, voxels 15 and 16 lie at -0.5/17
// and 0.5/17. The light fades out between squared distances 0.64 and 1; at 0.82 half of the
// attenuation is left.
float GetAttenuation(const GeneratedTexel& voxel, int32_t side)
{
    constexpr float kQuadraticFactor = 25.0f;
    constexpr float kFadeStart = 0.8f * 0.8f;

    const int32_t half = side / 2;
    float squaredDistance = 0.0f;
    bool isOnBorder = false;
    for (const int32_t coordinate : {voxel.x, voxel.y, voxel.image}) {
        squaredDistance += Square((static_cast<float>(coordinate - half) + 0.5f) / static_cast<float>(half + 1));
        isOnBorder |= coordinate == 0 || coordinate == side - 1;
    }
    const float distance = std::sqrt(squaredDistance);
    const float attenuation = 1 / (1 + kQuadraticFactor * distance * distance);
    // No border voxel returns here: even with a side of 32, its squared distance is above
    // (15.5/17)^2 = 0.83.
    if (squaredDistance < kFadeStart)
        return attenuation;
    // Clamping repeats the border for ever, so no light may be left there.
    if (squaredDistance > 1 || isOnBorder)
        return 0.0f;
    return attenuation * (1 - (squaredDistance - kFadeStart) / (1 - kFadeStart));
}

} // namespace

Texture* CreateNormalizationCubemap()
{
    constexpr int32_t kSide = 256;
    constexpr float kStep = 2.0f / kSide;

    // The faces differ just in which component goes to which channel, so one table of directions
    // serves all six.
    std::vector<EncodedDirection> directions(kSide * kSide);
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x)
            directions[y * kSide + x] = EncodeDirection(x * kStep - 1, y * kStep - 1);
    }
    return CreateBuiltinCubemap(kSide, TextureFormat::RGB24, [&](const GeneratedTexel& texel) {
        const EncodedDirection& direction = directions[texel.y * kSide + texel.x];
        for (int32_t channel = 0; channel < 3; ++channel)
            texel.bytes[channel] = direction[kFaceComponents[texel.image][channel]];
    });
}

Texture* CreateSpecularFalloff()
{
    constexpr int32_t kWidth = 128;
    constexpr int32_t kHeight = 64;
    constexpr float kMaxShininess = 128.0f;
    return CreateAlphaTable(kWidth, kHeight, [](float x, float y) {
        // Runs from 0.5 in the first row to 64.5 in the last.
        const float exponent = (kMaxShininess * y / (kHeight - 1) + 1) * 0.5f;
        return RoundProductToInt(255, std::pow(x / (kWidth - 1), exponent));
    });
}

Texture* CreateLinearFalloff()
{
    constexpr int32_t kHeight = 16;
    return CreateAlphaTable(kFalloffSide, kHeight, [](float x, float) {
        // The square undoes the root and leaves a straight slope: 0 in column 0, 255 in column 32
        // and 8 in column 63.
        const float root = std::sqrt(1 - Abs(GetOffsetFromMiddle(x)));
        return RoundfToInt(255 * root * root);
    });
}

Texture* CreateRadialFalloff()
{
    return CreateAlphaTable(kFalloffSide, kFalloffSide, [](float x, float y) {
        // Without the cap the corner at (0, 0) would give 1 - 2 = -1, and -255 would wrap to 1 as
        // a byte.
        return RoundProductToInt(255, 1 - Min(Square(GetOffsetFromMiddle(x)) + Square(GetOffsetFromMiddle(y)), 1));
    });
}

Texture* CreateAttenuationRamp()
{
    return CreateAlphaTable(kFalloffSide, kRampHeight, [](float x, float) {
        return x == 0 ? 0 : 255 - TruncateToInt(255 * (x / (kFalloffSide - 1)));
    });
}

Texture* CreateAttenuationStep()
{
    return CreateAlphaTable(kFalloffSide, kRampHeight, [](float x, float) { return x == 0 ? 0 : 255; });
}

Texture* CreateAttenuationVolume(bool highPrecision)
{
    const int32_t side = highPrecision ? 64 : 32;
    const TextureFormat format = highPrecision ? TextureFormat::Alpha16 : TextureFormat::Alpha8;
    Texture* volume = CreateBuiltinVolume(side, side, side, format, [=](const GeneratedTexel& voxel) {
        const auto value =
            static_cast<uint16_t>(RoundProductToInt(GetAttenuation(voxel, side), highPrecision ? 65535 : 255));
        // The texel is reached through a byte pointer, so the 16-bit value is copied, in the
        // machine's own byte order.
        if (highPrecision)
            std::memcpy(voxel.bytes, &value, sizeof value);
        else
            *voxel.bytes = static_cast<uint8_t>(value);
    });
    volume->SetWrapMode(TextureWrapMode::Clamp);
    return volume;
}

} // namespace Vorna
