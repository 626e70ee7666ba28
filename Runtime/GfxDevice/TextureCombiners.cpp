/*
 * Asks the current shader context about the stages in order and stops at the first refusal; no
 * stages pass.
 */
#include "Runtime/GfxDevice/TextureCombiners.h"

#include <algorithm>

namespace Vorna {

bool AreTextureBindingsUsable(std::span<const TextureCombinerDesc> stages)
{
    return std::ranges::all_of(stages, [](const TextureCombinerDesc& stage) {
        return GetShaderContext().IsTextureBindingUsable(stage.binding);
    });
}

} // namespace Vorna
