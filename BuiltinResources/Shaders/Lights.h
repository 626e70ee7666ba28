#pragma once

#include "Tools/ShaderEmitter/Value.h"

#include <vector>

namespace Vorna::ShaderSources {

/// One state of the keywords under which a pixel light is drawn.
struct LightVariant {
    std::vector<std::string_view> keywords;
    /// How much of the light reaches a fragment, after falloff, cookie and shadow.
    Emitter::Value strength;
};

/// In the order that makes the engine choose the right one.
std::vector<LightVariant> ListLightVariants(bool receivesShadows);

} // namespace Vorna::ShaderSources
