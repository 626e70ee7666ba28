#pragma once

#include "Runtime/GfxDevice/Cached.h"
#include "Runtime/GfxDevice/TextureCombiners.h"

namespace Vorna {

/// The texture environment of one fixed-function unit.
class CombinerUnitGL {
public:
    /// Whether the driver has the stage's colour operation.
    static bool CanRun(const TextureCombinerDesc& stage);

    /// The unit must be the selected one.
    void Apply(const TextureCombinerDesc& stage);

private:
    Cached<Vector4f> m_ConstantColor;
    Cached<bool> m_SumsTwoProducts;
    Cached<CombineCode> m_Color;
    Cached<CombineCode> m_Alpha;
};

} // namespace Vorna
