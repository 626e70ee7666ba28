/*
 * Checks how shader text is cut into tokens, how a word gets its kind and value from the words
 * before it, and how lines are counted. The lexer is pulled one token at a time until it returns
 * End and carries its context from call to call, so the same word can come out differently later
 * in a text.
 */
#include "Runtime/ShadeLang/Parser/ShaderLexer.h"

#include <gmock/gmock.h>

namespace Vorna::ShadeLang {
namespace {

using Kind = TokenKind;

std::vector<Token> Scan(std::string_view text)
{
    ShaderLexer lexer(text);
    std::vector<Token> tokens;
    for (Token token = lexer.NextToken(); token.kind != Kind::End; token = lexer.NextToken())
        tokens.push_back(token);
    return tokens;
}

TEST(ShaderLexer, TakesTheLongestMatch)
{
    // Each token is followed by a bar, so the cuts are compared as well as the text. "1.2.3"
    // splits into "1.2" and ".3", and an exponent is no part of a number. An unclosed quote
    // becomes a token of its own and scanning goes on after it, while an unclosed comment swallows
    // the rest. The last text needs an explicit length because it contains a null character, at
    // which scanning ends.
    const std::pair<std::string_view, std::string_view> kCases[] = {
        {"-.5 - 5 1. 1.2.3 1e5 .", "-.5|-|5|1.|1.2|.3|1|e5|.|"},
        {"[_A1] [ _A] [1]", "[_A1]|[|_A|]|[|1|]|"},
        {"2Dx pass2 #lineage", "2D|x|pass2|#lineage|"},
        {"SetTexture previous alpha previous  alpha", "SetTexture|previous alpha|previous|alpha|"},
        {"\"a\n//b\" // c\rd /* e **/ \"f", "\"a\n//b\"|d|\"|f|"},
        {"ZWrite ?! true Off }", "ZWrite|Off|}|"},
        {"a /*\r*/ b /* c", "a|b|/*|"},
        {std::string_view("a\0b", 3), "a|"},
    };
    for (const auto& [text, expected] : kCases) {
        std::string pieces;
        for (const Token& token : Scan(text))
            pieces.append(token.text) += '|';
        EXPECT_EQ(pieces, expected);
    }
}

TEST(ShaderLexer, ReadsAWordByWhatCameBefore)
{
    // The kind and value belong to the last token of each text. A command such as ZTest affects
    // just the next word, so the second "less" is a plain identifier. After "2D" the word One
    // stays a combiner word even past a nested Matrix or TexGen, but elsewhere it is a blend
    // factor.
    const std::tuple<std::string_view, Kind, int32_t> kLastTokens[] = {
        {"sUbShAdEr", Kind::SubShader, 0},
        {"seperatespecular", Kind::SeparateSpecular, 0},
        {"always", Kind::Identifier, 0},
        {"ZTest Always", Kind::CompareFunction, 8},
        {"ZTest True", Kind::CompareFunction, 4},
        {"ZTest Less less", Kind::Identifier, 0},
        {"AlphaTest Always", Kind::Identifier, 0},
        {"AlphaTest Allways", Kind::CompareFunction, 8},
        {"ColorMask rGb", Kind::ColorMaskBits, 14},
        {"ColorMask 0", Kind::ColorMaskBits, 0},
        {"ColorMask RGBX", Kind::Identifier, 0},
        {"ColorMaterial AmbientAndDiffuse", Kind::ColorMaterialMode, 5},
        {"Bind Color", Kind::Channel, 2},
        {"Bind texcoord7", Kind::Channel, 12},
        {"Bind attr15", Kind::Channel, 28},
        {"Fog { Off", Kind::FogMode, 0},
        {"Fog { } Off", Kind::Off, 0},
        {"One", Kind::BlendFactor, 1},
        {"2D One", Kind::One, 0},
        {"2D Color", Kind::Identifier, 0},
        {"2D Matrix [_M] One", Kind::One, 0},
        {"2D Matrix { Scale } One", Kind::One, 0},
        {"2D TexGen EyeLinear One", Kind::One, 0},
        {"Matrix 4, [_M] One", Kind::BlendFactor, 1},
    };
    for (const auto& [text, kind, value] : kLastTokens) {
        EXPECT_EQ(Scan(text).back().kind, kind) << text;
        EXPECT_EQ(Scan(text).back().value, value) << text;
    }
}

TEST(ShaderLexer, CountsLines)
{
    const std::pair<std::string_view, int32_t> kCases[] = {
        {"\n \r \r\n \n\r x", 5},      {"\"\n\n\" x", 1},     {"// a\nx", 2},
        {"/*\n \r\n \r\r \r */ x", 6}, {"ZWrite\n\nOn x", 3}, {"#LINE 40\nx", 40},
        {"#line 4 0\n\nx", 41},        {"#line\nx", 0},       {"#line 99999999999\n\nx", INT32_MAX},
    };
    for (const auto& [text, line] : kCases) {
        ShaderLexer lexer(text);
        // Reaching End before "x" fails the test, which also keeps the loop from running forever.
        for (Token token; token.text != "x";)
            ASSERT_NE((token = lexer.NextToken()).kind, Kind::End) << text;
        EXPECT_EQ(lexer.GetLine(), line) << text;
    }
}

} // namespace
} // namespace Vorna::ShadeLang
