#include "Runtime/Camera/Flares/FlareQuads.h"

namespace Vorna {

namespace {

/// From the centre of the view towards the flare, on the screen.
Vector2f GetScreenDirection(const Vector3f& point)
{
    constexpr float kAtTheCentre = 0.00001f;
    const Vector2f direction{point.x, point.y};
    const float squaredLength = direction.x * direction.x + direction.y * direction.y;
    return squaredLength > kAtTheCentre ? direction / std::sqrt(squaredLength) : Vector2f{1, 0};
}

ColorRGBA32 GetElementColor(const FlareElement& element, const FlareView& view)
{
    ColorRGBA color = element.m_Color;
    if (element.m_UseLightColor) {
        color = color * view.lightColor;
        if (element.m_Fade)
            color = color * view.intensity;
    } else {
        color = color * view.intensity;
    }
    return ToVertexColor(ColorRGBA32(color));
}

} // namespace

void WriteFlareQuads(std::span<const FlareElement> elements, const FlareView& view, std::span<ColoredVertex> out)
{
    // Half sizes grow with the depth, so that an element keeps its size on the screen. In front of the camera they
    // are negative, which mirrors the quad; the texture coordinates are laid out for that.
    constexpr float kSizeToHalfSize = 0.01f;
    constexpr float kRotatedReach = 1.4f;

    const Vector3f& p = view.point;
    const Vector2f direction = GetScreenDirection(p);
    for (size_t i = 0; i < elements.size() && 4 * i + 3 < out.size(); ++i) {
        const FlareElement& element = elements[i];
        const FlareImageRect rect = GetFlareImageRect(view.textureLayout, element.m_ImageIndex, view.texelInset);
        const float s0 = rect.min.x, s1 = rect.max.x, v0 = 1 - rect.min.y, v1 = 1 - rect.max.y;

        float h = element.m_Size * p.z * kSizeToHalfSize;
        if (element.m_Zoom)
            h *= view.intensity;
        float ox = h, oy = h;
        if (element.m_Rotate) {
            h *= kRotatedReach;
            ox = h * direction.x;
            oy = h * direction.y;
        }

        const Vector3f c{p.x - p.x * element.m_Position, p.y - p.y * element.m_Position, p.z};
        const ColorRGBA32 color = GetElementColor(element, view);
        out[4 * i + 0] = {{c.x - ox, c.y - oy, c.z}, color, {s1, v0}};
        out[4 * i + 1] = {{c.x + oy, c.y - ox, c.z}, color, {s0, v0}};
        out[4 * i + 2] = {{c.x + ox, c.y + oy, c.z}, color, {s0, v1}};
        out[4 * i + 3] = {{c.x - oy, c.y + ox, c.z}, color, {s1, v1}};
    }
}

} // namespace Vorna
