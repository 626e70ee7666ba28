/*
 * Converts 4:2:0 frames to ARGB pixels through tables built at compile time, and repeats the
 * picture's edges in the buffer. `ConvertYUVFrame` lets `CanConvert` check the planes and the
 * buffer once, so its loops run without bounds checks. Each 2 x 2 block looks up its chroma once
 * and adds it to the luma of its pixels, and the clamp table brings the sums into 0 to 255.
 * `WidenPictureEdges` copies pixels as they stand, so it has to come after the conversion.
 */
#include "Runtime/Movie/YUVConversion.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace Vorna {
namespace {

using Table = std::array<int16_t, 256>;

/// (factor * (i - 128) + 128) >> 8 for the chroma terms, written as one product and a constant. The shift of a
/// negative value rounds toward minus infinity.
constexpr Table MakeTable(int32_t factor, int32_t constant)
{
    Table table{};
    for (int32_t i = 0; i < 256; ++i)
        table[i] = static_cast<int16_t>((factor * i - constant) >> 8);
    return table;
}

// 4768 is 298 * 16, so luma 16 gives 0. Luma 235 gives (70030 - 4768) >> 8 = 254, and luma below
// 16 goes negative until the clamp.
constexpr Table kLuma = MakeTable(298, 4768);
// The constant of a chroma table is factor * 128 - 128, here 52352 - 128. The neutral value 128
// thus gives 128 >> 8 = 0.
constexpr Table kRedFromV = MakeTable(409, 52224);
constexpr Table kGreenFromV = MakeTable(208, 26496);
constexpr Table kGreenFromU = MakeTable(100, 12672);
// The widest chroma term, from -258 to 256. With luma from -19 to 278 the sums run from -277 to
// 534, inside the clamp table.
constexpr Table kBlueFromU = MakeTable(516, 65920);

/// Addressed from -384 to 639, which holds every sum of the tables above.
constexpr int32_t kClampBias = 384;
// Entry i stands for the sum i - 384: entries up to 384 hold 0, and those from 639 on hold 255.
constexpr std::array<uint8_t, 1024> kClamp = [] {
    std::array<uint8_t, 1024> table{};
    for (int32_t i = 0; i < 1024; ++i)
        table[i] = static_cast<uint8_t>(std::clamp(i - kClampBias, 0, 255));
    return table;
}();
// Points into the middle of the table, so a negative sum is a valid index.
constexpr const uint8_t* kClampOrigin = kClamp.data() + kClampBias;

// Red and blue are added to the luma; green is subtracted.
struct ChromaTerms {
    int32_t red;
    int32_t green;
    int32_t blue;
};

inline ChromaTerms LookUpChroma(uint8_t u, uint8_t v)
{
    return {kRedFromV[v], kGreenFromU[u] + kGreenFromV[v], kBlueFromU[u]};
}

// Byte 0, the alpha, is not touched. With neutral chroma, luma 126 gives (37548 - 4768) >> 8 = 128
// in all three colours.
inline void PutPixel(uint8_t* pixel, uint8_t y, const ChromaTerms& chroma)
{
    const int32_t luma = kLuma[y];
    pixel[1] = kClampOrigin[luma + chroma.red];
    pixel[2] = kClampOrigin[luma - chroma.green];
    pixel[3] = kClampOrigin[luma + chroma.blue];
}

bool HoldsRows(const YUVPlane& plane)
{
    if (plane.width <= 0 || plane.height <= 0 || std::abs(plane.stride) < plane.width)
        return false;
    // The last row needs only its width, not a full stride: 320 x 240 with stride 352 needs 239 *
    // 352 + 320 = 84448 bytes. A negative stride counts by its size.
    const size_t span = static_cast<size_t>(plane.height - 1) * static_cast<size_t>(std::abs(plane.stride)) +
                        static_cast<size_t>(plane.width);
    return span <= plane.bytes.size();
}

bool CanConvert(const YUVFrame& frame, const VideoFrameBuffer& destination)
{
    const int32_t width = frame.pictureWidth;
    const int32_t height = frame.pictureHeight;
    if (width <= 0 || height <= 0 || frame.pictureX < 0 || frame.pictureY < 0)
        return false;
    if (!HoldsRows(frame.luma) || !HoldsRows(frame.blueDifference) || !HoldsRows(frame.redDifference))
        return false;
    // Adds in 64 bits, so that a large offset plus a large size cannot wrap and pass.
    const auto fits = [](int64_t start, int64_t length, int32_t room) { return start + length <= room; };
    // The index of the last chroma sample read: offset 16 and width 5 give 8 + 2 = 10, so the
    // chroma planes need at least 11 columns.
    const int32_t lastChromaX = frame.pictureX / 2 + (width - 1) / 2;
    const int32_t lastChromaY = frame.pictureY / 2 + (height - 1) / 2;
    return fits(frame.pictureX, width, frame.luma.width) && fits(frame.pictureY, height, frame.luma.height) &&
           lastChromaX < std::min(frame.blueDifference.width, frame.redDifference.width) &&
           lastChromaY < std::min(frame.blueDifference.height, frame.redDifference.height) &&
           width <= destination.rowLength && height <= destination.rowCount &&
           VideoFrameBuffer::CalculateSize(destination.rowLength, destination.rowCount) <= destination.bytes.size();
}

} // namespace

