/*
 * Builds the expressions that several shaders share, for positions, depths, texture reads and
 * packed numbers. The functions return emitter values, to be combined further or handed to a pass.
 */
#include "BuiltinResources/Shaders/Inputs.h"

namespace Vorna::ShaderSources {
namespace {

constexpr float kByteStep = 1.0f / 255;
/// Only the fraction of a number is packed, so 1 would come back as 0.
constexpr float kLargestPacked = 0.9999f;

} // namespace

Value ObjectPosition()
{
    return Input(Attribute::Position);
}

Value WorldPosition(const Value& objectPosition)
{
    return Transform("_Object2World", objectPosition);
}

Value ClipPosition(const Value& objectPosition)
{
    return Transform(kModelViewProjection, objectPosition);
}

Value EyeDepth(const Value& objectPosition)
{
    // Negated because the camera looks along its negative z axis. The position needs a w of 1, or
    // the camera's offset is lost.
    return -Dot(MatrixRow(kModelView, 2), objectPosition);
}

Value ObjectSpaceToLight(const Value& objectPosition)
{
    const Value light = Vector("_ObjectSpaceLightPos0");
    // With w 0, a directional light, xyz already is the direction; with w 1 it is a position, and
    // the vertex is subtracted.
    return light["xyz"] + objectPosition["xyz"] * -light["w"];
}

Value TiledCoordinates(std::string_view texture)
{
    const Value tiling = Vector(std::string(texture) + "_ST");
    return Interpolate(Input(Attribute::TexCoord0) * tiling["xy"] + tiling["zw"]);
}

Value SampleTiled(std::string_view texture)
{
    return Sample({std::string(texture)}, TiledCoordinates(texture));
}

Value AlphaAbove(const Value& threshold)
{
    return SampleTiled("_MainTex")["w"] * Vector("_Color")["w"] - threshold;
}

Value DepthAsColor(const Value& clipPosition)
{
    const Value depthAndW = Interpolate(clipPosition["zw"]);
    // Divided per fragment, as perspective-correct interpolation would distort the finished
    // quotient.
    return PerDevice(0, depthAndW["x"] / depthAndW["y"]);
}

Value PackInTwoBytes(const Value& number)
{
    const Value digits = Fraction(Min(number, kLargestPacked) * Literal({1, 255}));
    // Takes from the first channel what the second holds. 0.5 gives the digits (0.5, 0.5) and is
    // packed as (127 / 255, 0.5); unpacking adds 0.5 / 255 again.
    return digits + digits["y"] * Literal({-kByteStep, 0});
}

Value UnpackTwoBytes(const Value& bytes)
{
    return bytes["x"] + bytes["y"] * kByteStep;
}

Value PackInFourBytes(const Value& number)
{
    const Value digits = Fraction(Min(number, kLargestPacked) * Vector("_RGBAEncodeDot"));
    // The same carry, from each channel to the one before; the last has none to give up.
    return digits + digits["yzww"] * Literal({-kByteStep, -kByteStep, -kByteStep, 0});
}

Value UnpackFourBytes(const Value& bytes)
{
    return Dot(bytes, Vector("_RGBADecodeDot"));
}

} // namespace Vorna::ShaderSources
