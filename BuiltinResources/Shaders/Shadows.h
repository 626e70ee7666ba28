#pragma once

#include "BuiltinResources/Shaders/Inputs.h"

#include <optional>

namespace Vorna::ShaderSources {

enum class Softness { Hard, Soft };

// How much of a light its shadow leaves to a fragment, from 1 down to what the shadow's strength allows. Each is given
// where the vertex stands in the object's space, for shaders that move their vertices.
/// Of a spot light, or a directional one with a single cascade.
Emitter::Value ReceiveMapShadow(Softness softness, const Emitter::Value& objectPosition = ObjectPosition());
/// Of a point light.
Emitter::Value ReceiveCubeShadow(Softness softness, const Emitter::Value& objectPosition = ObjectPosition());
/// As the collector pass left it.
Emitter::Value ReceiveScreenShadow(const Emitter::Value& objectPosition = ObjectPosition());

/// The caster and the collector pass. There are holes where `coverage` is negative. A shader that moves its vertices
/// gives where they stand in the object's space, so that the shadow has the object's shape.
std::string WriteShadowPasses(const std::optional<Emitter::Value>& coverage,
                              const std::optional<Emitter::Value>& movedPosition = std::nullopt);

/// Softens what the collector pass left, without smearing it across the outlines of objects.
std::string WriteShadowBlurShader();

} // namespace Vorna::ShaderSources
