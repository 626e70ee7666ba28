#pragma once

#include "BuiltinResources/Shaders/Inputs.h"

#include <vector>

namespace Vorna::ShaderSources {

/// One state of the keywords under which a pixel light is drawn.
struct LightVariant {
    std::vector<std::string_view> keywords;
    /// How much of the light reaches a fragment, after falloff, cookie and shadow.
    Emitter::Value strength;
};

/// In the order that makes the engine choose the right one. A shader that moves its vertices gives where they stand in
/// the object's space.
std::vector<LightVariant> ListLightVariants(bool receivesShadows,
                                            const Emitter::Value& objectPosition = ObjectPosition());

} // namespace Vorna::ShaderSources
