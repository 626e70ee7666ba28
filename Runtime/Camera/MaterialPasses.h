#pragma once

#include "Runtime/BaseClasses/LazyPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {

/// A material and the subshader that draws it, either of which a script pass may destroy.
struct MaterialPasses {
    LazyPtr<Material> material;
    LazyPtr<Shader> shader;
    int32_t subShaderIndex = 0;

    /// Null past the last pass, and once either is gone.
    std::shared_ptr<ShadeLang::Pass> FindPass(int32_t index) const;

    /// For a pass that was just found. False when nothing is to be drawn with it.
    bool SetPass(int32_t index) const { return material->SetPassWithShader(index, *shader, subShaderIndex); }

    /// Sets each pass in turn, and calls `draw()` for those that draw.
    template <class Draw> void ForEachPass(Draw draw) const
    {
        for (int32_t index = 0; FindPass(index); ++index) {
            if (SetPass(index))
                draw();
        }
    }
};

/// Those of its own shader's first subshader.
inline MaterialPasses GetOwnPasses(Material& material)
{
    return {&material, material.GetShader()};
}

} // namespace Vorna
