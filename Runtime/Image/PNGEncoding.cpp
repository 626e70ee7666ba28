/*
 * Encodes an image as a PNG in memory and can write the result to a file. The pixels are first
 * converted to RGB24 or RGBA32, the two layouts handed to libpng, and libpng then appends its
 * output to a byte vector through a callback.
 */
#include "Runtime/Image/PNGEncoding.h"

#include "Platform/System/File.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Image/Image.h"

#include <png.h>

namespace Vorna {
namespace {

constexpr size_t kInitialFileBytes = 4096;
constexpr int kFastestCompression = 1;
constexpr int kBitsPerSample = 8;

void AppendBytes(png_structp png, png_bytep bytes, size_t count)
{
    auto& file = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    file.insert(file.end(), bytes, bytes + count);
}

/// libpng leaves by longjmp after an error, so nothing here may have a destructor.
bool WritePNG(png_structp png, png_infop info, const ImageReference& image, std::vector<uint8_t>& file)
{
    // Errors inside the libpng calls below return here. The caller keeps ownership of both
    // structures and frees them on success and failure alike.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // The empty flush function is needed: given null, libpng would use its default, which treats
    // the vector's address as a FILE.
    png_set_write_fn(png, &file, AppendBytes, [](png_structp) {});
    png_set_compression_level(png, kFastestCompression);
    png_set_IHDR(png, info, image.GetWidth(), image.GetHeight(), kBitsPerSample,
                 image.GetFormat() == TextureFormat::RGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Starts with the highest row, because PNG stores the picture from the top down.
    for (int32_t y = image.GetHeight() - 1; y >= 0; --y)
        png_write_row(png, image.GetRow(y));
    png_write_end(png, info);
    return true;
}

} // namespace

bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<uint8_t>& file)
{
    file.clear();
    file.reserve(kInitialFileBytes);

    const bool opaque = image.GetFormat() == TextureFormat::RGB24 || image.GetFormat() == TextureFormat::RGB565;
    const Image pixels(image.GetWidth(), image.GetHeight(), opaque ? TextureFormat::RGB24 : TextureFormat::RGBA32);
    // Also catches a conversion buffer that has no data. `file` is already empty by then.
    if (!image.HasData() || !pixels.HasData())
        return false;
    pixels.BlitImage(image, BlitMode::NoScale);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // `info` is null if either structure could not be created. After an error in `WritePNG`,
    // `file` may hold the beginning of a PNG.
    const bool written = info && WritePNG(png, info, pixels, file);
    png_destroy_write_struct(&png, &info);
    return written;
}

bool WriteImageToPNGFile(const ImageReference& image, std::string_view path)
{
    File file;
    std::vector<uint8_t> bytes;
    // Opening comes first, so a path that cannot be opened costs no encoding.
    return file.Open(PathToAbsolutePath(path), FileMode::Write) && ConvertImageToPNGBuffer(image, bytes) &&
           file.Write(bytes.data(), bytes.size());
}

} // namespace Vorna
