#pragma once

#include "Runtime/GfxDevice/PropertyRef.h"
#include "Runtime/ShadeLang/Parser/ShaderLexer.h"

namespace Vorna::ShadeLang {

/// What the rules of the grammar read from: the tokens, with one of look-ahead, and the values that many rules share.
///
/// The first syntax error is reported and ends the text. From then on nothing is accepted and every value reads as
/// empty, so the rules unwind by themselves; only one that acts beyond its own result need ask `HasFailed`.
class TokenReader {
public:
    explicit TokenReader(std::string_view text) : m_Lexer(text), m_Next(m_Lexer.NextToken()) {}

    /// The shader that errors speak of.
    void SetShaderName(std::string_view name) { m_ShaderName = name; }

    bool IsAt(TokenKind kind) const { return m_Next.kind == kind; }
    /// Takes the next token if it is of the kind.
    bool Accept(TokenKind kind);
    /// Takes the next token, and fails unless it is of the kind.
    Token Expect(TokenKind kind);

    /// A syntax error at the next token.
    void Fail();
    bool HasFailed() const { return m_HasFailed; }
    /// An error after which reading goes on.
    void ReportSyntaxError(std::string_view problem) const;

    /// `{`, commands for as long as `readCommand` finds one, `}`.
    template <class Rule> void ReadBlock(Rule readCommand)
    {
        Expect(TokenKind::OpenBrace);
        while (readCommand()) {
        }
        Expect(TokenKind::CloseBrace);
    }

    /// One of a family of words.
    template <class Enum> Enum Read(TokenKind family) { return static_cast<Enum>(Expect(family).value); }
    bool ReadOnOff();
    float ReadNumber();
    /// A number without its fraction.
    int32_t ReadInteger();
    std::string_view ReadString();
    FastPropertyName ReadPropertyReference();
    /// A number or `[property]`.
    FloatRef ReadFloatValue();
    /// `[property]`, or three or four float values in parentheses.
    VectorRef ReadVectorValue();

private:
    ShaderLexer m_Lexer;
    Token m_Next;
    std::string m_ShaderName;
    bool m_HasFailed = false;
};

} // namespace Vorna::ShadeLang
