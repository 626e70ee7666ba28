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

constinit RequiredLibrary gJpeg{"libjpeg.so.62"};
constinit RequiredLibrary gStb{"libstb.so.0"};

} // namespace
} // namespace Vorna

VORNA_FORWARD_TO_LIBRARY(Vorna::gJpeg, jpeg_error_mgr*, jpeg_std_error, (jpeg_error_mgr * err), (err))
VORNA_FORWARD_TO_LIBRARY(Vorna::gJpeg, void, jpeg_CreateDecompress,
                         (j_decompress_ptr cinfo, int version, size_t structsize), (cinfo, version, structsize))
VORNA_FORWARD_TO_LIBRARY(Vorna::gJpeg, void, jpeg_destroy_decompress, (j_decompress_ptr cinfo), (cinfo))
VORNA_FORWARD_TO_LIBRARY(Vorna::gJpeg, void, jpeg_mem_src,
                         (j_decompress_ptr cinfo, const unsigned char* inbuffer, unsigned long insize),
                         (cinfo, inbuffer, insize))
VORNA_FORWARD_TO_LIBRARY(Vorna::gJpeg, int, jpeg_read_header, (j_decompress_ptr cinfo, boolean require_image),
                         (cinfo, require_image))
VORNA_FORWARD_TO_LIBRARY(Vorna::gJpeg, boolean, jpeg_start_decompress, (j_decompress_ptr cinfo), (cinfo))
VORNA_FORWARD_TO_LIBRARY(Vorna::gJpeg, JDIMENSION, jpeg_read_scanlines,
                         (j_decompress_ptr cinfo, JSAMPARRAY scanlines, JDIMENSION max_lines),
                         (cinfo, scanlines, max_lines))
VORNA_FORWARD_TO_LIBRARY(Vorna::gJpeg, boolean, jpeg_finish_decompress, (j_decompress_ptr cinfo), (cinfo))

VORNA_FORWARD_TO_LIBRARY(Vorna::gStb, void, stb_compress_dxt_block,
                         (unsigned char* dest, const unsigned char* src_rgba_four_bytes_per_pixel, int alpha, int mode),
                         (dest, src_rgba_four_bytes_per_pixel, alpha, mode))
