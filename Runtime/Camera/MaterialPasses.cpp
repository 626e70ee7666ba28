/*
 * Looks a pass up afresh at each call, so that a loop over passes ends with null once the material
 * or shader is gone or the passes run out.
 */
#include "Runtime/Camera/MaterialPasses.h"

namespace Vorna {

std::shared_ptr<ShadeLang::Pass> MaterialPasses::FindPass(int32_t index) const
{
    if (!material.GetIfResolved() || !shader.GetIfResolved())
        return nullptr;
    const ShadeLang::IntShader& parsed = shader->GetParsedShader();
    if (subShaderIndex >= parsed.GetSubShaderCount())
        return nullptr;
    const ShadeLang::PassList& passes = parsed.GetSubShader(subShaderIndex).GetPasses();
    return index >= 0 && index < std::ssize(passes) ? passes[index] : nullptr;
}

} // namespace Vorna
