#pragma once

#include "Runtime/GfxDevice/TextureCombiners.h"

#include <string>

namespace Vorna {

inline constexpr size_t kMaxPixelShaderStages = 4;
/// Holds the primary colour of a pass without vertex colours. Those before it hold the stages' constants.
inline constexpr uint32_t kPrimaryColorRegister = 4;

/// The ps_1_1 text that computes the stages.
std::string WriteCombinerPixelShader(std::span<const TextureCombinerDesc> stages,
                                     const TextureCombinerOptions& options);

} // namespace Vorna
