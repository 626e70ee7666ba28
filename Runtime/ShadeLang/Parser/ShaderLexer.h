#pragma once

#include "Runtime/ShadeLang/Parser/ShaderVocabulary.h"

namespace Vorna::ShadeLang {

/// Cuts shader text into tokens: the longest match wins, and a word of the language wins a tie. It follows the contexts
/// by itself, without help from the parser. The text is borrowed.
class ShaderLexer {
public:
    explicit ShaderLexer(std::string_view text) : m_Rest(text) {}

    Token NextToken();
    /// The line of the last token, from 1. Breaks inside strings do not count, and "#line" sets it.
    int32_t GetLine() const { return m_Line; }

    /// A sign, digits and a fraction, up to the first other character. There is no exponent.
    static float ParseNumber(std::string_view text);

private:
    Token NextBareWord();
    Token Accept(Token token, LexerContext next);

    bool SkipSpace();
    bool SkipLineComment();
    bool SkipBlockComment();
    bool SkipLineDirective();
    bool Skip(std::string_view prefix);
    void CountLine();

    std::string_view m_Rest;
    int32_t m_Line = 1;
    LexerContext m_Context = LexerContext::Normal;
    LexerContext m_ContextAfterMatrix = LexerContext::Normal;
};

} // namespace Vorna::ShadeLang
