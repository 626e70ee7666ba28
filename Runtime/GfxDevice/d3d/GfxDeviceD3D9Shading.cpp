/*
 * Decides how pixels are coloured: by textures, by combiners or by GPU programs. `SetGpuPrograms`
 * stores the current programs, and a fragment program takes precedence over the combiners, which
 * then only bind their textures. Without one, `SetTextureCombiners` uses the pixel shader prepared
 * for the combiners or, failing that, the fixed texture stages. The constant colour is remembered
 * because each of these ways takes it from a different place.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/CombinerPixelShader.h"
#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/GfxDevice/d3d/GpuProgramD3D9.h"

namespace Vorna {

// Texture units

void GfxDeviceD3D9::SetTexture(int32_t unit, TextureID texture, TextureDimension, KeepCache keepCache)
{
    // Empties the stamp, so that it no longer vouches for what the unit held before.
    if (keepCache == KeepCache::No)
        GetTextureUnitStamp(unit) = {};
    // The count reaches up to the highest unit in use. With a count of 1, setting unit 2 makes it
    // 3. Units past the pipe's limit are still bound but do not raise it further.
    m_Pipe.key.unitCount = std::min(std::max(m_Pipe.key.unitCount, unit + 1), kVertexPipeUnits);

    const bool changed = m_Textures.Bind(unit, texture);
    GetStats().CountTextureCall(changed);
    if (changed)
        GetStats().NoteTextureUsed(texture);
}

void GfxDeviceD3D9::DisableTextureUnit(int32_t unit)
{
    // Cuts the count down to this unit, so higher ones drop out of the pipe as well: with a count
    // of 3, disabling unit 1 leaves 1.
    m_Pipe.key.unitCount = std::min(m_Pipe.key.unitCount, unit);
    GetTextureUnitStamp(unit) = {};
    GetStats().CountTextureCall(m_Textures.Unbind(unit));
}

void GfxDeviceD3D9::SetTextureTransform(int32_t unit, const TextureTransform& transform)
{
    // Recorded by name for the programs whatever the unit, while the pipe has room only for its
    // own units.
    GetPendingParameters().Update(transform.textureName, transform.scaleOffset);
    if (unit < kVertexPipeUnits)
        m_Pipe.SetTextureTransform(unit, transform);
}

bool GfxDeviceD3D9::IsTexGenActive(int32_t unit) const
{
    // The limit is tested first, as it guards the array access.
    return unit < kVertexPipeUnits && m_Pipe.key.units[unit].IsGenerated();
}

void GfxDeviceD3D9::SetTextureParams(TextureID texture, TextureDimension dimension, const SamplerSettings& sampler)
{
    m_Textures.SetParams(texture, dimension, sampler);
}

void GfxDeviceD3D9::SetTextureBorderColor(TextureID texture, TextureDimension, const ColorRGBA& color)
{
    if (GetGraphicsCaps().hasBorderColor)
        m_Textures.SetBorderColor(texture, color);
}

// Combiners

std::unique_ptr<TextureCombiners> GfxDeviceD3D9::CreateTextureCombiners(std::span<const TextureCombinerDesc> stages,
                                                                        const TextureCombinerOptions& options)
{
    return m_Combiners.Create(stages, options);
}

void GfxDeviceD3D9::SetTextureCombiners(const TextureCombiners& combiners, int32_t firstUnit)
{
    const std::span<const TextureCombinerDesc> stages = combiners.GetStages();
    const int32_t unitCount = GetGraphicsCaps().maxTexUnits;
    // Units below `firstUnit` are left alone. With 2 stages, 4 units and a first unit of 0, units
    // 0 and 1 get textures, and 2 and 3 are disabled so that nothing stays from earlier combiners.
    for (int32_t unit = firstUnit; unit < unitCount; ++unit) {
        if (unit < std::ssize(stages))
            GetShaderContext().ApplyTexture(unit, stages[unit].binding);
        else
            DisableTextureUnit(unit);
    }
    // The textures above are needed even so, since the program may sample them.
    if (m_FragmentProgram)
        return;

    // Unchecked, so the combiners must come from `CreateTextureCombiners` of this device.
    const auto& prepared = static_cast<const TextureCombinersD3D9&>(combiners);
    m_Shaders.BindPixelShader(prepared.pixelShader);
    if (prepared.pixelShader)
        SendCombinerShader(prepared);
    else
        SendCombinerStages(prepared);
}

void GfxDeviceD3D9::SendCombinerShader(const TextureCombinersD3D9& combiners)
{
    const std::span<const TextureCombinerDesc> stages = combiners.GetStages();
    for (uint32_t stage = 0; stage < stages.size(); ++stage) {
        // A stage's constant goes to the register with the stage's own number.
        if (stages[stage].usesConstant)
            SendCombinerConstant(stage, ColorRGBA(stages[stage].constantColor.Get()));
    }
    // A fragment program may have had the register since the colour was set.
    SendCombinerConstant(kPrimaryColorRegister, m_ConstantColor);
}

void GfxDeviceD3D9::SendCombinerStages(const TextureCombinersD3D9& combiners)
{
    combiners.SendStages(GetApi());
    // The fixed stages have one factor for all, so a constant of the combiners takes the place of
    // the constant colour.
    const ColorRGBA factor = combiners.constantColor ? ColorRGBA(combiners.constantColor->Get()) : m_ConstantColor;
    GetApi().SetRenderState(D3D9::RenderState::TextureFactor, PackD3D9Color(factor));
}

void GfxDeviceD3D9::SendCombinerConstant(uint32_t index, const ColorRGBA& color)
{
    m_Shaders.SetConstant(GpuProgramKind::Fragment, index, ClampToUnitRange(color).ToVector4());
}

void GfxDeviceD3D9::SetConstantColor(const ColorRGBA& color)
{
    m_ConstantColor = color;
    // Sent for both ways, as either may be in use. The shader register is left out while a
    // fragment program is set, because it may hold the program's own value; `SendCombinerShader`
    // makes up for that later.
    GetApi().SetRenderState(D3D9::RenderState::TextureFactor, PackD3D9Color(color));
    if (GetGraphicsCaps().hasPixelShader1x && !m_FragmentProgram)
        SendCombinerConstant(kPrimaryColorRegister, color);
}

void GfxDeviceD3D9::SetConstantColorBytes(ColorRGBA32 color)
{
    SetConstantColor(static_cast<ColorRGBA>(color));
}

// Programs

std::unique_ptr<GpuProgram> GfxDeviceD3D9::CompileGpuProgram(GpuProgramType type, std::string_view text)
{
    if (type == GpuProgramType::D3D9Vertex)
        return std::make_unique<D3D9VertexShader>(text, *m_Context, m_Shaders, m_BuiltinRegisters);
    // Any type other than the vertex one is compiled as a pixel shader.
    return std::make_unique<D3D9PixelShader>(text, *m_Context, m_Shaders);
}

void GfxDeviceD3D9::SetGpuPrograms(const GpuProgram* vertex, const GpuProgram* fragment)
{
    const auto vertexShader = vertex ? static_cast<const D3D9VertexShader*>(vertex)->GetShader() : nullptr;
    // Stores the new shader and compares the old one with it, so setting the same program twice
    // binds nothing.
    const bool vertexChanged = std::exchange(m_VertexProgram, vertexShader) != vertexShader;
    GetStats().CountProgramCall(GpuProgramKind::Vertex, vertexChanged);
    if (vertexChanged) {
        m_Shaders.BindVertexShader(vertexShader);
        // The registers noted for the old program mean nothing to the new one.
        m_BuiltinRegisters.Reset();
        ClearTextureUnitStamps();
    }

    const auto pixelShader = fragment ? static_cast<const D3D9PixelShader*>(fragment)->GetShader() : nullptr;
    const bool fragmentChanged = std::exchange(m_FragmentProgram, pixelShader) != pixelShader;
    GetStats().CountProgramCall(GpuProgramKind::Fragment, fragmentChanged);
    // Null unbinds the program's shader. Combiners have to be set after this call, since they pick
    // a shader only when no fragment program is active.
    if (fragmentChanged)
        m_Shaders.BindPixelShader(pixelShader);

    // Happens even if neither program changed, so parameters must be set after the programs.
    GetPendingParameters().Clear();
}

bool GfxDeviceD3D9::IsGpuProgramActive(GpuProgramKind kind) const
{
    return kind == GpuProgramKind::Vertex ? m_VertexProgram != nullptr : m_FragmentProgram != nullptr;
}

} // namespace Vorna
