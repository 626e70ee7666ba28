/*
 * Turns the lexer's tokens into checked tokens and typed values for the grammar rules. `Expect` is
 * where the look-ahead moves on, and the value readers all go through it. A failure swaps the
 * look-ahead for an empty token, so the readers need no error checks of their own.
 */
#include "Runtime/ShadeLang/Parser/TokenReader.h"

#include "Runtime/Math/Scalar.h"
#include "Runtime/ShadeLang/Errors.h"
#include "Runtime/Utilities/Strings.h"

#include <utility>

namespace Vorna::ShadeLang {

using enum TokenKind;

bool TokenReader::Accept(TokenKind kind)
{
    if (!IsAt(kind))
        return false;
    Expect(kind);
    return true;
}

Token TokenReader::Expect(TokenKind kind)
{
    if (!IsAt(kind))
        Fail();
    // `Fail` has just replaced the look-ahead, so this test covers a mismatch as well as the real
    // end of the text: the caller gets an empty token and the lexer is not asked for another.
    return IsAt(End) ? Token() : std::exchange(m_Next, m_Lexer.NextToken());
}

void TokenReader::Fail()
{
    // The exchange tests and sets the flag in one step, so later failures stay silent. The message
    // needs the offending token's text, so it must come before the look-ahead is cleared.
    if (!std::exchange(m_HasFailed, true))
        ReportSyntaxError(m_Next.text);
    m_Next = {};
}

void TokenReader::ReportSyntaxError(std::string_view problem) const
{
    // The lexer has already read the look-ahead token, so the line is where the lexer stands,
    // which can be below the last token taken.
    const int32_t line = m_Lexer.GetLine();
    ReportError(
        FormatString("Syntax error in %s: %s at line %i", m_ShaderName.c_str(), std::string(problem).c_str(), line),
        line);
}

bool TokenReader::ReadOnOff()
{
    if (Accept(On))
        return true;
    Expect(Off);
    return false;
}

float TokenReader::ReadNumber()
{
    return ShaderLexer::ParseNumber(Expect(Number).text);
}

int32_t TokenReader::ReadInteger()
{
    return TruncateToInt(ReadNumber());
}

std::string_view TokenReader::ReadString()
{
    return Expect(String).GetContent();
}

FastPropertyName TokenReader::ReadPropertyReference()
{
    return FastPropertyName(Expect(PropertyReference).GetContent());
}

FloatRef TokenReader::ReadFloatValue()
{
    return IsAt(PropertyReference) ? FloatRef(ReadPropertyReference()) : FloatRef(ReadNumber());
}

VectorRef TokenReader::ReadVectorValue()
{
    if (IsAt(PropertyReference))
        return VectorRef(ReadPropertyReference());

    Expect(OpenParenthesis);
    const FloatRef x = ReadFloatValue();
    Expect(Comma);
    const FloatRef y = ReadFloatValue();
    Expect(Comma);
    const FloatRef z = ReadFloatValue();
    // The fourth value is optional: `(0.5, 0, 0)` gives 0.5, 0, 0, 1. A comma after z makes it
    // required.
    const FloatRef w = Accept(Comma) ? ReadFloatValue() : FloatRef(1.0f);
    Expect(CloseParenthesis);
    return {x, y, z, w};
}

} // namespace Vorna::ShadeLang
