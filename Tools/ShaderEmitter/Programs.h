#pragma once

#include "Tools/ShaderEmitter/Value.h"

#include <optional>
#include <span>
#include <vector>

namespace Vorna::Emitter {

/// What a vertex program and a fragment program compute together.
struct Shading {
    Value color;
    /// The fragment is dropped where this number is negative.
    std::optional<Value> coverage;
    /// In clip space. Without it, vertices land exactly where a pass without programs puts them.
    std::optional<Value> position;
    /// False for a pass that turns fog off.
    bool isFogged = true;
};

struct Variant {
    std::vector<std::string_view> keywords;
    Shading shading;
};

/// The two program blocks of a pass, as shader text: ARB programs for OpenGL, vs_2_0 and ps_2_0 for Direct3D. The
/// variants keep their order. One that is too large for those instruction sets ends the program.
std::string WritePrograms(std::span<const Variant> variants);
std::string WritePrograms(const Shading& shading);

} // namespace Vorna::Emitter
