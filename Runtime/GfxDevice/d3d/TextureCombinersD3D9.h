#pragma once

#include "Platform/Direct3D9/Direct3D9.h"
#include "Runtime/GfxDevice/TextureCombiners.h"

#include <map>

namespace Vorna {

class D3D9Context;

/// A pass's texture stages, as a generated pixel shader or, failing that, as Direct3D's own stages.
class TextureCombinersD3D9 final : public TextureCombiners {
public:
    struct Operation {
        D3D9::TextureOp op;
        D3D9::TextureArg argument1, argument2, argument0;
    };

    struct Stage {
        Operation color, alpha;
    };

    using TextureCombiners::TextureCombiners;

    /// Sends `stages`, and disables the one after them.
    void SendStages(D3D9::Device& api) const;

    D3D9::Ref<D3D9::PixelShader> pixelShader;
    std::vector<Stage> stages;
    /// The stages have one constant between them: that of the last to use one.
    const ShadeLang::VectorRef* constantColor = nullptr;
};

/// Keeps the generated pixel shaders, so that passes with the same stages share one.
class TextureCombinerFactoryD3D9 {
public:
    explicit TextureCombinerFactoryD3D9(D3D9Context& context) : m_Context(context) {}

    /// Null when the hardware cannot do the stages.
    std::unique_ptr<TextureCombinersD3D9> Create(std::span<const TextureCombinerDesc> stages,
                                                 const TextureCombinerOptions& options);

private:
    D3D9::Ref<D3D9::PixelShader> GetPixelShader(const std::string& text);

    D3D9Context& m_Context;
    std::map<std::string, D3D9::Ref<D3D9::PixelShader>> m_PixelShaders; ///< By text; null for one that failed.
};

} // namespace Vorna
