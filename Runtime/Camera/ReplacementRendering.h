#pragma once

#include "Runtime/Camera/SceneSlot.h"

#include <string_view>

namespace Vorna {

class Shader;

/// Draws for the current camera, opaque and unlit, each material with the replacement's subshader that agrees with its
/// own shader on the tag, or not at all. It goes subshader by subshader, and front to back within each.
void RenderReplacementObjects(VisibleList visible, Shader& replacement, std::string_view tag);

} // namespace Vorna
