/*
 * Reads a run of SetTexture commands into combiner descriptions, one per stage and in the order of
 * the text. ReadCombiner takes the first operand of a formula, lets the next token choose the
 * operation, and hands over to a Finish function that reads the remaining operands and an optional
 * scale. The result is a packed CombineCode, one for color and one for alpha, where ForAlpha
 * forces the alpha reads into a code.
 */
#include "Runtime/ShadeLang/Parser/TextureStageRules.h"

#include "Runtime/ShadeLang/Parser/TokenReader.h"

namespace Vorna::ShadeLang {
namespace {

using Kind = TokenKind;

/// The words for the four sources are followed by those for their alphas.
constexpr int32_t kSourceCount = 4;

/// Set in a code, these bits make both A and B read alpha.
constexpr CombineOperand kAlphaOnly = {.modifier = CombineModifier::Alpha};
// Used as a mask, so Replace, the default source and a scale of 0 must add no bits of their own;
// otherwise ForAlpha would alter the operation, source or scale of a code.
constexpr uint32_t kAlphaOperands = CombineCode::Binary(CombineOperation::Replace, kAlphaOnly, kAlphaOnly, 0).GetBits();

constexpr CombineCode ForAlpha(CombineCode code)
{
    return CombineCode(code.GetBits() | kAlphaOperands);
}

/// `texture`, `texture alpha`, `one - texture`.
CombineOperand ReadOperand(TokenReader& reader)
{
    CombineModifier modifier = CombineModifier::None;
    // "one" is no source by itself: a minus has to follow, and then the operand to invert.
    if (reader.Accept(Kind::One)) {
        reader.Expect(Kind::Minus);
        modifier |= CombineModifier::OneMinus;
    }
    const int32_t word = reader.Expect(Kind::CombineSource).value;
    if (word >= kSourceCount)
        modifier |= CombineModifier::Alpha;
    // For "one - texture alpha" the word is 5: it is at least 4, so Alpha joins OneMinus, and 5 %
    // 4 = 1 is the texture.
    return {static_cast<CombineSource>(word % kSourceCount), modifier};
}

uint32_t ReadScale(TokenReader& reader)
{
    if (reader.Accept(Kind::Double))
        return 2;
    return reader.Accept(Kind::Quad) ? 4 : 1;
}

CombineCode FinishBinary(TokenReader& reader, CombineOperation operation, CombineOperand a)
{
    // Read in a statement of its own, because the order in which call arguments are evaluated is
    // not fixed and the scale must come after the operand.
    const CombineOperand b = ReadOperand(reader);
    return CombineCode::Binary(operation, a, b, ReadScale(reader));
}

// The letters follow the code, not the text: c is the operand read second and b the one read
// third. "texture * primary + previous" has a = texture, c = primary and b = previous, so it means
// a * c + b.
CombineCode FinishTernary(TokenReader& reader, TernaryCombineOperation operation, CombineOperand a, CombineOperand c)
{
    const CombineOperand b = ReadOperand(reader);
    return CombineCode::Ternary(operation, a, b, c, ReadScale(reader));
}

/// After `a *`: the factor, and what may be added to the product.
CombineCode FinishProduct(TokenReader& reader, CombineOperand a)
{
    using enum TernaryCombineOperation;
    const CombineOperand factor = ReadOperand(reader);
    // A minus right after the plus selects the signed form. It is taken while the arguments are
    // evaluated, before FinishTernary reads the last operand.
    if (reader.Accept(Kind::Plus))
        return FinishTernary(reader, reader.Accept(Kind::Minus) ? MultiplyAddSigned : MultiplyAdd, a, factor);
    if (reader.Accept(Kind::Minus))
        return FinishTernary(reader, MultiplySubtract, a, factor);
    return CombineCode::Binary(CombineOperation::Modulate, a, factor, ReadScale(reader));
}

/// After `a lerp`: `(weight) b`.
CombineCode FinishLerp(TokenReader& reader, CombineOperand a)
{
    reader.Expect(Kind::OpenParenthesis);
    const CombineOperand weight = ReadOperand(reader);
    reader.Expect(Kind::CloseParenthesis);
    // The weight goes in as c, so in "texture lerp (primary alpha) previous" b is previous.
    return FinishTernary(reader, TernaryCombineOperation::Lerp, a, weight);
}

CombineCode ReadCombiner(TokenReader& reader)
{
    using enum CombineOperation;
    const CombineOperand a = ReadOperand(reader);
    if (reader.Accept(Kind::Star))
        return FinishProduct(reader, a);
    if (reader.Accept(Kind::Plus))
        return FinishBinary(reader, reader.Accept(Kind::Minus) ? AddSigned : Add, a);
    if (reader.Accept(Kind::Minus))
        return FinishBinary(reader, Subtract, a);
    if (reader.Accept(Kind::Dot3))
        return FinishBinary(reader, Dot3, a);
    if (reader.Accept(Kind::Dot3RGBA))
        return FinishBinary(reader, Dot3RGBA, a);
    if (reader.Accept(Kind::Lerp))
        return FinishLerp(reader, a);
    // A lone operand, as in "combine texture double", becomes Replace with a default b.
    return CombineCode::Binary(Replace, a, {}, ReadScale(reader));
}

bool ReadStageCommand(TokenReader& reader, TextureCombinerDesc& stage)
{
    if (reader.Accept(Kind::ConstantColor)) {
        stage.constantColor = reader.ReadVectorValue();
        stage.usesConstant = true;
    } else if (reader.Accept(Kind::Combine)) {
        stage.color = ReadCombiner(reader);
        // With a comma, the second formula is the alpha's and is made to read alpha. Without one,
        // the color code is used for both, unchanged.
        stage.alpha = reader.Accept(Kind::Comma) ? ForAlpha(ReadCombiner(reader)) : stage.color;
    } else if (reader.Accept(Kind::Matrix)) {
        stage.binding.matrixName = reader.ReadPropertyReference();
    } else {
        return false;
    }
    return true;
}

} // namespace

std::vector<TextureCombinerDesc> ReadTextureStages(TokenReader& reader)
{
    constexpr CombineCode kTextureAlone = CombineCode::Binary(CombineOperation::Replace, {CombineSource::Texture});

    std::vector<TextureCombinerDesc> stages;
    while (reader.Accept(Kind::SetTexture)) {
        // The reference is good until the next emplace_back, which comes only after this stage's
        // block has been read.
        TextureCombinerDesc& stage = stages.emplace_back();
        stage.binding.textureName = reader.ReadPropertyReference();
        // Set before the block is read, so they hold for a stage without a block or without a
        // Combine, and a Combine replaces both.
        stage.color = kTextureAlone;
        stage.alpha = ForAlpha(kTextureAlone);
        if (reader.IsAt(Kind::OpenBrace))
            reader.ReadBlock([&] { return ReadStageCommand(reader, stage); });
    }
    return stages;
}

} // namespace Vorna::ShadeLang
