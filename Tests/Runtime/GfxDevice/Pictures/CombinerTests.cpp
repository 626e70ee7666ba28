/*
 * Draws a quad through texture combiner stages and compares the pixel in the middle with the same
 * formula worked out on the CPU. Texture, primary and constant colour are fixed, so only the
 * combine codes vary. The fixture sets up the device, and each call to Combine replaces all stages
 * before it draws, which also shows whether anything is left over from the draw before.
 */
#include "Tests/Runtime/GfxDevice/Pictures/DeviceFixture.h"

namespace Vorna {
namespace {

using enum CombineOperation;
using enum TernaryCombineOperation;

// In each colour alpha differs from red, green and blue, so an operand that reads the wrong one
// shows in the result.
constexpr ColorRGBA kT{0.8f, 0.6f, 0.4f, 0.2f}, kP{0.6f, 0.2f, 0.8f, 0.4f}, kC{0.2f, 0.4f, 0.2f, 0.6f};
constexpr ColorRGBA kHalf{0.5f, 0.5f, 0.5f, 0.5f};
constexpr CombineOperand kTexture{CombineSource::Texture}, kPrimary{CombineSource::Primary};
constexpr CombineOperand kConstant{CombineSource::Constant}, kPrevious{CombineSource::Previous};

// Brings an expected value into the range and precision of an 8-bit target. Subtracting kC from kT
// gives an alpha of 0.2 - 0.6 = -0.4, which can only be read back as 0.
ColorRGBA Saturate(const ColorRGBA& color)
{
    return ColorRGBA(ColorRGBA32(color));
}

class Combiners : public DeviceFixture {
protected:
    // A single texel fills the whole quad, so texture coordinates and filtering play no part.
    Combiners() { m_Properties.textures["_MainTex"] = {MakeTexture(1, {kT})}; }

    static TextureCombinerDesc MakeStage(CombineCode color, CombineCode alpha)
    {
        return {{FastPropertyName("_MainTex")}, color, alpha, {kC.r, kC.g, kC.b, kC.a}, true};
    }

