/*
 * Turns a screen rectangle, a source rectangle and borders into an indexed triangle grid in the
 * device's dynamic buffer. WriteChunk has CutAxis place four lines along each axis, and WriteGrid
 * crosses them into vertices and cells. Without borders only the outer lines are used, which makes
 * one quad with 4 vertices and 6 indices instead of 16 and 54.
 */
#include "Runtime/Camera/ScreenElements/NineSlice.h"

#include "Runtime/Camera/ColoredVertex.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstring>

namespace Vorna {

namespace {

constexpr int32_t kIndicesPerCell = 6;

/// A line of the grid.
struct Cut {
    float pixel;
    float uv;
};

/// `direction` is the sign of the pixels' way from the first edge to the last.
std::array<Cut, 4> CutAxis(Cut first, Cut last, int32_t firstBorder, int32_t lastBorder, int32_t texels,
                           float direction)
{
    // The edge is rounded before the border is added, so a border stays a whole number of pixels
    // wide. An edge at 100.4 with a border of 8 in 64 texels gives pixel 108 and a texture
    // coordinate 0.125 further in. At least one texel is assumed, to avoid dividing by zero.
    const auto moved = [&](Cut cut, float border) {
        return Cut{Roundf(cut.pixel) + border * direction, cut.uv + border / static_cast<float>(std::max(texels, 1))};
    };
    return {moved(first, 0), moved(first, static_cast<float>(firstBorder)),
            moved(last, -static_cast<float>(lastBorder)), moved(last, 0)};
}

// Both spans must have the same length, since one side serves for columns and rows alike.
bool WriteGrid(std::span<const Cut> columns, std::span<const Cut> rows, ColorRGBA32 color)
{
    const auto side = static_cast<int32_t>(columns.size());
    const int32_t vertexCount = side * side;
    const int32_t indexCount = (side - 1) * (side - 1) * kIndicesPerCell;
    DynamicVBO& buffer = GetGfxDevice().GetDynamicVBO();
    const std::optional<ChunkMemory> chunk =
        buffer.GetChunk(ColoredVertex::kChannels, vertexCount, indexCount, ChunkPrimitive::IndexedTriangles);
    if (!chunk)
        return false;

    auto index = chunk->indices.begin();
    for (int32_t i = 0; i < vertexCount; ++i) {
        const Cut& column = columns[i % side];
        const Cut& row = rows[i / side];
        const ColoredVertex vertex{{column.pixel, row.pixel, 0}, color, {column.uv, row.uv}};
        std::memcpy(&chunk->vertices[i * sizeof vertex], &vertex, sizeof vertex);

        const bool startsCell = &column != &columns.back() && &row != &rows.back();
        // With four lines a side, vertex 5 starts the cell with the triangles 5, 9, 6 and 6, 9,
        // 10. Vertices in the last column or row start none.
        if (startsCell)
            index = std::ranges::copy(std::array{i, i + side, i + 1, i + 1, i + side, i + side + 1}, index).out;
    }
    buffer.ReleaseChunk(vertexCount, indexCount);
    return true;
}

} // namespace

bool NineSlice::WriteChunk() const
{
    const bool isYUp = yAxis == YAxis::Up;
    // Rows run from the bottom up, as the texture coordinates do. With y pointing down, a
    // rectangle at y = 10 of height 50 has its bottom at 60, and the borders then move towards
    // smaller pixels.
    const float bottom = isYUp ? screenRect.y : screenRect.GetYMax();
    const float top = isYUp ? screenRect.GetYMax() : screenRect.y;
    const std::array columns = CutAxis({screenRect.x, sourceRect.x}, {screenRect.GetXMax(), sourceRect.GetXMax()},
                                       borders.left, borders.right, textureWidth, 1);
    const std::array rows = CutAxis({bottom, sourceRect.y}, {top, sourceRect.GetYMax()}, borders.bottom, borders.top,
                                    textureHeight, isYUp ? 1 : -1);

    const ColorRGBA32 vertexColor = ToVertexColor(color);
    if (borders == TextureBorders{})
        return WriteGrid(std::array{columns.front(), columns.back()}, std::array{rows.front(), rows.back()},
                         vertexColor);
    return WriteGrid(columns, rows, vertexColor);
}

} // namespace Vorna
