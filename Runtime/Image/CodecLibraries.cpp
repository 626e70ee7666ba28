#include "Platform/System/SharedLibrary.h"

#include <cstdio> // Before jpeglib.h, which needs FILE.
#include <jpeglib.h>
#include <stb_dxt.h>

// The JPEG decoder and the DXT compressor, loaded by the first JPEG image and the first texture compressed at run
// time rather than with the player, whose start they only lengthened. Each function that the image code calls is
// defined here under the library's own name and hands the call on to the loaded library; the player is not linked to
// either.

namespace Vorna {
namespace {

RequiredLibrary& GetJpeg()
{
    static RequiredLibrary library{"libjpeg.so.62"};
    return library;
}

RequiredLibrary& GetStb()
{
    static RequiredLibrary library{"libstb.so.0"};
    return library;
}

} // namespace
} // namespace Vorna

#define VORNA_JPEG_FORWARD(Result, name, parameters, arguments)                                                        \
    VORNA_FORWARD_TO_LIBRARY(Vorna::GetJpeg(), Result, name, parameters, arguments)

VORNA_JPEG_FORWARD(jpeg_error_mgr*, jpeg_std_error, (jpeg_error_mgr * err), (err))
VORNA_JPEG_FORWARD(void, jpeg_CreateDecompress, (j_decompress_ptr cinfo, int version, size_t structsize),
                   (cinfo, version, structsize))
VORNA_JPEG_FORWARD(void, jpeg_destroy_decompress, (j_decompress_ptr cinfo), (cinfo))
VORNA_JPEG_FORWARD(void, jpeg_mem_src, (j_decompress_ptr cinfo, const unsigned char* inbuffer, unsigned long insize),
                   (cinfo, inbuffer, insize))
VORNA_JPEG_FORWARD(int, jpeg_read_header, (j_decompress_ptr cinfo, boolean require_image), (cinfo, require_image))
VORNA_JPEG_FORWARD(boolean, jpeg_start_decompress, (j_decompress_ptr cinfo), (cinfo))
VORNA_JPEG_FORWARD(JDIMENSION, jpeg_read_scanlines,
                   (j_decompress_ptr cinfo, JSAMPARRAY scanlines, JDIMENSION max_lines), (cinfo, scanlines, max_lines))
VORNA_JPEG_FORWARD(boolean, jpeg_finish_decompress, (j_decompress_ptr cinfo), (cinfo))

VORNA_FORWARD_TO_LIBRARY(Vorna::GetStb(), void, stb_compress_dxt_block,
                         (unsigned char* dest, const unsigned char* src_rgba_four_bytes_per_pixel, int alpha, int mode),
                         (dest, src_rgba_four_bytes_per_pixel, alpha, mode))
