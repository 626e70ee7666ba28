/*
 * Decodes a PNG held in memory with libpng, straight into an image supplied by the caller. The
 * signature is checked first, then the header is read, the destination is requested with the size
 * found there, and only then are the pixels read. Whatever the file's colour type, the rows come
 * out as four bytes per pixel.
 */
#include "Runtime/Image/ImageDecoding.h"

#include <algorithm>
#include <png.h>

namespace Vorna {
namespace {

constexpr size_t kSignatureBytes = 8;
constexpr double kScreenGamma = 2.0;
constexpr png_uint_32 kOpaque = 255;

/// libpng leaves by longjmp after an error, so the functions that call setjmp hold nothing with a destructor.
class PNGReader {
public:
    explicit PNGReader(std::span<const uint8_t> file)
        : m_Unread(file),
          m_Png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, [](png_structp, png_const_charp) {})),
          m_Info(png_create_info_struct(m_Png))
    {
    }
    ~PNGReader() { png_destroy_read_struct(&m_Png, &m_Info, nullptr); }
    // A copy would free the same libpng structures twice, and libpng holds the address of this
    // object for `ReadBytes`.
    PNGReader(const PNGReader&) = delete;
    PNGReader& operator=(const PNGReader&) = delete;

    int32_t GetWidth() const { return static_cast<int32_t>(png_get_image_width(m_Png, m_Info)); }
    int32_t GetHeight() const { return static_cast<int32_t>(png_get_image_height(m_Png, m_Info)); }

    bool ReadHeader()
    {
        if (!m_Info)
            return false;
        if (setjmp(png_jmpbuf(m_Png)))
            return false;
        png_set_read_fn(m_Png, this, ReadBytes);
        png_read_info(m_Png, m_Info);
        return true;
    }

    bool ReadPixels(const ImageReference& image)
    {
        // Set again here, because jumping back into `ReadHeader` after it has returned would be
        // undefined.
        if (setjmp(png_jmpbuf(m_Png)))
            return false;
        RequestFourBytePixels(image.GetFormat());
        if (double fileGamma = 0; png_get_gAMA(m_Png, m_Info, &fileGamma))
            png_set_gamma(m_Png, kScreenGamma, fileGamma);
        // Must come before png_read_update_info. An interlaced file takes seven passes, each over
        // all rows; the image keeps the pixels of earlier passes while later ones fill in the
        // rest.
        const int passes = png_set_interlace_handling(m_Png);
        png_read_update_info(m_Png, m_Info);

        for (int pass = 0; pass < passes; ++pass) {
            // PNG stores the top row first, while row 0 of the image is the lowest.
            for (int32_t y = image.GetHeight() - 1; y >= 0; --y)
                png_read_row(m_Png, image.GetRow(y), nullptr);
        }
        png_read_end(m_Png, nullptr);
        return true;
    }

private:
    static void ReadBytes(png_structp png, png_bytep destination, size_t count)
    {
        std::span<const uint8_t>& unread = static_cast<PNGReader*>(png_get_io_ptr(png))->m_Unread;
        // libpng expects exactly `count` bytes. png_error does not return, so the copy below never
        // reads past the end.
        if (count > unread.size())
            png_error(png, "the file ends early");
        std::copy_n(unread.begin(), count, destination);
        unread = unread.subspan(count);
    }

    void RequestFourBytePixels(TextureFormat format)
    {
        png_set_strip_16(m_Png);
        png_set_packing(m_Png);
        png_set_expand(m_Png); // Palettes, short grey samples and transparent colours.
        if (!(png_get_color_type(m_Png, m_Info) & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(m_Png);

        const bool alphaFirst = format == TextureFormat::ARGB32;
        if (alphaFirst)
            png_set_swap_alpha(m_Png);
        // The filler is added only to pixels without alpha; existing alpha is moved by the swap
        // above. The RGB pixel 10, 20, 30 becomes 255, 10, 20, 30 for `ARGB32` and 10, 20, 30, 255
        // otherwise.
        png_set_filler(m_Png, kOpaque, alphaFirst ? PNG_FILLER_BEFORE : PNG_FILLER_AFTER);
    }

    std::span<const uint8_t> m_Unread;
    png_structp m_Png;
    png_infop m_Info;
};

} // namespace

bool DecodePNG(std::span<const uint8_t> file, TextureFormat format, const DecodeDestination& getDestination)
{
    if (file.size() < kSignatureBytes || !png_check_sig(file.data(), kSignatureBytes))
        return false;
    PNGReader reader(file);
    if (!reader.ReadHeader())
        return false;
    const ImageReference image = getDestination(reader.GetWidth(), reader.GetHeight(), format);
    return image.HasData() && reader.ReadPixels(image);
}

} // namespace Vorna
