/*
 * Checks the matrix that carries GUI points into the clip texture, by putting points through its
 * first two rows.
 */
#include "Runtime/Gui/GUIClip.h"
#include "Runtime/Math/Vector2.h"

#include <cmath>
#include <gtest/gtest.h>

namespace Vorna {
namespace {

Vector2f MapToClipTexture(const Matrix4x4f& matrix, Vector2f point)
{
    return {matrix(0, 0) * point.x + matrix(0, 1) * point.y + matrix(0, 3),
            matrix(1, 0) * point.x + matrix(1, 1) * point.y + matrix(1, 3)};
}

TEST(GUIClip, MapsTheRectangleOntoTheInnerTexelsOfTheClipTexture)
{
    const Matrix4x4f matrix = CalculateGUIClipMatrix({100, 50, 200, 100});
    // The corners land at 1/16 and 15/16, which leaves a sixteenth on each side for points outside
    // the rectangle.
    EXPECT_EQ(Vector2f(0.0625f, 0.0625f), MapToClipTexture(matrix, {100, 50}));
    EXPECT_EQ(Vector2f(0.9375f, 0.9375f), MapToClipTexture(matrix, {300, 150}));
    // The third coordinate is 1 whatever the depth of the point.
    EXPECT_EQ(0, matrix(2, 2));
    EXPECT_EQ(1, matrix(2, 3));
}

TEST(GUIClip, SendsEveryPointOfARectangleWithoutAreaToTheBorder)
{
    for (const Rectf& rect : {Rectf{0, 0, 0, 0}, Rectf{0, 20, 100, 0}, Rectf{40, 0, 0, 30}}) {
        const Matrix4x4f matrix = CalculateGUIClipMatrix(rect);
        for (const Vector2f point : {Vector2f(0, 0), Vector2f(40, 20), Vector2f(1000, -3)}) {
            const Vector2f mapped = MapToClipTexture(matrix, point);
            // Scaling by the inverse of a zero width or height would give infinity or NaN, so such
            // rectangles need a finite matrix of their own.
            EXPECT_TRUE(std::isfinite(mapped.x) && std::isfinite(mapped.y));
            EXPECT_LT(mapped.x, 1.0f / 16);
            EXPECT_LT(mapped.y, 1.0f / 16);
        }
    }
}

} // namespace
} // namespace Vorna
