#pragma once

#include "Runtime/ShadeLang/Parser/ShaderToken.h"
#include "Runtime/Utilities/Flags.h"

// The words of the shader language. Most are words only after a certain command: "linear" in a fog block, "lequal"
// after "ztest". So each belongs to some contexts, and may lead into another.

namespace Vorna::ShadeLang {

/// A flag each, so that a word can name several.
enum class LexerContext : uint16_t {
    Unchanged = 0,
    Normal = 1 << 0,
    AlphaTest = 1 << 1,
    ZTest = 1 << 2,
    ColorMask = 1 << 3,
    TextureStage = 1 << 4,
    Fog = 1 << 5,
    Matrix = 1 << 6,
    MatrixBlock = 1 << 7,
    ZWrite = 1 << 8,
    ColorMaterial = 1 << 9,
    TexGen = 1 << 10,
    BindChannels = 1 << 11,
};

struct Word {
    std::string_view text; ///< In lower case.
    TokenKind kind;
    int32_t value = 0;
    LexerContext next = LexerContext::Unchanged;
};

/// The longest word of the context that the text begins with, in any letter case; null when there is none.
const Word* FindLongestWord(std::string_view text, LexerContext context);

} // namespace Vorna::ShadeLang

template <> inline constexpr bool Vorna::kIsFlagEnum<Vorna::ShadeLang::LexerContext> = true;
