#pragma once

#include "Runtime/Persistence/TextAsset.h"

namespace Vorna {

/// Source text that shaders included when the game was built. The player only keeps it.
class CGProgram final : public TextAsset {
    VORNA_CLASS(CGProgram, TextAsset)

public:
    const char* GetStoredTypeName() const override { return Super::kClassName.data(); }
};

} // namespace Vorna
