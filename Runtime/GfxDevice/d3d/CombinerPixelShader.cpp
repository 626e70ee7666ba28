/*
 * Turns a row of texture combiner stages into the text of a ps_1_1 pixel shader. A colour and an
 * alpha InstructionWriter write a stage's instructions; r0 carries the result from stage to stage,
 * and constants that need a modifier move to r1 and up beforehand. The stage texts are held back
 * until the loop is over, because the next stage may still ask for the result before it to be
 * saturated. The tex lines go straight into the output, since ps_1_1 wants them ahead of the
 * arithmetic.
 */
#include "Runtime/GfxDevice/d3d/CombinerPixelShader.h"

#include <optional>
#include <vector>

namespace Vorna {
namespace {

enum class Channel { Color, Alpha };

struct Operand {
    // The modifier belongs between register and selector: t0, _bias and .a give t0_bias.a.
    std::string Write(const char* modifier = "") const { return prefix + name + modifier + selector; }

    std::string prefix;
    std::string name;
    std::string selector;
};

struct StageText {
    std::string moves;
    std::string color;
    // Empty when the colour instruction writes alpha as well.
    std::optional<std::string> alpha;
};

bool IsDotProduct(CombineCode code)
{
    return code.Is(CombineOperation::Dot3) || code.Is(CombineOperation::Dot3RGBA);
}

bool Is(CombineCode code, TernaryCombineOperation operation)
{
    return code.IsTernary() && code.GetTernaryOperation() == operation;
}

bool BiasesB(CombineCode code)
{
    return code.Is(CombineOperation::AddSigned) || Is(code, TernaryCombineOperation::MultiplyAddSigned);
}

/// What is biased, and the factor of an interpolation, must lie between 0 and 1.
bool NeedsSaturatedPrevious(CombineCode code)
{
    return (BiasesB(code) && code.GetB().source == CombineSource::Previous) ||
           (Is(code, TernaryCombineOperation::Lerp) && code.GetC().source == CombineSource::Previous);
}

// Appends _sat to the opcode, which ends at the first blank: mul_x2 r0.rgb becomes mul_x2_sat
// r0.rgb. An opcode that has it already is left alone, so colour and alpha may both ask for the
// same instruction. An empty text has no blank and stays empty.
void Saturate(std::string& instruction)
{
    if (const size_t blank = instruction.find(' '); blank != instruction.npos && instruction.find("_sat") > blank)
        instruction.insert(blank, "_sat");
}

/// Writes one instruction of a stage, and the moves that it needs beforehand.
class InstructionWriter {
public:
    InstructionWriter(size_t stage, Channel channel, bool primaryPerVertex, std::string& moves)
        : m_Stage(stage), m_Channel(channel), m_PrimaryPerVertex(primaryPerVertex), m_Moves(moves)
    {
    }

    // Preparing the operands may append to m_Moves, and those moves must run before the returned
    // line. Modulating the texture with an inverted constant in stage 0 appends mov_sat r1.rgb, c0
    // and returns mul r0.rgb, t0, 1-r1.
    std::string Write(CombineCode code)
    {
        const Operand a = Prepare(code.GetA(), IsDotProduct(code));
        const Operand b = Prepare(code.GetB(), IsDotProduct(code) || BiasesB(code));
        const std::string head = WriteDestination(code) + ", ";
        if (code.IsTernary())
            return WriteTernary(code.GetTernaryOperation(), head, a, b, Prepare(code.GetC(), false));

        switch (code.GetOperation()) {
        case CombineOperation::Replace: return "mov" + head + a.Write();
        case CombineOperation::Modulate: return "mul" + head + a.Write() + ", " + b.Write();
        case CombineOperation::Add: return "add" + head + a.Write() + ", " + b.Write();
        case CombineOperation::AddSigned: return "add" + head + a.Write() + ", " + b.Write("_bias");
        case CombineOperation::Subtract: return "sub" + head + a.Write() + ", " + b.Write();
        case CombineOperation::Dot3:
        case CombineOperation::Dot3RGBA:
            if (m_Channel == Channel::Alpha)
                return "mov" + head + a.Write();
            return "dp3" + head + a.Write() + "_bx2, " + b.Write("_bx2");
        default: return "";
        }
    }

private:
    static std::string WriteTernary(TernaryCombineOperation operation, const std::string& head, const Operand& a,
                                    const Operand& b, const Operand& c)
    {
        const std::string product = "mad" + head + a.Write() + ", " + c.Write() + ", ";
        switch (operation) {
        case TernaryCombineOperation::MultiplyAdd: return product + b.Write();
        case TernaryCombineOperation::MultiplyAddSigned: return product + b.Write("_bias");
        case TernaryCombineOperation::MultiplySubtract: return product + "-" + b.Write();
        // lrp takes the factor first and gives c * a + (1 - c) * b, so a factor of 0.25 yields a
        // quarter of a.
        default: return "lrp" + head + c.Write() + ", " + a.Write() + ", " + b.Write();
        }
    }

