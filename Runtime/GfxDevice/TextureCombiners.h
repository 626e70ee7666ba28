#pragma once

#include "Runtime/GfxDevice/PropertyRef.h"
#include "Runtime/GfxDevice/ShaderContext.h"
#include "Runtime/Utilities/Flags.h"

#include <span>

// The texture stages of a fixed-function pass, in the form that the parser writes and every back end reads.

namespace Vorna {

enum class CombineSource : uint8_t {
    Previous = 0, ///< For the first stage, the primary colour.
    Texture = 1,
    Constant = 2,
    Primary = 3, ///< The vertex colour, or the device's constant colour in a pass without one.
};

enum class CombineModifier : uint8_t { None = 0, Alpha = 1, OneMinus = 2, OneMinusAlpha = 3 };
template <> inline constexpr bool kIsFlagEnum<CombineModifier> = true;

struct CombineOperand {
    CombineSource source = CombineSource::Previous;
    CombineModifier modifier = CombineModifier::None;

    constexpr bool operator==(const CombineOperand&) const = default;
};

/// An operation on the operands A and B.
enum class CombineOperation : uint8_t {
    Replace = 0, ///< A alone.
    Modulate = 1,
    Add = 2,
    AddSigned = 3, ///< A + B - 0.5
    Subtract = 4,
    Interpolate = 5, ///< By the previous result.
    Dot3 = 6,        ///< Of A and B mapped to -1..1, written to the colour.
    Dot3RGBA = 7,    ///< The same, written to alpha as well: the stage's alpha code is not used.
};

/// An operation on A, B and the alpha of a third operand C.
enum class TernaryCombineOperation : uint8_t {
    Lerp = 0,              ///< A * C + B * (1 - C)
    MultiplyAdd = 1,       ///< A * C + B
    MultiplyAddSigned = 2, ///< A * C + B - 0.5
    MultiplySubtract = 3,  ///< A * C - B
};

/// How a stage computes its colour or its alpha, packed so that whole codes compare as one word. From the lowest
/// byte up: operand B, the operation, operand A, the scale.
class CombineCode {
public:
    constexpr CombineCode() = default;
    constexpr explicit CombineCode(uint32_t bits) : m_Bits(bits) {}

    /// `scale` is 1, 2 or 4.
    static constexpr CombineCode Binary(CombineOperation operation, CombineOperand a, CombineOperand b = {},
                                        uint32_t scale = 1)
    {
        return Pack(ToUnderlying(operation), a, b, scale);
    }

    /// C is packed whole into the low bits of the operation, though it is always read as an alpha: of its modifier
    /// only "one minus" counts.
    static constexpr CombineCode Ternary(TernaryCombineOperation operation, CombineOperand a, CombineOperand b,
                                         CombineOperand c, uint32_t scale = 1)
    {
        return Pack(kTernaryBit | ToUnderlying(operation) << kKindShift | PackOperand(c), a, b, scale);
    }

    constexpr uint32_t GetBits() const { return m_Bits; }
    constexpr uint32_t GetScale() const { return m_Bits >> kScaleShift; }
    constexpr CombineOperand GetA() const { return UnpackOperand(m_Bits >> kOperandAShift); }
    constexpr CombineOperand GetB() const { return UnpackOperand(m_Bits); }

    constexpr bool IsTernary() const { return (GetOperationByte() & kTernaryBit) != 0; }
    /// False for every ternary code.
    constexpr bool Is(CombineOperation operation) const { return GetOperationByte() == ToUnderlying(operation); }
    /// Of a code that is not ternary.
    constexpr CombineOperation GetOperation() const { return static_cast<CombineOperation>(GetOperationByte()); }
    /// Of a ternary code.
    constexpr TernaryCombineOperation GetTernaryOperation() const
    {
        return static_cast<TernaryCombineOperation>(GetOperationByte() >> kKindShift & kFieldMask);
    }
    /// Of a ternary code: always an alpha.
    constexpr CombineOperand GetC() const
    {
        const bool oneMinus = (GetOperationByte() & kOneMinusCBit) != 0;
        return {static_cast<CombineSource>(GetOperationByte() & kFieldMask),
                oneMinus ? CombineModifier::OneMinusAlpha : CombineModifier::Alpha};
    }

    constexpr bool operator==(const CombineCode&) const = default;

private:
    static constexpr uint32_t kOperationShift = 8;
    static constexpr uint32_t kOperandAShift = 16;
    static constexpr uint32_t kScaleShift = 24;
    static constexpr uint32_t kModifierShift = 2;
    static constexpr uint32_t kKindShift = 5;
    static constexpr uint32_t kFieldMask = 3;
    static constexpr uint32_t kOneMinusCBit = ToUnderlying(CombineModifier::OneMinus) << kModifierShift;
    static constexpr uint32_t kTernaryBit = 0x80;

    static constexpr uint32_t PackOperand(CombineOperand operand)
    {
        return ToUnderlying(operand.source) | ToUnderlying(operand.modifier) << kModifierShift;
    }
    static constexpr CombineOperand UnpackOperand(uint32_t bits)
    {
        return {static_cast<CombineSource>(bits & kFieldMask),
                static_cast<CombineModifier>(bits >> kModifierShift & kFieldMask)};
    }
    static constexpr CombineCode Pack(uint32_t operation, CombineOperand a, CombineOperand b, uint32_t scale)
    {
        return CombineCode(scale << kScaleShift | PackOperand(a) << kOperandAShift | operation << kOperationShift |
                           PackOperand(b));
    }
    constexpr uint8_t GetOperationByte() const { return static_cast<uint8_t>(m_Bits >> kOperationShift); }

    uint32_t m_Bits = 1u << kScaleShift;
};

/// One texture stage.
struct TextureCombinerDesc {
    TextureBinding binding;
    CombineCode color;
    CombineCode alpha;
    ShadeLang::VectorRef constantColor;
    bool usesConstant = false;
};

/// Whether the hardware can sample the textures of all the stages.
bool AreTextureBindingsUsable(std::span<const TextureCombinerDesc> stages);

struct TextureCombinerOptions {
    bool primaryPerVertex = false; ///< The pass has an interpolated vertex colour.
    bool addSpecular = false;      ///< The separate specular colour is added after the last stage.
};

/// A back end's prepared form of a pass's stages. It borrows the stages, which must stay where they are.
class TextureCombiners {
public:
    explicit TextureCombiners(std::span<const TextureCombinerDesc> stages) : m_Stages(stages) {}
    virtual ~TextureCombiners() = default;
    TextureCombiners(const TextureCombiners&) = delete;
    TextureCombiners& operator=(const TextureCombiners&) = delete;

    std::span<const TextureCombinerDesc> GetStages() const { return m_Stages; }

private:
    std::span<const TextureCombinerDesc> m_Stages;
};

} // namespace Vorna
