#pragma once

#include "Runtime/GfxDevice/BuiltinProgramParameters.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/d3d/ShaderBindingsD3D9.h"

namespace Vorna {

struct VertexPipeState;

class D3D9VertexShader final : public GpuProgram {
public:
    D3D9VertexShader(std::string_view text, D3D9Context& context, ShaderBindingsD3D9& bindings,
                     BuiltinParamRegisters& builtins);

    /// Built-in parameters only have their registers noted: `SendBuiltinParameters` fills them before each draw.
    void ApplyGpuProgram(const GpuProgramParameters& parameters) const override;
    const D3D9::Ref<D3D9::VertexShader>& GetShader() const { return m_Shader; }

private:
    ShaderBindingsD3D9& m_Bindings;
    BuiltinParamRegisters& m_Builtins;
    D3D9::Ref<D3D9::VertexShader> m_Shader;
};

class D3D9PixelShader final : public GpuProgram {
public:
    D3D9PixelShader(std::string_view text, D3D9Context& context, ShaderBindingsD3D9& bindings);

    void ApplyGpuProgram(const GpuProgramParameters& parameters) const override;
    const D3D9::Ref<D3D9::PixelShader>& GetShader() const { return m_Shader; }

private:
    ShaderBindingsD3D9& m_Bindings;
    D3D9::Ref<D3D9::PixelShader> m_Shader;
};

void SendBuiltinParameters(const BuiltinParamRegisters& registers, const VertexPipeState& state,
                           ShaderBindingsD3D9& bindings);

} // namespace Vorna
