/*
 * Checks the texels of the built-in textures and that they are made once, in the kinds the device
 * supports. A texture is reached either by its shader property name, through the global texture
 * environment, or by its BuiltinTexture value. Both routes have something to find only after
 * InitializeBuiltinTextures, which each test calls itself once the caps are as it wants them.
 */
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"

namespace Vorna {
namespace {

using BuiltinTextures = TextureFixture;
using Bytes = std::vector<uint8_t>;

// The name must already be a global texture property, so call this after
// InitializeBuiltinTextures.
const ShadeLang::TexEnv& GetEnv(std::string_view name)
{
    return *ShadeLang::FindGlobalTexEnv(FastPropertyName(name));
}

const Texture* GetNamed(std::string_view name)
{
    return PPtr<Texture>(GetEnv(name).GetTextureInstanceID());
}

// Reads the CPU copy, where imageIndex picks a cube face or a volume slice. The result is as long
// as one pixel of the format, so comparing it checks the pixel size too.
Bytes GetTexel(const Texture* texture, int32_t x, int32_t y, int32_t imageIndex = 0)
{
    const MipChain image = dynamic_pptr_cast<const Texture2D*>(texture)->GetImage(imageIndex);
    const int32_t size = GetBytesPerPixel(image.format);
    const uint8_t* texel = image.data + (y * image.width + x) * size;
    return {texel, texel + size};
}

TEST_F(BuiltinTextures, HoldTheirTables)
{
    using enum BuiltinTexture;
    InitializeBuiltinTextures();
    // In the corner of cube face 5 each component of the direction is about 0.577 in size: 127.5 +
    // 73.6 gives 201 and 127.5 - 73.6 gives 54. The volume holds 16-bit values, low byte first, so
    // AA FB is 0xFBAA, or 64426.
    const std::tuple<const Texture*, int32_t, int32_t, int32_t, Bytes> cases[] = {
        {GetNamed("_CubeNormalize"), 128, 128, 0, {255, 127, 127}},
        {GetNamed("_CubeNormalize"), 128, 128, 2, {128, 255, 128}},
        {GetNamed("_CubeNormalize"), 0, 0, 5, {201, 201, 54}},
        {GetNamed("_SpecFalloff"), 127, 63, 0, {255}},
        {GetNamed("_SpecFalloff"), 32, 0, 0, {128}},
        {GetNamed("bump"), 3, 3, 0, {127, 127, 255, 0}},
        {GetNamed("grayscaleRamp"), 200, 1, 0, {200, 200, 200, 200}},
        {GetNamed("RainbowBA"), 67, 0, 0, {0, 0, 3, 2}},
        {GetNamed("_2DFalloff"), 48, 32, 0, {191}},
        {GetBuiltinTexture(LinearFalloff), 8, 0, 0, {64}},
        {GetBuiltinTexture(AttenuationRamp), 0, 0, 0, {0}},
        {GetBuiltinTexture(AttenuationRamp), 1, 7, 0, {251}},
        {GetBuiltinTexture(AttenuationStep), 63, 0, 0, {255}},
        {GetBuiltinTexture(AttenuationVolume), 32, 32, 32, {0xAA, 0xFB}}, // 65535 / (1 + 25 * 3 / 66^2)
        {GetBuiltinTexture(AttenuationVolume), 32, 32, 63, {0, 0}},
    };
    for (const auto& [texture, x, y, image, bytes] : cases)
        EXPECT_EQ(GetTexel(texture, x, y, image), bytes) << x << ", " << y << ", " << image;

    EXPECT_EQ(GetEnv("_CubeNormalize").GetTexGen(), TexGenMode::CubeNormal);
    EXPECT_TRUE(GetEnv("lightmap").UsesLightmap());
    EXPECT_EQ(GetNamed("white"), GetWhiteTexture());
    EXPECT_EQ(device->textures.at(ShadeLang::GetDefaultTextureID(TextureDimension::Cube)).dimension,
              TextureDimension::Cube);
}

TEST_F(BuiltinTextures, AreMadeOnceAndOnlyOfTheKindsThatTheDeviceHas)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Switched off before the first initialization, which decides from the caps what to make.
    caps.has3DTextures = caps.hasCubeMaps = caps.hasNonPowerOfTwoTextures = false;
    InitializeBuiltinTextures();
    InitializeBuiltinTextures();
    // The second call adds nothing to the count.
    EXPECT_EQ(device->textures.size(), 14u);
    EXPECT_EQ(GetBuiltinTexture(BuiltinTexture::AttenuationVolume), nullptr);
    EXPECT_EQ(GetDefaultTextureForDimension(TextureDimension::Tex3D), TextureID::None);
    EXPECT_TRUE(device->IsTexture(GetDefaultTextureForDimension(TextureDimension::Any)));
}

} // namespace
} // namespace Vorna
