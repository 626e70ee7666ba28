#pragma once

#include "Tools/ShaderEmitter/Value.h"

#include <optional>

namespace Vorna::ShaderSources {

enum class Softness { Hard, Soft };

// How much of a light its shadow leaves to a fragment, from 1 down to what the shadow's strength allows.
/// Of a spot light, or a directional one with a single cascade.
Emitter::Value ReceiveMapShadow(Softness softness);
/// Of a point light.
Emitter::Value ReceiveCubeShadow(Softness softness);
/// As the collector pass left it.
Emitter::Value ReceiveScreenShadow();

/// The caster and the collector pass. There are holes where `coverage` is negative.
std::string WriteShadowPasses(const std::optional<Emitter::Value>& coverage);

/// Softens what the collector pass left, without smearing it across the outlines of objects.
std::string WriteShadowBlurShader();

} // namespace Vorna::ShaderSources
