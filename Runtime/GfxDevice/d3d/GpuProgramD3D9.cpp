/*
 * Turns shader assembly text into Direct3D 9 shaders and supplies their constants. The
 * constructors assemble and create the shader, and mark the program as failed when none results.
 * ApplyGpuProgram writes ordinary constants at once, but a vertex shader's built-in matrices and
 * vectors only leave their register numbers in a BuiltinParamRegisters that is shared by
 * reference. SendBuiltinParameters reads those numbers later, so it has to run after the vertex
 * shader was applied.
 */
#include "Runtime/GfxDevice/d3d/GpuProgramD3D9.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderContext.h"
#include "Runtime/GfxDevice/d3d/VertexPipeState.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

// Serves both kinds of shader: `create` is the device's member function that makes a Shader from
// byte code. A null result makes the constructors mark the program as failed.
template <class Shader>
D3D9::Ref<Shader> CreateShader(D3D9Context& context, const std::string& text,
                               D3D9::Outcome<D3D9::Ref<Shader>> (D3D9::Device::*create)(std::span<const std::byte>))
{
    // The version is read from the first six characters, so nothing may stand before it in the
    // text. Version 3 is turned down here before any assembling when the shader level is too low.
    const bool isVersion3 = text.starts_with("vs_3_0") || text.starts_with("ps_3_0");
    if (isVersion3 && GetGraphicsCaps().shaderLevel < kShaderLevelFragmentPrograms3)
        return nullptr;
    const auto byteCode = AssembleShaderText(context, text);
    if (!byteCode)
        return nullptr;
    const auto shader = (context.GetDevice().*create)(*byteCode);
    if (!shader)
        PrintToConsole("D3D shader create error for shader %s\n", text.c_str());
    return shader.value;
}

Matrix4x4f GetBuiltinMatrix(BuiltinMatrixParam parameter, const VertexPipeState& state)
{
    // A working copy, since the state is const and the inversion below needs a place to write its
    // result.
    Matrix4x4f matrix = state.modelView;
    switch (parameter) {
    case BuiltinMatrixParam::ModelViewProjection: return state.GetModelViewProjection();
    case BuiltinMatrixParam::ModelView: return matrix;
    case BuiltinMatrixParam::Projection: return state.projection;
    case BuiltinMatrixParam::TransposeModelView: return matrix.Transpose();
    case BuiltinMatrixParam::InverseTransposeModelView:
        InvertMatrix4x4(state.modelView, matrix);
        return matrix.Transpose();
    // Whatever has no case above is taken for a texture matrix, counted from Texture0: two places
    // after it gives index 2. A new parameter of another kind needs its own case, or it would
    // index this array wrongly.
    default: return state.textureMatrices[ToUnderlying(parameter) - ToUnderlying(BuiltinMatrixParam::Texture0)];
    }
}

Vector4f GetBuiltinVector(BuiltinVectorParam parameter, const VertexPipeState& state)
{
    if (parameter == BuiltinVectorParam::LightModelAmbient)
        return state.ambient.ToVector4();

    // The remainder is the light's place within its group, which holds only while each group
    // starts at a multiple of the count. Were the count 4, value 6 would mean light 2.
    const int32_t index = ToUnderlying(parameter) % kBuiltinParamLightCount;
    const VertexLight& light = state.lights[index];
    // The groups are tested from the highest values down; testing for positions first would catch
    // the attenuations too. The result holds a constant term of 1, a linear term of 0 and the
    // quadratic one.
    if (parameter >= BuiltinVectorParam::Light0Attenuation)
        return {1, 0, light.quadraticAttenuation, 0};
    if (parameter >= BuiltinVectorParam::Light0Position)
        return light.type == LightType::Directional ? light.spotDirection * -1.0f : light.position;
    // A disabled light gives a zero colour, though its position and attenuation are still sent.
    return state.enabledLights[index] ? light.color.ToVector4() : Vector4f();
}

} // namespace

D3D9VertexShader::D3D9VertexShader(std::string_view text, D3D9Context& context, ShaderBindingsD3D9& bindings,
                                   BuiltinParamRegisters& builtins)
    : GpuProgram(GpuProgramType::D3D9Vertex), m_Bindings(bindings), m_Builtins(builtins)
{
    if (GetGraphicsCaps().hasVertexPrograms)
        m_Shader = CreateShader(context, std::string(text), &D3D9::Device::CreateVertexShader);
    if (!m_Shader)
        MarkFailed();
}

void D3D9VertexShader::ApplyGpuProgram(const GpuProgramParameters& parameters) const
{
    // Forgets the registers of the vertex shader applied before; otherwise SendBuiltinParameters
    // would write over this one's constants.
    m_Builtins.Reset();
    for (const VectorParameter& vector : parameters.vectors) {
        if (const auto builtin = FindBuiltinVectorParam(vector.value.property))
            m_Builtins.vectors[ToUnderlying(*builtin)] = vector.index;
        else if (vector.IsTextureBound())
            QueueTextureBoundParameter(vector);
        else
            m_Bindings.SetConstant(GetKind(), vector.index, vector.value.Get());
    }
    for (const MatrixParameter& matrix : parameters.matrices) {
        if (const auto builtin = FindBuiltinMatrixParam(matrix.name))
            m_Builtins.matrices[ToUnderlying(*builtin)] = matrix.index;
        else
            m_Bindings.SetRows(GetKind(), matrix.index, GetShaderContext().LookupMatrix(matrix.name));
    }
}

D3D9PixelShader::D3D9PixelShader(std::string_view text, D3D9Context& context, ShaderBindingsD3D9& bindings)
    : GpuProgram(GpuProgramType::D3D9Pixel), m_Bindings(bindings)
{
    if (GetGraphicsCaps().hasFragmentPrograms)
        m_Shader = CreateShader(context, std::string(text), &D3D9::Device::CreatePixelShader);
    if (!m_Shader)
        MarkFailed();
}

void D3D9PixelShader::ApplyGpuProgram(const GpuProgramParameters& parameters) const
{
    for (const VectorParameter& vector : parameters.vectors) {
        if (vector.IsTextureBound())
            QueueTextureBoundParameter(vector);
        else
            m_Bindings.SetConstant(GetKind(), vector.index, vector.value.Get());
    }
    for (const MatrixParameter& matrix : parameters.matrices)
        m_Bindings.SetRows(GetKind(), matrix.index, GetShaderContext().LookupMatrix(matrix.name));
    // By now the loop above has queued the vectors that depend on a texture.
    BindTextures(parameters.textures);
}

void SendBuiltinParameters(const BuiltinParamRegisters& registers, const VertexPipeState& state,
                           ShaderBindingsD3D9& bindings)
{
    // A slot is the enumeration value that ApplyGpuProgram used as index, so it can be cast back.
    // Empty slots cost nothing: the model-view matrix is inverted only if a shader asked for it.
    for (size_t slot = 0; slot < registers.matrices.size(); ++slot) {
        if (const auto& index = registers.matrices[slot])
            bindings.SetRows(GpuProgramKind::Vertex, *index,
                             GetBuiltinMatrix(static_cast<BuiltinMatrixParam>(slot), state));
    }
    for (size_t slot = 0; slot < registers.vectors.size(); ++slot) {
        if (const auto& index = registers.vectors[slot])
            bindings.SetConstant(GpuProgramKind::Vertex, *index,
                                 GetBuiltinVector(static_cast<BuiltinVectorParam>(slot), state));
    }
}

} // namespace Vorna
