#pragma once

#include "Runtime/Utilities/Flags.h"

#include <cstdint>

namespace Vorna {

/// The kinds of scale in a transform, or in a chain of them, so that its users can take a cheaper path.
enum class TransformType : uint8_t { NoScale = 1, UniformScale = 2, NonUniformScale = 4, NegativeScale = 8 };
template <> inline constexpr bool kIsFlagEnum<TransformType> = true;

constexpr bool IsScaled(TransformType type)
{
    return HasAny(type, TransformType::UniformScale | TransformType::NonUniformScale);
}

} // namespace Vorna
