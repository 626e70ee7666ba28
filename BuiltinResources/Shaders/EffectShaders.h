#pragma once

#include <span>
#include <string>

// The shaders that need no programs: particles, flares, skies and text. A tint is doubled, so that grey changes
// nothing.

namespace Vorna::ShaderSources {

struct ParticleStyle {
    const char* resourceName;
    const char* name;
    const char* properties; ///< Besides the texture.
    const char* pass;
};

std::span<const ParticleStyle> GetParticleStyles();
std::string WriteParticleShader(const ParticleStyle& style);

std::string WriteFlareShader();
std::string WriteSixSidedSkyboxShader();
std::string WriteCubeSkyboxShader();
/// The colour `_Color` with the font texture's alpha times its own, over everything.
std::string WriteFontShader();

} // namespace Vorna::ShaderSources
