#pragma once

#include "BuiltinResources/Shaders/Surface.h"

namespace Vorna::ShaderSources {

/// The properties, a subshader with programs and shadows, and one for devices without programs. All light is doubled,
/// so that a light of half intensity shows a texture as it is.
std::string WriteSurfaceShader(const Surface& surface);

} // namespace Vorna::ShaderSources
