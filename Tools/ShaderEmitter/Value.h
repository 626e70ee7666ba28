#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

// The language in which GPU programs are described. Arithmetic on values computes nothing: it builds an expression,
// which `WritePrograms` prints as assembly for each device. What stands inside `Interpolate` runs for each vertex, and
// the rest for each fragment:
//
//     const Value normal = Normalize(Interpolate(Input(Attribute::Normal)));
//     const Value color = Vector("_Color") * Saturate(Dot(normal, Literal({0, 1, 0})));
//
// A value that is kept in a variable is computed once, and one that nothing uses costs nothing. A mistake, such as
// adding vectors of different widths, ends the program.

namespace Vorna::Emitter {

struct Node;

/// One to four floats. A single one stands for a vector of any width.
struct Value {
    Value(float number);
    Value(std::shared_ptr<const Node> source, std::string_view selection);

    /// Picks components: `color["w"]`, `normal["yzx"]`.
    Value operator[](std::string_view selection) const;
    Value operator-() const;
    size_t GetWidth() const { return components.size(); }

    std::shared_ptr<const Node> node;
    std::string components; ///< Of the node, as letters of "xyzw".
    bool isNegated = false;
};

/// `Color` is the mesh's vertex colour, each channel from 0 to 1.
enum class Attribute { Position, Normal, Tangent, TexCoord0, TexCoord1, Color };

/// A `Screen` texture is addressed in texels on OpenGL, which its tiling takes care of.
enum class TextureKind { Flat, Volume, Cube, Screen };

struct Sampler {
    bool operator==(const Sampler&) const = default;

    std::string property;
    TextureKind kind = TextureKind::Flat;
};

// What the device knows without being told by a property. For vertices only.
inline constexpr std::string_view kModelViewProjection = "glstate_matrix_mvp";
inline constexpr std::string_view kModelView = "glstate_matrix_modelview0";
inline constexpr std::string_view kFirstLightAttenuation = "glstate_light0_attenuation";
/// The colours of the first four vertex lights; black for a light that is off.
inline constexpr std::string_view kVertexLightColors[] = {"glstate_light0_diffuse", "glstate_light1_diffuse",
                                                          "glstate_light2_diffuse", "glstate_light3_diffuse"};

Value Literal(std::initializer_list<float> numbers);
Value Input(Attribute attribute);
/// The shader properties of these names.
Value Float(std::string_view property);
Value Vector(std::string_view property);
Value MatrixRow(std::string_view property, int row);

/// Hands a value of the vertices on to the fragments between them. There is room for eight.
Value Interpolate(const Value& perVertex);
Value PerDevice(const Value& onOpenGL, const Value& onDirect3D);
/// The components of all the parts, in order.
Value Join(std::initializer_list<Value> parts);

Value operator+(const Value& a, const Value& b);
Value operator-(const Value& a, const Value& b);
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& scalar);
Value Min(const Value& a, const Value& b);
Value Max(const Value& a, const Value& b);
Value Fraction(const Value& a);
Value Power(const Value& scalar, const Value& exponent);
Value Lerp(const Value& from, const Value& to, const Value& share);
/// Of an angle in radians, component by component; good to about a thousandth, for any angle.
Value Sine(const Value& radians);

Value Dot(const Value& a, const Value& b);
Value Cross(const Value& a, const Value& b);
Value Length(const Value& a);
Value Normalize(const Value& a);
/// A point has four components, and so has the result; a direction has three.
Value Transform(std::string_view matrixProperty, const Value& pointOrDirection);

// For fragments only.
Value Saturate(const Value& a);
/// Component by component.
Value IfNegative(const Value& test, const Value& then, const Value& otherwise);
Value Sample(const Sampler& sampler, const Value& coordinates);
/// Divides the coordinates by their fourth component.
Value SampleProjected(const Sampler& sampler, const Value& coordinates);

} // namespace Vorna::Emitter
