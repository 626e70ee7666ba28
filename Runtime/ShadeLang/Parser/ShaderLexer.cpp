/*
 * Splits shader text into tokens, with a context that decides which words count at the moment.
 * NextToken skips space, comments and line directives, measures the token that the text would give
 * without any keywords, and then lets the longest keyword, a colour mask or that common token win.
 * Accept is the step that consumes a token and moves to the next context. Tokens are views into
 * the source, so the text must outlive them. The line number advances as breaks are skipped.
 */
#include "Runtime/ShadeLang/Parser/ShaderLexer.h"

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <limits>

namespace Vorna::ShadeLang {
namespace {

constexpr std::string_view kLineDirective = "#line";
constexpr size_t kMaxLineDigits = 255;
constexpr std::string_view kCommentStart = "/*";
constexpr std::string_view kCommentEnd = "*/";

// Gives a zero character past the end, so the measuring functions can look ahead without checking
// the length each time.
char CharAt(std::string_view text, size_t index)
{
    return index < text.size() ? text[index] : '\0';
}

size_t SkipWhile(std::string_view text, size_t index, bool (*matches)(char))
{
    while (index < text.size() && matches(text[index]))
        ++index;
    return index;
}

bool IsIdentifierChar(char c)
{
    // The hash sign counts as part of a word, which lets SkipLineDirective measure "#line" as one.
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '#';
}

// Each of these gives the length of what the text begins with, or 0.

size_t MeasureIdentifier(std::string_view text)
{
    return IsDigit(CharAt(text, 0)) ? 0 : SkipWhile(text, 0, IsIdentifierChar);
}

size_t MeasurePropertyReference(std::string_view text)
{
    const size_t nameLength = text.starts_with('[') ? MeasureIdentifier(text.substr(1)) : 0;
    // For "[_Color]" the name measures 6, the bracket is found at index 7, and the result is 8. No
    // space is allowed inside the brackets.
    return nameLength > 0 && CharAt(text, nameLength + 1) == ']' ? nameLength + 2 : 0;
}

size_t MeasureNumber(std::string_view text)
{
    const size_t start = text.starts_with('-') ? 1 : 0;
    const size_t point = SkipWhile(text, start, IsDigit);
    const size_t end = CharAt(text, point) == '.' ? SkipWhile(text, point + 1, IsDigit) : point;
    // At least one digit is needed on either side of the point. "-1.5" gives start 1, point 2 and
    // end 4; "5." and ".5" both give 2; "." and "-" give 0, so a lone minus can become its own
    // token.
    const bool hasDigits = point > start || end > point + 1;
    return hasDigits ? end : 0;
}

size_t MeasureString(std::string_view text)
{
    // There are no escapes: the next quote ends the string. Without a closing quote the result is
    // 0, and the opening quote becomes an invalid token.
    const size_t closingQuote = text.starts_with('"') ? text.find('"', 1) : std::string_view::npos;
    return closingQuote == std::string_view::npos ? 0 : closingQuote + 1;
}

TokenKind GetCharacterKind(char c)
{
    switch (c) {
    case '\0': return TokenKind::End;
    case '{': return TokenKind::OpenBrace;
    case '}': return TokenKind::CloseBrace;
    case '(': return TokenKind::OpenParenthesis;
    case ')': return TokenKind::CloseParenthesis;
    case ',': return TokenKind::Comma;
    case '=': return TokenKind::Equals;
    case '*': return TokenKind::Star;
    case '+': return TokenKind::Plus;
    case '-': return TokenKind::Minus;
    default: return TokenKind::Invalid;
    }
}

/// The token that the text begins with when no word of the language counts.
Token MatchCommonToken(std::string_view text)
{
    if (const size_t length = MeasurePropertyReference(text))
        return {TokenKind::PropertyReference, text.substr(0, length)};
    if (const size_t length = MeasureNumber(text))
        return {TokenKind::Number, text.substr(0, length)};
    if (const size_t length = MeasureIdentifier(text))
        return {TokenKind::Identifier, text.substr(0, length)};
    if (const size_t length = MeasureString(text))
        return {TokenKind::String, text.substr(0, length)};
    // Finished comments have been skipped by now, so this is one that never ends. Both of its
    // characters go into the token.
    if (text.starts_with(kCommentStart))
        return {TokenKind::Invalid, text.substr(0, kCommentStart.size())};
    // On empty text this yields the End kind with an empty view, so asking again at the end gives
    // End again.
    return {GetCharacterKind(CharAt(text, 0)), text.substr(0, 1)};
}

Token MatchColorMask(std::string_view text)
{
    // The letters may come in any order and be repeated. A '0' is accepted but sets no bit, so "0"
    // alone means that nothing is written.
    const std::string_view letters = text.substr(0, text.find_first_not_of("RGBArgba0"));
    ColorWriteMask mask = ColorWriteMask::None;
    for (const char letter : letters) {
        switch (ToLowerChar(letter)) {
        case 'r': mask |= ColorWriteMask::Red; break;
        case 'g': mask |= ColorWriteMask::Green; break;
        case 'b': mask |= ColorWriteMask::Blue; break;
        case 'a': mask |= ColorWriteMask::Alpha; break;
        }
    }
    return {TokenKind::ColorMaskBits, letters, static_cast<int32_t>(mask)};
}

Token MakeToken(const Word& word, std::string_view text)
{
    return {word.kind, text.substr(0, word.text.size()), word.value};
}

} // namespace

Token ShaderLexer::NextToken()
{
    if (m_Context == LexerContext::ZWrite || m_Context == LexerContext::ColorMaterial)
        return NextBareWord();

    // Repeated until none of them applies, because each may uncover another, such as a comment
    // after a line break.
    while (SkipSpace() || SkipLineComment() || SkipBlockComment() || SkipLineDirective()) {
    }

    const Token common = MatchCommonToken(m_Rest);
    // The longer match wins and a tie goes to the keyword. A keyword of 5 letters is taken when
    // the identifier there has 5 too, but not when it is the start of an identifier of 9.
    if (const Word* word = FindLongestWord(m_Rest, m_Context); word && word->text.size() >= common.text.size())
        return Accept(MakeToken(*word, m_Rest), word->next);

    // End is excluded because an empty mask would tie with its empty text. The length test makes
    // "RGB" a mask, 3 against 3, but leaves "Red" an identifier, as only its first letter matches.
    if (m_Context == LexerContext::ColorMask && common.kind != TokenKind::End) {
        if (const Token mask = MatchColorMask(m_Rest); mask.text.size() >= common.text.size())
            return Accept(mask, LexerContext::Normal);
    }

    // A matrix is either a single property reference or a block, so one of these two tokens closes
    // it and brings back the context remembered in Accept.
    const bool endsMatrix = (m_Context == LexerContext::Matrix && common.kind == TokenKind::PropertyReference) ||
                            (m_Context == LexerContext::MatrixBlock && common.kind == TokenKind::CloseBrace);
    return Accept(common, endsMatrix ? m_ContextAfterMatrix : LexerContext::Unchanged);
}

/// For the contexts that know nothing but their words, and pass over all else.
Token ShaderLexer::NextBareWord()
{
    while (!m_Rest.empty()) {
        if (const Word* word = FindLongestWord(m_Rest, m_Context))
            return Accept(MakeToken(*word, m_Rest), word->next);
        // SkipSpace gets the first try so that line breaks are counted; other characters are
        // dropped one at a time. Comments are not recognised here, so a word inside one is found
        // as well.
        if (!SkipSpace())
            m_Rest.remove_prefix(1);
    }
    return {};
}

Token ShaderLexer::Accept(Token token, LexerContext next)
{
    m_Rest.remove_prefix(token.text.size());
    // Must come before m_Context is overwritten. Only a texture stage is returned to after the
    // matrix; from elsewhere the lexer goes back to Normal.
    if (next == LexerContext::Matrix)
        m_ContextAfterMatrix = m_Context == LexerContext::TextureStage ? m_Context : LexerContext::Normal;
    if (next != LexerContext::Unchanged)
        m_Context = next;
    return token;
}

bool ShaderLexer::SkipSpace()
{
    if (Skip(" ") || Skip("\t"))
        return true;
    // The two-character breaks are tried before the single ones, so that "\r\n" counts as one line
    // and not two.
    if (!Skip("\r\n") && !Skip("\n\r") && !Skip("\r") && !Skip("\n"))
        return false;
    CountLine();
    return true;
}

bool ShaderLexer::SkipLineComment()
{
    if (!Skip("//"))
        return false;
    // Stops in front of the line break, which SkipSpace then counts. If there is none, the minimum
    // turns the not-found value into the rest of the text.
    m_Rest.remove_prefix(std::min(m_Rest.find_first_of("\r\n"), m_Rest.size()));
    return true;
}

/// A comment that never ends stays where it is, to become an invalid token; its lines are counted all the same.
bool ShaderLexer::SkipBlockComment()
{
    const std::string_view start = m_Rest;
    if (!Skip(kCommentStart))
        return false;

    while (!Skip(kCommentEnd)) {
        if (m_Rest.empty()) {
            // Keeps just the two opening characters and drops everything after them, so the
            // invalid token is followed by the end of the text.
            m_Rest = start.substr(0, kCommentStart.size());
            return false;
        }
        if (Skip("\r\r")) {
            CountLine();
            CountLine();
        } else if (Skip("\r\n") || Skip("\r") || Skip("\n")) {
            CountLine();
        } else {
            m_Rest.remove_prefix(1);
        }
    }
    return true;
}

/// Takes the character after the digits too: as a rule the line break, so that the next line has the given number.
bool ShaderLexer::SkipLineDirective()
{
    // The whole word is compared, in any case, so a longer word such as "#lines" is no directive.
    if (!m_Rest.starts_with('#') || !EqualsIgnoreCase(m_Rest.substr(0, MeasureIdentifier(m_Rest)), kLineDirective))
        return false;
    m_Rest.remove_prefix(kLineDirective.size());

    std::string digits;
    while (!m_Rest.empty()) {
        const char c = m_Rest.front();
        m_Rest.remove_prefix(1);
        if (IsDigit(c) && digits.size() < kMaxLineDigits)
            digits += c;
        else if (c != ' ' && c != '\t')
            break;
    }
    m_Line = StringToInt(digits);
    return true;
}

bool ShaderLexer::Skip(std::string_view prefix)
{
    const bool found = m_Rest.starts_with(prefix);
    if (found)
        m_Rest.remove_prefix(prefix.size());
    return found;
}

void ShaderLexer::CountLine()
{
    // Stays at the maximum, since a directive can set a number that high and a signed overflow is
    // undefined.
    if (m_Line < std::numeric_limits<int32_t>::max())
        ++m_Line;
}

// Sums the digits in double and narrows once at the end. "-2.5" gives 2, then adds 5 * 0.1, and is
// negated to -2.5. Parsing stops silently at the first character that does not fit, and text
// without digits gives 0.
float ShaderLexer::ParseNumber(std::string_view text)
{
    const bool isNegative = text.starts_with('-');
    size_t index = isNegative || text.starts_with('+') ? 1 : 0;

    double value = 0.0;
    for (; IsDigit(CharAt(text, index)); ++index)
        value = value * 10.0 + (text[index] - '0');
    if (CharAt(text, index) == '.') {
        // The index is advanced inside the condition, so the first step moves from the point to
        // the digit after it.
        for (double weight = 0.1; IsDigit(CharAt(text, ++index)); weight *= 0.1)
            value += (text[index] - '0') * weight;
    }
    return static_cast<float>(isNegative ? -value : value);
}

} // namespace Vorna::ShadeLang