    std::string WriteDestination(CombineCode code) const
    {
        // The scale is a suffix of the opcode, and the blank before r0 ends it, which Saturate
        // relies on.
        const std::string scale = code.GetScale() > 1 ? "_x" + std::to_string(code.GetScale()) : "";
        if (m_Channel == Channel::Alpha)
            return scale + " r0.a";
        return scale + (code.Is(CombineOperation::Dot3RGBA) ? " r0" : " r0.rgb");
    }

    std::string NameRegister(CombineSource source) const
    {
        // A stage's constant has the number of the stage, so the index must stay below
        // kPrimaryColorRegister to keep the two apart.
        if (source == CombineSource::Texture || source == CombineSource::Constant)
            return (source == CombineSource::Texture ? "t" : "c") + std::to_string(m_Stage);
        // Stage 0 has no result before it, so Previous falls through to the primary colour there.
        if (source == CombineSource::Previous && m_Stage > 0)
            return "r0";
        return m_PrimaryPerVertex ? "v0" : "c" + std::to_string(kPrimaryColorRegister);
    }

    /// A constant register takes no modifier, so it moves to a temporary of its own first.
    Operand Prepare(CombineOperand source, bool willBeModified)
    {
        const bool isColor = m_Channel == Channel::Color;
        Operand operand{HasAny(source.modifier, CombineModifier::OneMinus) ? "1-" : "", NameRegister(source.source),
                        isColor && HasAny(source.modifier, CombineModifier::Alpha) ? ".a" : ""};
        if (operand.name.starts_with('c') && (willBeModified || !operand.prefix.empty())) {
            const std::string temporary = "r" + std::to_string(m_NextTemporary++);
            m_Moves += (isColor ? "mov_sat " + temporary + ".rgb, " : "+mov_sat " + temporary + ".a, ") + operand.name +
                       operand.selector + "\n";
            // The move has used up the selector, spreading c0.a over the temporary's rgb, while
            // the 1- prefix still applies when the temporary is read.
            operand = {operand.prefix, temporary, ""};
        }
        return operand;
    }

    size_t m_Stage;
    Channel m_Channel;
    bool m_PrimaryPerVertex;
    std::string& m_Moves;
    // Starts at 1 because r0 holds the running result. Both writers of a stage count from here,
    // but one fills .rgb and the other .a, so they can share a register.
    int32_t m_NextTemporary = 1;
};

StageText WriteStage(const TextureCombinerDesc& stage, size_t index, bool primaryPerVertex)
{
    StageText text;
    text.color = InstructionWriter(index, Channel::Color, primaryPerVertex, text.moves).Write(stage.color);
    // Dot3RGBA writes the whole of r0, and an alpha instruction would overwrite its alpha.
    if (!stage.color.Is(CombineOperation::Dot3RGBA))
        text.alpha = InstructionWriter(index, Channel::Alpha, primaryPerVertex, text.moves).Write(stage.alpha);
    return text;
}

} // namespace

std::string WriteCombinerPixelShader(std::span<const TextureCombinerDesc> stages, const TextureCombinerOptions& options)
{
    std::string text = "ps_1_1\n";
    std::vector<StageText> stageTexts;
    for (size_t index = 0; index < stages.size(); ++index) {
        text += "tex t" + std::to_string(index) + "\n";
        // Also keeps back() off an empty vector.
        if (index > 0) {
            StageText& previous = stageTexts.back();
            if (NeedsSaturatedPrevious(stages[index].color))
                Saturate(previous.color);
            // Without an alpha instruction it was the colour instruction that wrote the previous
            // alpha, so that one is clamped.
            if (NeedsSaturatedPrevious(stages[index].alpha))
                Saturate(previous.alpha ? *previous.alpha : previous.color);
        }
        stageTexts.push_back(WriteStage(stages[index], index, options.primaryPerVertex));
    }
    // The plus sign pairs the alpha instruction with the colour one above it, so that the two
    // share an instruction slot.
    for (const auto& [moves, color, alpha] : stageTexts)
        text += moves + color + "\n" + (alpha ? "+" + *alpha + "\n" : "");
    // Specular goes on after the last stage and to rgb alone, so alpha keeps the combiners'
    // result.
    return options.addSpecular ? text + "add r0.rgb, r0, v1" : text;
}

} // namespace Vorna