    // The quad's vertex colour is the primary colour, which is also what Previous means in the
    // first stage.
    ColorRGBA Combine(const std::vector<TextureCombinerDesc>& stages)
    {
        SetStages(stages);
        DrawQuad(kP);
        return GetCenter();
    }
};
VORNA_ON_EVERY_BACK_END(Combiners);

TEST_P(Combiners, ComputeEveryFormForColorAndAlpha)
{
    // The third operand of a ternary form counts by its alpha alone. Lerp weights the first
    // operand with it: texture 0.8, primary 0.6 and a constant alpha of 0.6 give 0.6 + 0.6 * 0.2 =
    // 0.72 in red. For the same reason OneMinus and OneMinusAlpha give equal results there.
    // MultiplyAdd multiplies the first operand by that alpha and adds the second: 0.8 * 0.4 + 0.2
    // = 0.52.
    const std::pair<CombineCode, ColorRGBA> kForms[] = {
        {CombineCode::Binary(Replace, kConstant), kC},
        {CombineCode::Binary(Replace, kPrevious), kP},
        {CombineCode::Binary(Replace, {CombineSource::Texture, CombineModifier::Alpha}), kHalf * 2 * kT.a},
        {CombineCode::Binary(Replace, {CombineSource::Texture, CombineModifier::OneMinus}), kWhite - kT},
        {CombineCode::Binary(Replace, {CombineSource::Primary, CombineModifier::OneMinusAlpha}), kHalf * 2 * 0.6f},
        {CombineCode::Binary(Modulate, kTexture, kPrimary), kT * kP},
        {CombineCode::Binary(Modulate, kTexture, kPrimary, 2), kT * kP * 2},
        {CombineCode::Binary(Modulate, kTexture, kConstant, 4), kT * kC * 4},
        {CombineCode::Binary(Add, kTexture, kConstant), kT + kC},
        {CombineCode::Binary(AddSigned, kTexture, kPrimary), kT + kP - kHalf},
        {CombineCode::Binary(Subtract, kTexture, kConstant), kT - kC},
        {CombineCode::Ternary(TernaryCombineOperation::Lerp, kTexture, kPrimary, kConstant), Vorna::Lerp(kP, kT, kC.a)},
        {CombineCode::Ternary(TernaryCombineOperation::Lerp, kTexture, kPrimary,
                              {CombineSource::Texture, CombineModifier::OneMinus}),
         Vorna::Lerp(kT, kP, kT.a)},
        {CombineCode::Ternary(TernaryCombineOperation::Lerp, kTexture, kPrimary,
                              {CombineSource::Texture, CombineModifier::OneMinusAlpha}),
         Vorna::Lerp(kT, kP, kT.a)},
        {CombineCode::Ternary(MultiplyAdd, kTexture, kConstant, kPrimary), kT * kP.a + kC},
        {CombineCode::Ternary(MultiplyAddSigned, kTexture, kPrimary, kConstant), kT * kC.a + kP - kHalf},
        {CombineCode::Ternary(MultiplySubtract, kTexture, kConstant, kConstant), kT * kC.a - kC},
    };
    for (const auto& [code, result] : kForms)
        EXPECT_THAT(Combine({MakeStage(code, code)}), IsColorAndAlpha(Saturate(result))) << std::hex << code.GetBits();
}

TEST_P(Combiners, KeepTheAlphaCodeExceptUnderADotProductIntoAlpha)
{
    const CombineCode constantAlpha = CombineCode::Binary(Replace, kConstant);
    // A dot product first moves its operands from 0..1 to -1..1, which gives the factor 4 and the
    // offsets from 0.5: kT becomes 0.3, 0.1 and -0.1, so the result is 4 * 0.11 = 0.44.
    const float dot = 4 * (0.3f * 0.3f + 0.1f * 0.1f + 0.1f * 0.1f);
    // The colour is not looked at. The draw leaves a plain stage behind, which the dot products
    // then have to replace completely.
    Combine({MakeStage(kTextureAlone, kTextureAlone)});

    // Dot3RGBA writes its result to alpha as well and overrides the alpha code, whereas Dot3 below
    // leaves alpha to the constant's 0.6.
    EXPECT_THAT(Combine({MakeStage(CombineCode::Binary(Dot3RGBA, kTexture, kTexture), constantAlpha)}),
                IsColorAndAlpha({dot, dot, dot, dot}));
    EXPECT_THAT(Combine({MakeStage(CombineCode::Binary(Dot3, kTexture, kTexture), constantAlpha)}),
                IsColorAndAlpha({dot, dot, dot, kC.a}));
    // Alpha has no dot product of its own.
    EXPECT_THAT(Combine({MakeStage(kTextureAlone, CombineCode::Binary(Dot3, kPrimary, kTexture))}),
                IsColorAndAlpha({kT.r, kT.g, kT.b, kP.a}));
}

TEST_P(Combiners, ChainStagesAndDropThoseNoLongerUsed)
{
    const CombineCode multiply = CombineCode::Binary(Modulate, kTexture, kPrevious);
    const CombineCode add = CombineCode::Binary(Add, kConstant, kPrevious);
    // The second stage works on the result of the first: in red 0.8 * 0.6 + 0.2 = 0.68.
    EXPECT_THAT(Combine({MakeStage(multiply, multiply), MakeStage(add, add)}), IsColorAndAlpha(kT * kP + kC));
    // The number of stages shrinks from two to one to none. A stage left on would still add kC or
    // multiply by the texture.
    EXPECT_THAT(Combine({MakeStage(multiply, multiply)}), IsColorAndAlpha(kT * kP));
    EXPECT_THAT(Combine({}), IsColorAndAlpha(kP));
}

TEST_P(Combiners, MultiplyAndAddOnADriverWithoutAnOperationForIt)
{
    // Cleared before the stages are created, since the capability has to be known by then. The
    // pictures must match those drawn with the operation present.
    GetGraphicsCaps().hasTexEnvCombine3 = false;
    const CombineCode plain = CombineCode::Ternary(MultiplyAdd, kTexture, kConstant, kPrimary);
    const CombineCode shifted = CombineCode::Ternary(MultiplyAddSigned, kTexture, kPrimary, kConstant);
    const CombineCode add = CombineCode::Binary(Add, kTexture, kConstant);
    EXPECT_THAT(Combine({MakeStage(plain, plain)}), IsColorAndAlpha(kT * kP.a + kC));
    EXPECT_THAT(Combine({MakeStage(shifted, shifted)}), IsColorAndAlpha(Saturate(kT * kC.a + kP - kHalf)));
    // An ordinary Add drawn last must not be disturbed by whatever replaced the missing operation.
    EXPECT_THAT(Combine({MakeStage(add, add)}), IsColorAndAlpha(kT + kC));
}

} // namespace
} // namespace Vorna
