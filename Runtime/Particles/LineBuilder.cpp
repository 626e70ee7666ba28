/*
 * Turns a list of world points into a ribbon of vertex pairs that faces the camera, and draws it.
 * The drawing function reserves room in the shared dynamic buffer, has the strip built straight
 * into it, releases it with the count used and then submits it. Colours come from a five-key ramp
 * when there is one, otherwise from a blend of two end colours.
 */
#include "Runtime/Particles/LineBuilder.h"

#include "Runtime/Camera/ColoredVertex.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Serialize/Transfer.h"

#include <cstring>

namespace Vorna {

template <class Visitor> void LineParameters::Transfer(Visitor& transfer)
{
    transfer.Transfer(startWidth, "startWidth");
    transfer.Transfer(endWidth, "endWidth");
    transfer.Transfer(m_StartColor, "m_StartColor");
    transfer.Transfer(m_EndColor, "m_EndColor");
}

VORNA_INSTANTIATE_TRANSFER(LineParameters);

// Works in fixed point: t is spread over 18 bits, of which the top two pick the key and the next
// eight the weight. For t = 0.5, x is 131071, which gives key 1 and weight 255. The weight is
// divided by 256, so at t = 1 a channel rising from 0 to 255 ends at 254.
ColorRGBA32 EvaluateGradient(const ColorGradient& gradient, float t)
{
    const auto x = static_cast<uint32_t>(TruncateToInt(t * 262143));
    // Holds the index at 3, so that key + 1 stays inside the five keys.
    const uint32_t key = std::min(x >> 16, 3u);
    const int32_t weight = static_cast<int32_t>((x >> 8) & 255);
    const ColorRGBA32 from = gradient[key], to = gradient[key + 1];
    const auto channel = [weight](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(a + FloorfToInt(static_cast<float>((b - a) * weight) / 256));
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

namespace {

ColorRGBA32 Blend(ColorRGBA32 start, ColorRGBA32 end, float t)
{
    const ColorRGBA a = static_cast<ColorRGBA>(start), b = static_cast<ColorRGBA>(end);
    const auto channel = [t](float from, float to) {
        return static_cast<uint8_t>(std::lrint(Clamp01(from * (1 - t) + to * t) * 255));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

} // namespace

void BuildCameraFacingStrip(const LineParameters& parameters, std::span<const Vector3f> points)
{
    const size_t count = points.size();
    // With a single point this would be 0 and t would be 0/0, hence the need for two points.
    const float last = static_cast<float>(count - 1);
    Vector3f direction = Vector3f::kZero;
    for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / last;
        const Vector3f point = parameters.view.MultiplyPoint3(points[i]);
        // The last point has no successor and keeps the direction of the segment before it.
        if (i + 1 < count)
            direction = point - parameters.view.MultiplyPoint3(points[i + 1]);

        const float halfWidth = (parameters.endWidth * t + (1 - t) * parameters.startWidth) * 0.5f;
        // The camera sits at the origin of this space, so the point is also the line of sight.
        // These are x and y of its cross product with the segment, a sideways direction across
        // both; z is dropped, so both vertices keep the point's depth.
        Vector2f side(point.y * direction.z - point.z * direction.y, point.z * direction.x - point.x * direction.z);
        const float squared = side.x * side.x + side.y * side.y;
        // Coinciding points, or a segment aimed straight at the camera, have no sideways
        // direction. Both vertices then fall on the point instead of becoming NaN.
        if (squared != 0)
            side = side * (1 / std::sqrt(squared));
        side = side * halfWidth;

        ColorRGBA32 color = parameters.gradient ? EvaluateGradient(*parameters.gradient, t)
                                                : Blend(parameters.m_StartColor, parameters.m_EndColor, t);
        if (parameters.swapRedAndBlue)
            std::swap(color.r, color.b);

        const ColoredVertex pair[2] = {{{point.x - side.x, point.y - side.y, point.z}, color, {t, 1}},
                                       {{point.x + side.x, point.y + side.y, point.z}, color, {t, 0}}};
        std::memcpy(parameters.vertices + i * sizeof pair, pair, sizeof pair);
        if (parameters.bounds)
            parameters.bounds->Encapsulate(points[i]);
    }
}

bool DrawCameraFacingStrip(LineParameters parameters, std::span<const Vector3f> points, const Matrix4x4f& view)
{
    DynamicVBO& buffer = GetGfxDevice().GetDynamicVBO();
    const auto vertexCount = static_cast<int32_t>(2 * points.size());
    const std::optional<ChunkMemory> chunk =
        buffer.GetChunk(ColoredVertex::kChannels, vertexCount, 0, ChunkPrimitive::TriangleStrip);
    if (!chunk)
        return false;
    parameters.vertices = chunk->vertices.data();
    parameters.view = view;
    parameters.swapRedAndBlue = GetGraphicsCaps().needsToSwizzleVertexColors;
    BuildCameraFacingStrip(parameters, points);
    buffer.ReleaseChunk(vertexCount, 0);

    // The vertices are already in camera space, so no object's world matrix may move them again.
    GetGfxDevice().LoadIdentityWorld();
    VORNA_PROFILE("Mesh.SubmitVBO", Render);
    DrawChunkWithCurrentPass();
    return true;
}

} // namespace Vorna
