/*
 * Translates a combiner stage into the fixed-function texture environment of the selected unit.
 * Apply sends the constant colour, the environment mode and then a code for colour and one for
 * alpha, skipping whatever its cached copy shows to be in place. Both codes go through SendCode,
 * with a Channel supplying the parameter names. A ternary code goes out as a single operation
 * where the driver has one, and otherwise as a sum of two products.
 */
#include "Runtime/GfxDevice/opengl/CombinerUnitGL.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GLCalls.h"

namespace Vorna {

namespace {

/// The names of the environment's parameters for colour or for alpha. Those of later arguments follow the first's.
struct Channel {
    GLenum combine;
    GLenum source0;
    GLenum operand0;
    GLenum scale;
    // Or-ed into every modifier of the channel, because OpenGL takes nothing but alpha operands
    // for alpha: OneMinus becomes entry 3 of kModifiers, GL_ONE_MINUS_SRC_ALPHA.
    CombineModifier impliedModifier;
};

constexpr Channel kColor{GL_COMBINE_RGB, GL_SOURCE0_RGB, GL_OPERAND0_RGB, GL_RGB_SCALE, CombineModifier::None};
constexpr Channel kAlpha{GL_COMBINE_ALPHA, GL_SOURCE0_ALPHA, GL_OPERAND0_ALPHA, GL_ALPHA_SCALE, CombineModifier::Alpha};

// Each table is in the order of its enumeration.
constexpr GLenum kSources[] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
constexpr GLenum kModifiers[] = {GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA};
constexpr GLenum kOperations[] = {GL_REPLACE,  GL_MODULATE,    GL_ADD,      GL_ADD_SIGNED,
                                  GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};
constexpr GLenum kTernaryOperations[] = {GL_INTERPOLATE, GL_MODULATE_ADD_ATI, GL_MODULATE_SIGNED_ADD_ATI,
                                         GL_MODULATE_SUBTRACT_ATI};

bool IsDotProduct(CombineCode code)
{
    return code.Is(CombineOperation::Dot3) || code.Is(CombineOperation::Dot3RGBA);
}

/// Whether the code has to be written as A * C + B * 1, for want of an operation of its own.
bool NeedsTwoProducts(CombineCode code)
{
    return code.IsTernary() && code.GetTernaryOperation() != TernaryCombineOperation::Lerp &&
           !GetGraphicsCaps().hasTexEnvCombine3;
}

void SetEnvironment(GLenum name, GLenum value)
{
    glTexEnvi(GL_TEXTURE_ENV, name, value);
}

void SendArgument(const Channel& channel, GLenum index, GLenum source, CombineModifier modifier)
{
    SetEnvironment(channel.source0 + index, source);
    SetEnvironment(channel.operand0 + index, LookUp(kModifiers, modifier | channel.impliedModifier));
}

void SendArgument(const Channel& channel, GLenum index, CombineOperand operand)
{
    SendArgument(channel, index, LookUp(kSources, operand.source), operand.modifier);
}

void SendCode(const Channel& channel, CombineCode code)
{
    SendArgument(channel, 0, code.GetA());
    if (NeedsTwoProducts(code)) {
        const bool isSigned = code.GetTernaryOperation() == TernaryCombineOperation::MultiplyAddSigned;
        SetEnvironment(channel.combine, isSigned ? GL_ADD_SIGNED : GL_ADD);
        SendArgument(channel, 1, code.GetC());
        SendArgument(channel, 2, code.GetB());
        // One minus zero makes the factor 1. In this mode the unit computes Arg0 * Arg1 + Arg2 *
        // Arg3, here A * C + B * 1, less 0.5 when signed.
        SendArgument(channel, 3, GL_ZERO, CombineModifier::OneMinus);
    } else if (code.IsTernary()) {
        SetEnvironment(channel.combine, LookUp(kTernaryOperations, code.GetTernaryOperation()));
        // The ATI operations multiply Arg0 by Arg2 and then add or subtract Arg1, so B comes
        // before C here, unlike in the branch above.
        SendArgument(channel, 1, code.GetB());
        SendArgument(channel, 2, code.GetC());
    } else {
        // OpenGL has dot products for GL_COMBINE_RGB alone, so an alpha code that asks for one
        // passes A through.
        const bool isImpossible = channel.combine == GL_COMBINE_ALPHA && IsDotProduct(code);
        SetEnvironment(channel.combine, isImpossible ? GL_REPLACE : LookUp(kOperations, code.GetOperation()));
        SendArgument(channel, 1, code.GetB());
    }
    glTexEnvf(GL_TEXTURE_ENV, channel.scale, static_cast<float>(code.GetScale()));
}

} // namespace

bool CombinerUnitGL::CanRun(const TextureCombinerDesc& stage)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A sum cannot take B away, so MultiplySubtract runs only where the driver has the operation
    // itself.
    if (NeedsTwoProducts(stage.color))
        return caps.hasTexEnvCombine4 && stage.color.GetTernaryOperation() != TernaryCombineOperation::MultiplySubtract;
    return caps.hasTexEnvDot3 || !IsDotProduct(stage.color);
}

void CombinerUnitGL::Apply(const TextureCombinerDesc& stage)
{
    if (const Vector4f constantColor = stage.constantColor.Get(); m_ConstantColor.Update(constantColor))
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constantColor.GetPtr());

    const bool usesAlphaCode = !stage.color.Is(CombineOperation::Dot3RGBA);
    // Both channels share one mode, so a single code that needs two products moves the whole unit
    // to GL_COMBINE4_NV.
    const bool sumsTwoProducts = NeedsTwoProducts(stage.color) || (usesAlphaCode && NeedsTwoProducts(stage.alpha));
    if (m_SumsTwoProducts.Update(sumsTwoProducts))
        SetEnvironment(GL_TEXTURE_ENV_MODE, sumsTwoProducts ? GL_COMBINE4_NV : GL_COMBINE);
    if (m_Color.Update(stage.color))
        SendCode(kColor, stage.color);
    // Dot3RGBA writes alpha too, so the alpha code is not sent. Testing that first keeps Update
    // from recording a code that the unit never received.
    if (usesAlphaCode && m_Alpha.Update(stage.alpha))
        SendCode(kAlpha, stage.alpha);
}

} // namespace Vorna
