#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"

#include <array>
#include <span>

namespace Vorna {

/// A five-key colour ramp, the first key at the start of a line.
using ColorGradient = std::array<ColorRGBA32, 5>;

/// How a camera-facing strip is built. Lines store the widths and the two colours; the rest is filled before each
/// build.
struct LineParameters {
    std::byte* vertices = nullptr;           ///< Room for two vertices a point, as `ColoredVertex`.
    MinMaxAABB* bounds = nullptr;            ///< Grown by every point.
    const ColorGradient* gradient = nullptr; ///< Null runs from the start colour to the end colour.
    ColorRGBA32 m_StartColor{255, 255, 255, 255};
    ColorRGBA32 m_EndColor{255, 255, 255, 255};
    Matrix4x4f view;
    float startWidth = 1;
    float endWidth = 1;
    bool swapRedAndBlue = false; ///< The device reads vertex colours with red and blue exchanged.

    static constexpr const char* kTypeName = "LineParameters";
    template <class Visitor> void Transfer(Visitor& transfer);
};

/// Two vertices for each of the world points, at least two, offset sideways in camera space by half the width there,
/// to be drawn as one triangle strip.
void BuildCameraFacingStrip(const LineParameters& parameters, std::span<const Vector3f> points);

/// Builds that strip, seen through `view`, into the device's dynamic buffer and draws it with the current pass under an
/// identity world matrix. The caller's widths, colours, gradient and bounds stand. False, with nothing drawn, when the
/// buffer has no room.
bool DrawCameraFacingStrip(LineParameters parameters, std::span<const Vector3f> points, const Matrix4x4f& view);

/// The gradient's colour at t from 0 to 1.
ColorRGBA32 EvaluateGradient(const ColorGradient& gradient, float t);

} // namespace Vorna
