/*
 * Turns texture combiner descriptions into something the card can run: a generated pixel shader
 * where possible, and otherwise the states of the fixed-function texture stages. Create tries the
 * shader first and fills the stage list only without one, so a combiner with a shader has no
 * stages. If neither works there is no combiner. SendStages later writes the list to the device,
 * and the factory shares pixel shaders between combiners with the same text.
 */
#include "Runtime/GfxDevice/d3d/TextureCombinersD3D9.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/CombinerPixelShader.h"
#include "Runtime/GfxDevice/d3d/ShaderBindingsD3D9.h"
#include "Runtime/GfxDevice/d3d/VertexPipeState.h"

namespace Vorna {
namespace {

using D3D9::StageState;
using D3D9::TextureArg;
using D3D9::TextureOp;
using enum D3D9::TextureOp;
using Operation = TextureCombinersD3D9::Operation;

/// By the scales 1, 2 and 4, then by `CombineOperation`. What is left out is `Disable`, and cannot be done.
constexpr TextureOp kOperations[3][8] = {
    {SelectArg1, Modulate, Add, AddSigned, Subtract, Lerp, DotProduct3, DotProduct3},
    {Add, Modulate2X, Disable, AddSigned2X},
    {Disable, Modulate4X}};

// Translates in three layers: a stage into its colour and alpha operations, an operation into a
// Direct3D one with arguments, and an operand into an argument. What cannot be expressed comes
// back as Disable, which FillStages refuses.
struct StageTranslator {
    TextureArg Translate(CombineOperand operand, bool isColor) const
    {
        // Indexed by `CombineSource`, so the order must follow that enum.
        const TextureArg sources[] = {TextureArg::Current, TextureArg::Texture, TextureArg::Factor, primary};
        // Direct3D's first stage would take the vertex colour for the previous one, also where there is none.
        const bool isPrimary = isFirstStage && operand.source == CombineSource::Previous;
        TextureArg argument = isPrimary ? primary : sources[ToUnderlying(operand.source)];
        if (HasAny(operand.modifier, CombineModifier::OneMinus))
            argument |= TextureArg::Complement;
        // Only colour needs this flag, as an alpha operation reads the alpha of its arguments
        // anyway.
        if (isColor && HasAny(operand.modifier, CombineModifier::Alpha))
            argument |= TextureArg::AlphaReplicate;
        return argument;
    }

    Operation Translate(CombineCode code, bool isColor) const
    {
        const TextureArg a = Translate(code.GetA(), isColor);
        const TextureArg b = Translate(code.GetB(), isColor);
        if (!code.IsTernary()) {
            const TextureOp op = kOperations[HighestBit(code.GetScale())][ToUnderlying(code.GetOperation())];
            // Replace passes its operand twice because doubling is done with Add: at scale 2 the
            // result is a + a. SelectArg1 at scale 1 ignores the second one.
            return {op, a, code.Is(CombineOperation::Replace) ? a : b, TextureArg::Current};
        }
        const TextureArg c = Translate(code.GetC(), isColor);
        if (code.GetScale() == 1 && code.GetTernaryOperation() == TernaryCombineOperation::Lerp)
            return {Lerp, a, b, c};
        if (code.GetScale() == 1 && code.GetTernaryOperation() == TernaryCombineOperation::MultiplyAdd)
            return {MultiplyAdd, b, a, c};
        // A ternary operation with a scale other than 1 ends here too.
        return {Disable};
    }

    TextureCombinersD3D9::Stage Translate(const TextureCombinerDesc& stage) const
    {
        // A Dot3 colour sets aside the alpha's own operation: its first operand is passed on,
        // still with the alpha's scale. Scale 2 becomes an Add, and scale 4 has no entry in the
        // table, so the stage is refused.
        const CombineCode alphaAlone = CombineCode::Binary(CombineOperation::Replace, stage.alpha.GetA(),
                                                           stage.alpha.GetB(), stage.alpha.GetScale());
        return {Translate(stage.color, true),
                Translate(stage.color.Is(CombineOperation::Dot3) ? alphaAlone : stage.alpha, false)};
    }

