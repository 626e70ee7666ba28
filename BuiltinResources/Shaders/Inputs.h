#pragma once

#include "Tools/ShaderEmitter/Value.h"

// What the programs of several shaders read and write alike.

namespace Vorna::ShaderSources {

using namespace Emitter;

// For vertices. Those that take a position in the object's space are given one where a shader moves its vertices.
Value ObjectPosition();
Value WorldPosition(const Value& objectPosition = ObjectPosition());
Value ClipPosition(const Value& objectPosition = ObjectPosition());
/// The distance in front of the camera.
Value EyeDepth(const Value& objectPosition = ObjectPosition());
/// Towards the pixel light being drawn, in the space of the object; not of unit length.
Value ObjectSpaceToLight(const Value& objectPosition = ObjectPosition());

// For fragments.
/// The mesh's first coordinates, with the tiling and offset of a texture that the program samples.
Value TiledCoordinates(std::string_view texture);
Value SampleTiled(std::string_view texture);
/// By how much the material's alpha exceeds the threshold.
Value AlphaAbove(const Value& threshold);
/// What a pass must give for a depth texture. OpenGL keeps the depth buffer itself, and Direct3D this colour.
Value DepthAsColor(const Value& clipPosition);

/// A number from 0 to 1 in two channels of eight bits, and back. Packed numbers can be filtered and subtracted.
Value PackInTwoBytes(const Value& number);
Value UnpackTwoBytes(const Value& bytes);
Value PackInFourBytes(const Value& number);
Value UnpackFourBytes(const Value& bytes);

} // namespace Vorna::ShaderSources
