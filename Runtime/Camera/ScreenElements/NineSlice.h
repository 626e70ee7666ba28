#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

namespace Vorna {

/// The pixels at each edge of a texture that keep their size when the rest is stretched.
struct TextureBorders {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    bool operator==(const TextureBorders&) const = default;
};

inline constexpr Rectf kWholeTextureRect{0, 0, 1, 1};

enum class YAxis { Up, Down };

/// A texture stretched upright over a rectangle, whose edges are rounded to whole pixels.
struct NineSlice {
    Rectf screenRect;
    YAxis yAxis = YAxis::Up;
    Rectf sourceRect = kWholeTextureRect; ///< In texture coordinates.
    TextureBorders borders;
    int32_t textureWidth = 1;
    int32_t textureHeight = 1;
    ColorRGBA32 color;

    /// Leaves the grid in the device's dynamic buffer, ready to be drawn. False when there is no room.
    bool WriteChunk() const;
};

} // namespace Vorna
