#pragma once

#include "Runtime/GfxDevice/BuiltinProgramParameters.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/d3d/ShaderBindingsD3D9.h"

// Direct3D 9 shaders from assembly text. One that the hardware cannot run, or whose text does not assemble, is marked
// as failed. Their constants go through the device's bindings, which skip the values that are there already.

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

/// Writes the pipeline's matrices, lights and ambient into the registers that the vertex shader noted.
void SendBuiltinParameters(const BuiltinParamRegisters& registers, const VertexPipeState& state,
                           ShaderBindingsD3D9& bindings);

} // namespace Vorna
