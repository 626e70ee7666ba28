#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Turning a decoded movie frame into the pixels of its texture. Functions of their arguments only: any thread.

namespace Vorna {

/// One plane of a decoded picture. A negative stride means that the plane's first row lies at the end of `bytes`.
struct YUVPlane {
    std::span<const uint8_t> bytes;
    int32_t width = 0;
    int32_t height = 0;
    ptrdiff_t stride = 0;

    const uint8_t* Row(int32_t y) const
    {
        return stride >= 0 ? bytes.data() + y * stride : bytes.data() + (height - 1 - y) * -stride;
    }
};

/// A 4:2:0 frame and the picture inside it: `pictureWidth` x `pictureHeight` at (`pictureX`, `pictureY`) of the luma
/// plane. Its first row is the top of the picture.
struct YUVFrame {
    YUVPlane luma;
    YUVPlane blueDifference;
    YUVPlane redDifference;
    int32_t pictureX = 0;
    int32_t pictureY = 0;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
};

/// The frame buffer of a video texture: `rowCount` rows of `rowLength` pixels, bottom row first, 4 bytes a pixel in the
/// order A, R, G, B. `bytes` begins with one spare row in front of row 0.
struct VideoFrameBuffer {
    std::span<uint8_t> bytes;
    int32_t rowLength = 0;
    int32_t rowCount = 0;

    static constexpr int32_t kBytesPerPixel = 4;
    /// Row -1 is the spare row.
    uint8_t* Row(int32_t row) const
    {
        return bytes.data() + static_cast<size_t>(row + 1) * static_cast<size_t>(rowLength) * kBytesPerPixel;
    }
    static constexpr size_t CalculateSize(int32_t rowLength, int32_t rowCount)
    {
        return static_cast<size_t>(rowCount + 1) * static_cast<size_t>(rowLength) * kBytesPerPixel;
    }
};

/// Converts the picture with the studio-range BT.601 integer tables, top row into buffer row height - 1, leaving the
/// alpha bytes alone. Pixels go in 2 x 2 blocks, so an odd width also writes the column right of the picture where the
/// row has room, and an odd height the spare row. False, with nothing written, for a frame without chroma or a picture
/// that its planes or the buffer cannot hold.
bool ConvertYUVFrame(const YUVFrame& frame, const VideoFrameBuffer& destination);

/// Copies the picture's last row and column into the row above and the column right of it, where the buffer has them,
/// so that filtering at the picture's edge stays inside the picture.
void WidenPictureEdges(const VideoFrameBuffer& buffer, int32_t pictureWidth, int32_t pictureHeight);

} // namespace Vorna
