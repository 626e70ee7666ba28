/*
 * Turns the bytes of a JPEG or PNG file into pixels by trying a table of decoders in order until
 * one succeeds. The storage callback is run from inside a decoder, once the size is known, so
 * plain pixels land directly in the caller's memory. When compressing, they go into a temporary
 * RGBA32 chain instead, which is reduced level by level and then compressed into that memory.
 */
#include "Runtime/Image/ImageLoading.h"

#include "Runtime/Image/ImageDecoding.h"
#include "Runtime/Math/Color.h"

namespace Vorna {
namespace {

struct Codec {
    bool (*decode)(std::span<const uint8_t>, TextureFormat, const DecodeDestination&);
    TextureFormat plainFormat;
    TextureFormat compressedFormat;
};

constexpr Codec kCodecs[] = {
    {DecodeJPEG, TextureFormat::RGB24, TextureFormat::DXT1},
    {DecodePNG, TextureFormat::ARGB32, TextureFormat::DXT5},
};

bool LoadPlain(const Codec& codec, std::span<const uint8_t> file, const ImageStorage& getStorage)
{
    return codec.decode(file, codec.plainFormat, [&](int32_t width, int32_t height, TextureFormat format) {
        return getStorage(width, height, format).GetLevel(0);
    });
}

bool LoadCompressed(const Codec& codec, std::span<const uint8_t> file, DXTQuality quality,
                    const ImageStorage& getStorage)
{
    MipChain storage;
    MipChain decoded;
    PixelBuffer decodedPixels;
    // Runs inside the decoder. The storage is requested before the temporary pixels are allocated,
    // so a refusal costs no memory: the empty view makes the decoder return false.
    const auto allocate = [&](int32_t width, int32_t height, TextureFormat format) {
        storage = getStorage(width, height, codec.compressedFormat);
        if (!storage.data)
            return ImageReference();
        decoded = {format, width, height, storage.hasMipMaps};
        decodedPixels = AllocatePixels(decoded.CalculateSize(), format);
        decoded.data = decodedPixels.get();
        return decoded.GetLevel(0);
    };
    if (!codec.decode(file, TextureFormat::RGBA32, allocate))
        return false;
    CreateMipMapChain(decoded);
    return CompressMipChain(decoded, storage, quality);
}

} // namespace

bool LoadImageFile(std::span<const uint8_t> file, std::optional<DXTQuality> compression, const ImageStorage& getStorage)
{
    // Stops at the first success. A PNG fails in the JPEG decoder at the header, before any
    // storage is requested.
    return std::ranges::any_of(kCodecs, [&](const Codec& codec) {
        return compression ? LoadCompressed(codec, file, *compression, getStorage) : LoadPlain(codec, file, getStorage);
    });
}

Image CreateErrorImage()
{
    constexpr int32_t kSide = 8;
    constexpr const char* kRowsFromTheTop[kSide] = {
        "..####..", //
        ".##..##.", //
        ".##..##.", //
        "....##..", //
        "...##...", //
        "........", //
        "...##...", //
        "...##...",
    };
    constexpr ColorRGBA32 kRed(255, 0, 0);
    constexpr ColorRGBA32 kWhite(255, 255, 255);

    Image image(kSide, kSide, TextureFormat::RGB24);
    for (int32_t y = 0; y < kSide; ++y) {
        // Row 0 is the lowest, so y = 0 reads the last string, kRowsFromTheTop[7].
        for (int32_t x = 0; x < kSide; ++x)
            image.ClipImage(x, y, 1, 1).ClearImage(kRowsFromTheTop[kSide - 1 - y][x] == '#' ? kRed : kWhite);
    }
    return image;
}

} // namespace Vorna
