#pragma once

#include "Runtime/GfxDevice/Cached.h"
#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"

namespace Vorna {

/// Empty on failure, with the assembler's complaints in the log. A warning counts as one.
std::optional<std::vector<std::byte>> AssembleShaderText(D3D9Context& context, const std::string& text);

/// The bound shaders and their constant registers, sent only when they change.
class ShaderBindingsD3D9 {
public:
    explicit ShaderBindingsD3D9(D3D9Context& context) : m_Context(context) {}

    void Forget();

    /// Both say whether that changed the binding.
    bool BindVertexShader(const D3D9::Ref<D3D9::VertexShader>& shader);
    bool BindPixelShader(const D3D9::Ref<D3D9::PixelShader>& shader);

    void SetConstant(GpuProgramKind kind, uint32_t index, const Vector4f& value);
    /// Several registers at once are always sent.
    void SetConstants(GpuProgramKind kind, uint32_t first, std::span<const Vector4f> values);
    void SetColumns(GpuProgramKind kind, uint32_t first, const Matrix4x4f& matrix);
    void SetRows(GpuProgramKind kind, uint32_t first, const Matrix4x4f& matrix);

private:
    std::span<Cached<Vector4f>> GetCache(GpuProgramKind kind);
    void Send(GpuProgramKind kind, uint32_t first, std::span<const Vector4f> values);

    D3D9Context& m_Context;
    Cached<D3D9::Ref<D3D9::VertexShader>> m_VertexShader;
    Cached<D3D9::Ref<D3D9::PixelShader>> m_PixelShader;
    std::array<Cached<Vector4f>, 256> m_VertexConstants;
    std::array<Cached<Vector4f>, 64> m_PixelConstants;
};

} // namespace Vorna
