#include "Runtime/Image/ImageDecoding.h"

#include <csetjmp>
#include <cstdio> // Before jpeglib.h, which needs FILE.

#include <jpeglib.h>

namespace Vorna {
namespace {

/// Each scan of a progressive file costs a pass over the whole image but only a few bytes. Real files have about ten.
constexpr int kMaxScans = 500;

/// Errors leave libjpeg by longjmp, so the functions that call setjmp hold nothing with a destructor.
class JPEGReader {
public:
    JPEGReader()
    {
        m_Jpeg.err = jpeg_std_error(&m_Errors);
        m_Jpeg.client_data = this;
        m_Errors.error_exit = Fail;
        m_Progress.progress_monitor = LimitScans;
    }
    ~JPEGReader() { jpeg_destroy_decompress(&m_Jpeg); }
    JPEGReader(const JPEGReader&) = delete;
    JPEGReader& operator=(const JPEGReader&) = delete;

    int32_t GetWidth() const { return static_cast<int32_t>(m_Jpeg.image_width); }
    int32_t GetHeight() const { return static_cast<int32_t>(m_Jpeg.image_height); }
    bool IsGreyOrColor() const { return m_Jpeg.num_components == 1 || m_Jpeg.num_components == 3; }

    bool ReadHeader(std::span<const uint8_t> file)
    {
        if (setjmp(m_ErrorReturn))
            return false;
        jpeg_create_decompress(&m_Jpeg);
        m_Jpeg.progress = &m_Progress;
        jpeg_mem_src(&m_Jpeg, file.data(), file.size()); // Warns at an early end, and supplies the end marker.
        jpeg_read_header(&m_Jpeg, TRUE);
        return true;
    }

    bool ReadPixels(const ImageReference& image)
    {
        if (setjmp(m_ErrorReturn))
            return false;
        m_Jpeg.out_color_space = image.GetFormat() == TextureFormat::RGBA32 ? JCS_EXT_RGBA : JCS_EXT_RGB;
        jpeg_start_decompress(&m_Jpeg);
        for (int32_t y = image.GetHeight() - 1; y >= 0; --y) {
            JSAMPROW row = image.GetRow(y);
            jpeg_read_scanlines(&m_Jpeg, &row, 1);
        }
        jpeg_finish_decompress(&m_Jpeg);
        return true;
    }

private:
    static JPEGReader& From(j_common_ptr jpeg) { return *static_cast<JPEGReader*>(jpeg->client_data); }

    [[noreturn]] static void Fail(j_common_ptr jpeg)
    {
        jpeg->err->output_message(jpeg);
        std::longjmp(From(jpeg).m_ErrorReturn, 1);
    }

    static void LimitScans(j_common_ptr jpeg)
    {
        if (From(jpeg).m_Jpeg.input_scan_number > kMaxScans)
            std::longjmp(From(jpeg).m_ErrorReturn, 1);
    }

    jpeg_decompress_struct m_Jpeg{};
    jpeg_error_mgr m_Errors{};
    jpeg_progress_mgr m_Progress{};
    std::jmp_buf m_ErrorReturn{};
};

} // namespace

bool DecodeJPEG(std::span<const uint8_t> file, TextureFormat format, const DecodeDestination& getDestination)
{
    JPEGReader reader;
    if (!reader.ReadHeader(file) || !reader.IsGreyOrColor())
        return false;
    // Asked before decoding starts, where libjpeg may allocate for the whole image.
    const ImageReference image = getDestination(reader.GetWidth(), reader.GetHeight(), format);
    return image.HasData() && reader.ReadPixels(image);
}

} // namespace Vorna
