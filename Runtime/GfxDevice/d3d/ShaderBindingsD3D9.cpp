/*
 * Sends shaders and float constants to the device, and leaves out calls that would repeat what is
 * already there. Binds and single constants pass through a cache first; a run of constants goes
 * straight out and drops the cached values it covers. The caches match the device only while
 * nothing else alters these bindings, and Forget makes them start afresh. Assembling shader text
 * is separate and keeps no state.
 */
#include "Runtime/GfxDevice/d3d/ShaderBindingsD3D9.h"

#include "Runtime/Utilities/Log.h"

namespace Vorna {

std::optional<std::vector<std::byte>> AssembleShaderText(D3D9Context& context, const std::string& text)
{
    D3D9::AssembledShader shader = context.GetD3D9().AssembleShader(text);
    if (!shader.errors.empty())
        PrintToConsole("D3D shader assemble error: %s\n  for shader %s\n", shader.errors.c_str(), text.c_str());
    else if (Failed(shader.result))
        PrintToConsole("D3D shader assemble error for shader %s\n", text.c_str());
    else
        return std::move(shader.byteCode);
    return std::nullopt;
}

void ShaderBindingsD3D9::Forget()
{
    m_VertexShader.Forget();
    m_PixelShader.Forget();
    m_VertexConstants = {};
    m_PixelConstants = {};
}

bool ShaderBindingsD3D9::BindVertexShader(const D3D9::Ref<D3D9::VertexShader>& shader)
{
    const bool changed = m_VertexShader.Update(shader);
    if (changed)
        m_Context.GetDevice().SetVertexShader(shader);
    return changed;
}

bool ShaderBindingsD3D9::BindPixelShader(const D3D9::Ref<D3D9::PixelShader>& shader)
{
    const bool changed = m_PixelShader.Update(shader);
    if (changed)
        m_Context.GetDevice().SetPixelShader(shader);
    return changed;
}

std::span<Cached<Vector4f>> ShaderBindingsD3D9::GetCache(GpuProgramKind kind)
{
    if (kind == GpuProgramKind::Vertex)
        return m_VertexConstants;
    return m_PixelConstants;
}

void ShaderBindingsD3D9::Send(GpuProgramKind kind, uint32_t first, std::span<const Vector4f> values)
{
    if (kind == GpuProgramKind::Vertex)
        m_Context.GetDevice().SetVertexShaderConstantF(first, values);
    else
        m_Context.GetDevice().SetPixelShaderConstantF(first, values);
}

void ShaderBindingsD3D9::SetConstant(GpuProgramKind kind, uint32_t index, const Vector4f& value)
{
    const std::span<Cached<Vector4f>> cache = GetCache(kind);
    // The range check comes first and keeps the lookup in bounds. Pixel register 70 lies past the
    // 64 cached ones and is sent every time, while register 10 is sent only when its value
    // differs.
    if (index >= cache.size() || cache[index].Update(value))
        Send(kind, index, {&value, 1});
}

void ShaderBindingsD3D9::SetConstants(GpuProgramKind kind, uint32_t first, std::span<const Vector4f> values)
{
    const std::span<Cached<Vector4f>> cache = GetCache(kind);
    // These registers change without being recorded, so an old cached value could make a later
    // SetConstant skip a needed send. Four pixel values from 62 on forget 62 and 63, and all four
    // are sent.
    for (size_t index = first; index < std::min(first + values.size(), cache.size()); ++index)
        cache[index].Forget();
    Send(kind, first, values);
}

// For shaders that add up scaled columns, as kEyePosition does.
void ShaderBindingsD3D9::SetColumns(GpuProgramKind kind, uint32_t first, const Matrix4x4f& matrix)
{
    SetConstants(kind, first,
                 std::array{matrix.GetColumn(0), matrix.GetColumn(1), matrix.GetColumn(2), matrix.GetColumn(3)});
}

// For shaders that take one dp4 per component, as kOutputPosition does.
void ShaderBindingsD3D9::SetRows(GpuProgramKind kind, uint32_t first, const Matrix4x4f& matrix)
{
    SetConstants(kind, first, std::array{matrix.GetRow(0), matrix.GetRow(1), matrix.GetRow(2), matrix.GetRow(3)});
}

} // namespace Vorna