    TextureArg primary;
    bool isFirstStage;
};

// May leave some stages behind when it returns false; Create then drops the whole combiner.
bool FillStages(TextureCombinersD3D9& combiners, bool primaryPerVertex, const D3D9::Caps& caps)
{
    const TextureArg primary = primaryPerVertex ? TextureArg::Diffuse : TextureArg::Factor;
    // Without textures, one stage hands on the primary colour.
    if (combiners.GetStages().empty()) {
        const Operation select{SelectArg1, primary, primary, primary};
        combiners.stages = {{select, select}};
        return true;
    }
    if (combiners.GetStages().size() > std::min<size_t>(caps.maxSimultaneousTextures, kVertexPipeUnits))
        return false;

    // Disable marks a missing translation here, so it is refused whatever the card reports.
    const auto isPossible = [&](TextureOp op) { return op != Disable && (caps.textureOps & TextureOpBit(op)); };
    for (const TextureCombinerDesc& stage : combiners.GetStages()) {
        // The list is still empty only for the first stage, so each stage must be translated
        // before it is pushed.
        const auto translated = StageTranslator{primary, combiners.stages.empty()}.Translate(stage);
        if (!isPossible(translated.color.op) || !isPossible(translated.alpha.op))
            return false;
        combiners.stages.push_back(translated);
        // All stages share one texture factor, so there is one pointer, set by the last stage that
        // uses a constant. It points into the stage descriptions and is valid as long as they are.
        if (stage.usesConstant)
            combiners.constantColor = &stage.constantColor;
    }
    return true;
}

} // namespace

void TextureCombinersD3D9::SendStages(D3D9::Device& api) const
{
    uint32_t index = 0;
    for (const auto& [color, alpha] : stages) {
        api.SetTextureStageState(index, StageState::ColorOp, color.op);
        api.SetTextureStageState(index, StageState::ColorArg1, color.argument1);
        api.SetTextureStageState(index, StageState::ColorArg2, color.argument2);
        api.SetTextureStageState(index, StageState::ColorArg0, color.argument0);
        api.SetTextureStageState(index, StageState::AlphaOp, alpha.op);
        api.SetTextureStageState(index, StageState::AlphaArg1, alpha.argument1);
        api.SetTextureStageState(index, StageState::AlphaArg2, alpha.argument2);
        api.SetTextureStageState(index, StageState::AlphaArg0, alpha.argument0);
        ++index;
    }
    // Direct3D stops at the first disabled stage. Without this, stages left from a longer combiner
    // would go on working: after two stages, stage 2 is switched off. With all units in use there
    // is nothing behind them to stop.
    if (index < kVertexPipeUnits) {
        api.SetTextureStageState(index, StageState::ColorOp, Disable);
        api.SetTextureStageState(index, StageState::AlphaOp, Disable);
    }
}

std::unique_ptr<TextureCombinersD3D9> TextureCombinerFactoryD3D9::Create(std::span<const TextureCombinerDesc> stages,
                                                                         const TextureCombinerOptions& options)
{
    if (!AreTextureBindingsUsable(stages))
        return nullptr;

    auto combiners = std::make_unique<TextureCombinersD3D9>(stages);
    if (GetGraphicsCaps().hasPixelShader1x && !stages.empty() && stages.size() <= kMaxPixelShaderStages)
        combiners->pixelShader = GetPixelShader(WriteCombinerPixelShader(stages, options));
    // Also reached when a shader was tried but could not be assembled or created, so such a
    // failure still leaves the fixed-function way.
    if (!combiners->pixelShader && !FillStages(*combiners, options.primaryPerVertex, m_Context.GetCaps()))
        return nullptr;
    return combiners;
}

D3D9::Ref<D3D9::PixelShader> TextureCombinerFactoryD3D9::GetPixelShader(const std::string& text)
{
    // The entry goes in empty before anything is assembled. If that fails it stays empty, so the
    // same text returns null from then on without another attempt or another message.
    const auto [entry, isNew] = m_PixelShaders.try_emplace(text);
    if (!isNew)
        return entry->second;

    if (const auto byteCode = AssembleShaderText(m_Context, text)) {
        entry->second = m_Context.GetDevice().CreatePixelShader(*byteCode).value;
        if (!entry->second)
            GetShaderContext().ReportError("D3D shader create error for shader " + text, kNoLine);
    }
    return entry->second;
}

} // namespace Vorna
