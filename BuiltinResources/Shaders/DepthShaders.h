#pragma once

#include <string>

// Replacement shaders, with a subshader for each "RenderType" that lies in the scene. A transparent surface counts
// where it is more opaque than not.

namespace Vorna::ShaderSources {

/// The value of the depth buffer, from 0 to 1.
std::string WriteDepthShader();

/// Red and green hold the normal n in camera space, as n.xy / (n.z + 1) / 4 + 0.5. Blue and alpha hold the depth as a
/// share of the far plane's, as b + a / 255.
std::string WriteDepthNormalShader();

} // namespace Vorna::ShaderSources