bool ConvertYUVFrame(const YUVFrame& frame, const VideoFrameBuffer& destination)
{
    if (!CanConvert(frame, destination))
        return false;

    constexpr int32_t kPixel = VideoFrameBuffer::kBytesPerPixel;
    const int32_t width = frame.pictureWidth;
    const int32_t height = frame.pictureHeight;
    // Clears the lowest bit, so width 5 has 4 paired columns and one left for the tail.
    const int32_t pairedWidth = width & ~1;
    // The column right of an odd picture is read from the plane's last column when the picture touches it.
    const int32_t tailNeighbour = std::min(frame.pictureX + width, frame.luma.width - 1) - frame.pictureX;
    const bool writesTailNeighbour = (width & 1) != 0 && width < destination.rowLength;

    for (int32_t y = 0; y < height; y += 2) {
        const int32_t lumaRow = frame.pictureY + y;
        const uint8_t* top = frame.luma.Row(lumaRow) + frame.pictureX;
        // An odd height may end on the plane's last row; that row is then read twice instead of
        // going past the plane.
        const uint8_t* bottom = frame.luma.Row(std::min(lumaRow + 1, frame.luma.height - 1)) + frame.pictureX;
        const int32_t chromaRow = frame.pictureY / 2 + y / 2;
        const uint8_t* u = frame.blueDifference.Row(chromaRow) + frame.pictureX / 2;
        const uint8_t* v = frame.redDifference.Row(chromaRow) + frame.pictureX / 2;
        // Row -1 is the spare row below the picture.
        uint8_t* upper = destination.Row(height - 1 - y);
        // Height 5 fills rows 4 and 3, then 2 and 1, then 0 and -1.
        uint8_t* lower = destination.Row(height - 2 - y);

        for (int32_t x = 0; x < pairedWidth; x += 2) {
            const ChromaTerms chroma = LookUpChroma(u[x / 2], v[x / 2]);
            PutPixel(upper + x * kPixel, top[x], chroma);
            PutPixel(upper + (x + 1) * kPixel, top[x + 1], chroma);
            PutPixel(lower + x * kPixel, bottom[x], chroma);
            PutPixel(lower + (x + 1) * kPixel, bottom[x + 1], chroma);
        }
        if (pairedWidth == width)
            continue;
        const int32_t x = pairedWidth;
        const ChromaTerms chroma = LookUpChroma(u[x / 2], v[x / 2]);
        PutPixel(upper + x * kPixel, top[x], chroma);
        PutPixel(lower + x * kPixel, bottom[x], chroma);
        // Without room to the right, this write would land on the first pixel of the next buffer
        // row, which is already converted in the case of `upper`.
        if (writesTailNeighbour) {
            PutPixel(upper + (x + 1) * kPixel, top[tailNeighbour], chroma);
            PutPixel(lower + (x + 1) * kPixel, bottom[tailNeighbour], chroma);
        }
    }
    return true;
}

void WidenPictureEdges(const VideoFrameBuffer& buffer, int32_t pictureWidth, int32_t pictureHeight)
{
    constexpr int32_t kPixel = VideoFrameBuffer::kBytesPerPixel;
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return;
    // Rows run bottom first, so index `pictureHeight` is the row above the picture's top.
    if (pictureHeight < buffer.rowCount && buffer.rowCount > 1)
        std::memcpy(buffer.Row(pictureHeight), buffer.Row(pictureHeight - 1),
                    static_cast<size_t>(buffer.rowLength) * kPixel);
    if (pictureWidth < buffer.rowLength && buffer.rowLength > 1) {
        // Goes over all rows, the one copied above included, so the corner takes the picture's
        // corner pixel.
        for (int32_t row = 0; row < buffer.rowCount; ++row) {
            uint8_t* pixels = buffer.Row(row);
            std::memcpy(pixels + pictureWidth * kPixel, pixels + (pictureWidth - 1) * kPixel, kPixel);
        }
    }
}

} // namespace Vorna
