// Loads the input as an image file, and takes it again as the raw pixels of a texture. Either way the picture then
// goes through what textures do with theirs.

#include "Runtime/Image/AtlasPacker.h"
#include "Runtime/Image/ImageExtraction.h"
#include "Runtime/Image/ImageLoading.h"
#include "Runtime/Image/PixelAccess.h"
#include "Tests/Fuzz/Image/FuzzedPictures.h"
#include "Tests/Support/Images/OwnedMipChain.h"

#include <cstdio>
#include <zlib.h>

namespace Vorna {
namespace {

/// The atlas that a loaded file is packed into, three times over.
constexpr int32_t kFileAtlasSize = 64, kFileAtlasPadding = 1;

/// Taken as pixels, the input ends in these bytes: the format, the width and the height, the atlas's size, and a last
/// byte whose top bit asks for mip maps and whose low bits give the atlas's padding.
constexpr size_t kPixelOptionBytes = 5;
/// The format byte runs through the stored format numbers, up to the last.
constexpr int32_t kFormatNumbers = static_cast<int32_t>(TextureFormat::CompressedRGBA4Bit) + 1;
constexpr int32_t kMostPixelSide = 40;
constexpr int32_t kAtlasSizes = 100;
constexpr int32_t kPaddings = 8;
constexpr uint8_t kMipMapsBit = 0x80;

/// Without this, nearly every change to a PNG would stop at the checksum of its chunk.
void RepairPNGChecksums(std::span<uint8_t> file)
{
    constexpr size_t kSignatureBytes = 8, kFieldBytes = 4, kFrameBytes = 3 * kFieldBytes;
    if (file.size() < kSignatureBytes || file[1] != 'P')
        return;
    for (std::span chunk = file.subspan(kSignatureBytes); chunk.size() >= kFrameBytes;) {
        const size_t length = uint32_t{chunk[0]} << 24 | chunk[1] << 16 | chunk[2] << 8 | chunk[3];
        if (length > chunk.size() - kFrameBytes)
            return;
        const uLong checksum = crc32(0, &chunk[kFieldBytes], kFieldBytes + length);
        for (size_t i = 0; i < kFieldBytes; ++i)
            chunk[2 * kFieldBytes + length + i] = static_cast<uint8_t>(checksum >> (24 - 8 * i));
        chunk = chunk.subspan(kFrameBytes + length);
    }
}

void Exercise(const MipChain& image, int32_t atlasSize, int32_t padding)
{
    CreateMipMapChain(image);

    MipChain shape = image;
    shape.width = static_cast<int32_t>(NextPowerOfTwo(image.width));
    shape.height = static_cast<int32_t>(NextPowerOfTwo(image.height));
    FillPaddedCopy(image, OwnedMipChain(shape));
    shape.format = TextureFormat::RGBA32;
    FillScaledCopy(image, OwnedMipChain(shape));

    if (IsPixelReadableFormat(image.format))
        ReadPixelBilinear(image, 0.99f, -0.01f, PixelWrap::Repeat);

    const MipChain images[] = {image, image, image};
    if (const std::optional<AtlasLayout> layout = PackAtlas(images, atlasSize, padding))
        FillAtlas(*layout, images, OwnedMipChain({layout->format, layout->width, layout->height, layout->hasMipMaps}));
}

void LoadAsFile(std::span<const uint8_t> input)
{
    std::vector<uint8_t> file(input.begin(), input.end());
    RepairPNGChecksums(file);

    // The length picks the options, so that ordinary files serve as seeds.
    const bool mipMaps = file.size() & 1;
    const auto compression = file.size() & 2 ? std::optional(DXTQuality::Normal) : std::nullopt;
    OwnedMipChain image;
    const auto getStorage = [&](int32_t width, int32_t height, TextureFormat format) -> MipChain {
        if (int64_t{width} * height > kMostFuzzedPixels)
            return {};
        return image = OwnedMipChain({format, width, height, mipMaps});
    };
    if (LoadImageFile(file, compression, getStorage))
        Exercise(image, kFileAtlasSize, kFileAtlasPadding);
}

/// The options come from the end, which the decoders are the least strict about.
void TakeAsPixels(std::span<const uint8_t> input)
{
    if (input.size() < kPixelOptionBytes)
        return;
    const std::span options = input.last<kPixelOptionBytes>();
    const auto format = static_cast<TextureFormat>(options[0] % kFormatNumbers);
    if (!IsValidTextureFormat(format))
        return;
    const bool mipMaps = (options[4] & kMipMapsBit) != 0;
    OwnedMipChain image({format, options[1] % kMostPixelSide + 1, options[2] % kMostPixelSide + 1, mipMaps});
    std::copy_n(input.begin(), std::min(input.size(), image.bytes.size()), image.data);
    Exercise(image, options[3] % kAtlasSizes, options[4] % kPaddings - 1);
}

} // namespace
} // namespace Vorna

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The decoders complain about nearly every input. The fuzzer and the sanitizers keep the real stream.
    stderr = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vorna::LoadAsFile({data, size});
    Vorna::TakeAsPixels({data, size});
    return 0;
}
