#pragma once

#include "Runtime/GfxDevice/d3d/ShaderBindingsD3D9.h"
#include "Runtime/GfxDevice/d3d/ShaderFragmentList.h"
#include "Runtime/GfxDevice/d3d/VertexPipeState.h"

#include <map>

namespace Vorna {

ShaderFragmentList ChooseShaderFragments(const VertexPipeKey& key);

/// The fixed-function vertex pipeline as generated shaders: one for each key, made at its first use and kept.
class VertexPipeShaders {
public:
    VertexPipeShaders(D3D9Context& context, ShaderBindingsD3D9& bindings) : m_Context(context), m_Bindings(bindings) {}

    /// Binds the shader and sends its constants.
    void Apply(VertexPipeKey key, const VertexPipeState& state);

private:
    struct Shader {
        D3D9::Ref<D3D9::VertexShader> shader; ///< Null when it could not be made; that is not tried again.
        ConstantGroups constants = ConstantGroups::None;
    };
    using ShaderMap = std::map<VertexPipeKey, Shader>;

    const Shader& GetShader(const VertexPipeKey& key);
    void SendMatrices(const VertexPipeKey& key, const VertexPipeState& state, ConstantGroups wanted);
    void SendMaterial(const VertexPipeKey& key, const VertexPipeState& state, ConstantGroups wanted);
    void SendLights(const VertexPipeState& state);

    D3D9Context& m_Context;
    ShaderBindingsD3D9& m_Bindings;
    ShaderMap m_Shaders;
    const ShaderMap::value_type* m_Last = nullptr;
};

} // namespace Vorna
