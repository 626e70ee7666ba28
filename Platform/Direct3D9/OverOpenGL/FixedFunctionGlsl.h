#pragma once

#include "Platform/Direct3D9/OverOpenGL/ProgramKey.h"

// The fixed-function paths as GLSL. Like a translated shader, each text holds declarations and a function `Shade`.

namespace Vorna::D3D9 {

/// The vectors of a light in the uniform array `lights`, in camera space.
struct LightUniforms {
    Vector4f positionAndRange;
    Vector4f directionAndFalloff;
    ColorRGBA diffuse, specular, ambient;
    Vector4f attenuation;
    Vector4f coneCosines; ///< Of half the inner and half the outer cone.
};

/// Reads the attributes "input0" and up, named for their locations.
std::string WriteFixedVertexGlsl(const ProgramKey& key);
std::string WriteFixedPixelGlsl(const ProgramKey& key);

} // namespace Vorna::D3D9
