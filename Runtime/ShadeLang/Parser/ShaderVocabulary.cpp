/*
 * Holds the words of the shader language in constant tables and finds the one that a text begins
 * with. kVocabulary pairs each table with the contexts in which its words count, and
 * FindLongestWord searches the tables that share a flag with the given context. The entry it
 * returns carries the token's kind, a value for families of words, and the context that follows,
 * where Unchanged means that the word does not switch it. The tables are constant and static, so a
 * returned pointer stays valid.
 */
#include "Runtime/ShadeLang/Parser/ShaderVocabulary.h"

#include "Runtime/Utilities/Strings.h"

#include <span>

namespace Vorna::ShadeLang {
namespace {

using Kind = TokenKind;
using Context = LexerContext;

// The last entries switch to a context where their arguments have meanings of their own. "off" is
// Kind::Off here, but a ZWriteMode after "zwrite" and a FogMode inside a fog block, so the parser
// has to ask for the kind that belongs to the context.
constexpr Word kGeneralWords[] = {
    {"shader", Kind::Shader},
    {"properties", Kind::Properties},
    {"float", Kind::Float},
    {"range", Kind::Range},
    {"vector", Kind::Vector},
    {"static", Kind::Static},
    {"category", Kind::Category},
    {"subshader", Kind::SubShader},
    {"fallback", Kind::Fallback},
    {"pass", Kind::Pass},
    {"grabpass", Kind::GrabPass},
    {"offscreenpass", Kind::OffscreenPass},
    {"scriptpass", Kind::ScriptPass},
    {"usepass", Kind::UsePass},
    {"scriptname", Kind::ScriptName},
    {"texturesize", Kind::TextureSize},
    {"texturescale", Kind::TextureScale},
    {"borderscale", Kind::BorderScale},
    {"texturename", Kind::TextureName},
    {"clearcolor", Kind::ClearColor},
    {"cleardepth", Kind::ClearDepth},
    {"program", Kind::Program},
    {"subprogram", Kind::SubProgram},
    {"local", Kind::Local},
    {"keywords", Kind::Keywords},
    {"name", Kind::Name},
    {"tags", Kind::Tags},
    {"lod", Kind::Lod},
    {"bindchannels", Kind::BindChannels},
    {"texcount", Kind::TexCount},
    {"shademodel", Kind::ShadeModel},
    {"flat", Kind::Flat},
    {"smooth", Kind::Smooth},
    {"offset", Kind::Offset},
    {"alphatomask", Kind::AlphaToMask},
    {"cull", Kind::Cull},
    {"blend", Kind::Blend},
    {"blendcolor", Kind::BlendColor},
    {"lighting", Kind::Lighting},
    {"material", Kind::Material},
    {"ambient", Kind::Ambient},
    {"diffuse", Kind::Diffuse},
    {"specular", Kind::Specular},
    {"emission", Kind::Emission},
    {"shininess", Kind::Shininess},
    {"separatespecular", Kind::SeparateSpecular},
    {"seperatespecular", Kind::SeparateSpecular}, // Existing shaders spell it so.
    {"on", Kind::On},
    {"true", Kind::On},
    {"off", Kind::Off},
    {"false", Kind::Off},
    {"front", Kind::CullMode, 1},
    {"back", Kind::CullMode, 2},
    {"alphatest", Kind::AlphaTest, 0, Context::AlphaTest},
    {"bind", Kind::Bind, 0, Context::BindChannels},
    {"colormask", Kind::ColorMask, 0, Context::ColorMask},
    {"colormaterial", Kind::ColorMaterial, 0, Context::ColorMaterial},
    {"fog", Kind::Fog, 0, Context::Fog},
    {"matrix", Kind::Matrix, 0, Context::Matrix},
    {"ztest", Kind::ZTest, 0, Context::ZTest},
    {"zwrite", Kind::ZWrite, 0, Context::ZWrite},
};

// Kept apart from the general words because its contexts differ. Fog needs it without the rest,
// and BindChannels must not have it: there "color" is a channel, and this entry, coming earlier in
// kVocabulary, would win the tie.
constexpr Word kColorWord[] = {{"color", Kind::Color}};

// The values are cast to BlendFactor by the parser, so the numbers must agree with that
// enumeration, while the order of the rows is free. "oneminussrcalpha" also begins with "one"; the
// search for the longest word tells them apart.
constexpr Word kBlendFactors[] = {
    {"zero", Kind::BlendFactor, 0},
    {"one", Kind::BlendFactor, 1},
    {"dstcolor", Kind::BlendFactor, 2},
    {"srccolor", Kind::BlendFactor, 3},
    {"oneminusdstcolor", Kind::BlendFactor, 4},
    {"srcalpha", Kind::BlendFactor, 5},
    {"oneminussrccolor", Kind::BlendFactor, 6},
    {"dstalpha", Kind::BlendFactor, 7},
    {"oneminusdstalpha", Kind::BlendFactor, 8},
    {"srcalphasaturate", Kind::BlendFactor, 9},
    {"oneminussrcalpha", Kind::BlendFactor, 10},
    {"constantcolor", Kind::BlendFactor, 11},
    {"oneminusconstantcolor", Kind::BlendFactor, 12},
    {"constantalpha", Kind::BlendFactor, 13},
    {"oneminusconstantalpha", Kind::BlendFactor, 14},
    {"appsrcadd", Kind::BlendFactor, 15},
    {"appdstadd", Kind::BlendFactor, 16},
};

// Shared by the depth test and the alpha test. Each word leads back to Normal, so the special
// context lasts for a single word, and an alpha test's reference value after it is read in Normal
// again.
constexpr Word kComparisons[] = {
    {"never", Kind::CompareFunction, 1, Context::Normal},   {"less", Kind::CompareFunction, 2, Context::Normal},
    {"equal", Kind::CompareFunction, 3, Context::Normal},   {"lequal", Kind::CompareFunction, 4, Context::Normal},
    {"greater", Kind::CompareFunction, 5, Context::Normal}, {"notequal", Kind::CompareFunction, 6, Context::Normal},
    {"gequal", Kind::CompareFunction, 7, Context::Normal},
};

// "true" gives 4, the same as "lequal", and "false" gives 0. The general words are not offered in
// this context, so neither can turn into On or Off.
constexpr Word kDepthTestWords[] = {
    {"always", Kind::CompareFunction, 8, Context::Normal},
    {"false", Kind::CompareFunction, 0, Context::Normal},
    {"true", Kind::CompareFunction, 4, Context::Normal},
};

// "off" keeps the plain Kind::Off rather than a comparison, since ReadAlphaTest checks for that
// kind before it asks for a function and a reference value.
constexpr Word kAlphaTestWords[] = {
    {"allways", Kind::CompareFunction, 8, Context::Normal}, // The only spelling that this test has.
    {"off", Kind::Off, 0, Context::Normal},
};

// Here "off" and "on" are modes 0 and 1 of the family, so the parser reads them with one call and
// needs no separate test for Off.
constexpr Word kDepthWriteModes[] = {
    {"off", Kind::ZWriteMode, 0, Context::Normal},
    {"on", Kind::ZWriteMode, 1, Context::Normal},
    {"app", Kind::ZWriteMode, 2, Context::Normal},
};

// "ambientanddiffuse" begins with "ambient", and both match it; the longer one, with 17 letters
// against 7, is taken and gives 5 instead of 1.
constexpr Word kColorMaterialModes[] = {
    {"ambient", Kind::ColorMaterialMode, 1, Context::Normal},
    {"diffuse", Kind::ColorMaterialMode, 2, Context::Normal},
    {"specular", Kind::ColorMaterialMode, 3, Context::Normal},
    {"emission", Kind::ColorMaterialMode, 4, Context::Normal},
    {"ambientanddiffuse", Kind::ColorMaterialMode, 5, Context::Normal},
};

// The fog context lasts for the whole block: no word in it switches away except the closing brace,
// which is listed as a word for just that reason. Without that entry the text after the block
// would still be read with fog words.
constexpr Word kFogWords[] = {
    {"mode", Kind::Mode},         {"density", Kind::Density},
    {"range", Kind::Range},       {"off", Kind::FogMode, 0},
    {"linear", Kind::FogMode, 1}, {"exp", Kind::FogMode, 2},
    {"exp2", Kind::FogMode, 3},   {"}", Kind::CloseBrace, 0, Context::Normal},
};

// Offered in TextureStage as well as in Normal, because the block after a texture is optional:
// after "SetTexture [_A]" without braces the context is still TextureStage when the next
// "SetTexture" comes.
constexpr Word kTextureOpeners[] = {
    {"settexture", Kind::SetTexture, 0, Context::TextureStage},
    {"2d", Kind::TextureDimension, 2, Context::TextureStage},
    {"3d", Kind::TextureDimension, 3, Context::TextureStage},
    {"cube", Kind::TextureDimension, 4, Context::TextureStage},
    {"rect", Kind::TextureDimension, 5, Context::TextureStage},
    {"any", Kind::TextureDimension, 6, Context::TextureStage},
};

// A source and its "alpha" form one word, with exactly one space between them. The alpha forms
// repeat the order of the plain ones four places on, which ReadOperand relies on: "texture" is 1
// and "texture alpha" is 5, so a new source would have to go into both halves.
constexpr Word kTextureStageWords[] = {
    {"bind", Kind::Bind},
    {"constantcolor", Kind::ConstantColor},
    {"combine", Kind::Combine},
    {"one", Kind::One},
    {"double", Kind::Double},
    {"quad", Kind::Quad},
    {"lerp", Kind::Lerp},
    {"dot3", Kind::Dot3},
    {"dot3rgba", Kind::Dot3RGBA},
    {"lightmapmode", Kind::LightmapMode},
    {"previous", Kind::CombineSource, 0},
    {"texture", Kind::CombineSource, 1},
    {"constant", Kind::CombineSource, 2},
    {"primary", Kind::CombineSource, 3},
    {"previous alpha", Kind::CombineSource, 4},
    {"texture alpha", Kind::CombineSource, 5},
    {"constant alpha", Kind::CombineSource, 6},
    {"primary alpha", Kind::CombineSource, 7},
    {"matrix", Kind::Matrix, 0, Context::Matrix},
    {"texgen", Kind::TexGen, 0, Context::TexGen},
    {"}", Kind::CloseBrace, 0, Context::Normal},
};

// These return to TextureStage, not to Normal, because "texgen" stands inside a stage's block and
// more stage commands may follow.
constexpr Word kTexGenModes[] = {
    {"spheremap", Kind::TexGenMode, 1, Context::TextureStage},
    {"objectlinear", Kind::TexGenMode, 2, Context::TextureStage},
    {"eyelinear", Kind::TexGenMode, 3, Context::TextureStage},
    {"cubereflect", Kind::TexGenMode, 4, Context::TextureStage},
    {"cubenormal", Kind::TexGenMode, 5, Context::TextureStage},
};

// The brace leads on into MatrixBlock. Neither table leads back out: "matrix" is a word both in
// Normal and in TextureStage, and an entry can name just one fixed context to follow.
constexpr Word kMatrixWords[] = {{"{", Kind::OpenBrace, 0, Context::MatrixBlock}};
constexpr Word kMatrixBlockWords[] = {{"scale", Kind::Scale}, {"translate", Kind::Translate}};

// "texcoord" without a digit is a channel of its own, 4, and not another name for "texcoord0",
// which is 5. "color" and "color0" do share a number. With a digit, texcoord N is 5 + N and attr N
// is 13 + N, so "attr15" gives 28. "attr10" also matches "attr1", and the longer one wins.
constexpr Word kChannels[] = {
    {"vertex", Kind::Channel, 1, Context::Normal},     {"color", Kind::Channel, 2, Context::Normal},
    {"color0", Kind::Channel, 2, Context::Normal},     {"normal", Kind::Channel, 3, Context::Normal},
    {"texcoord", Kind::Channel, 4, Context::Normal},   {"texcoord0", Kind::Channel, 5, Context::Normal},
    {"texcoord1", Kind::Channel, 6, Context::Normal},  {"texcoord2", Kind::Channel, 7, Context::Normal},
    {"texcoord3", Kind::Channel, 8, Context::Normal},  {"texcoord4", Kind::Channel, 9, Context::Normal},
    {"texcoord5", Kind::Channel, 10, Context::Normal}, {"texcoord6", Kind::Channel, 11, Context::Normal},
    {"texcoord7", Kind::Channel, 12, Context::Normal}, {"attr0", Kind::Channel, 13, Context::Normal},
    {"attr1", Kind::Channel, 14, Context::Normal},     {"attr2", Kind::Channel, 15, Context::Normal},
    {"attr3", Kind::Channel, 16, Context::Normal},     {"attr4", Kind::Channel, 17, Context::Normal},
    {"attr5", Kind::Channel, 18, Context::Normal},     {"attr6", Kind::Channel, 19, Context::Normal},
    {"attr7", Kind::Channel, 20, Context::Normal},     {"attr8", Kind::Channel, 21, Context::Normal},
    {"attr9", Kind::Channel, 22, Context::Normal},     {"attr10", Kind::Channel, 23, Context::Normal},
    {"attr11", Kind::Channel, 24, Context::Normal},    {"attr12", Kind::Channel, 25, Context::Normal},
    {"attr13", Kind::Channel, 26, Context::Normal},    {"attr14", Kind::Channel, 27, Context::Normal},
    {"attr15", Kind::Channel, 28, Context::Normal},
};

struct WordGroup {
    Context contexts;
    std::span<const Word> words;
};

// The contexts that add words to the general ones instead of replacing them. TextureStage is left
// out, so "one" and "constantcolor" have only their combiner meanings there.
constexpr Context kGeneralContexts = Context::Normal | Context::MatrixBlock | Context::TexGen | Context::BindChannels;

// No word stands in two tables of the same context. If one is added that does, the earlier row
// wins. ColorMask has no row, so the search finds nothing in that context.
constexpr WordGroup kVocabulary[] = {
    {kGeneralContexts, kGeneralWords},
    {kGeneralContexts, kBlendFactors},
    {Context::Normal | Context::MatrixBlock | Context::TexGen | Context::Fog, kColorWord},
    {Context::ZTest | Context::AlphaTest, kComparisons},
    {Context::ZTest, kDepthTestWords},
    {Context::AlphaTest, kAlphaTestWords},
    {Context::ZWrite, kDepthWriteModes},
    {Context::ColorMaterial, kColorMaterialModes},
    {Context::Fog, kFogWords},
    {Context::Normal | Context::TextureStage, kTextureOpeners},
    {Context::TextureStage, kTextureStageWords},
    {Context::TexGen, kTexGenModes},
    {Context::Matrix, kMatrixWords},
    {Context::MatrixBlock, kMatrixBlockWords},
    {Context::BindChannels, kChannels},
};

// The text must not be empty, since its first character is read; that comparison spares the longer
// one for most words, and needs the table to be in lower case. A text shorter than the word is cut
// to what there is and cannot match. What follows the word is not looked at: "colorful" begins
// with "color".
bool BeginsWith(std::string_view text, const Word& word)
{
    return ToLowerChar(text.front()) == word.text.front() &&
           EqualsIgnoreCase(text.substr(0, word.text.size()), word.text);
}

} // namespace

const Word* FindLongestWord(std::string_view text, LexerContext context)
{
    const Word* longest = nullptr;
    for (const WordGroup& group : kVocabulary) {
        // For an empty text every group is skipped, so the result is null and BeginsWith is not
        // reached.
        if (text.empty() || !HasAny(group.contexts, context))
            continue;
        for (const Word& word : group.words) {
            // Strictly longer, so the first of two equal matches stays. For "exp2" in a fog block,
            // "exp" is kept first with 3 characters and then replaced by "exp2" with 4.
            if (BeginsWith(text, word) && (!longest || word.text.size() > longest->text.size()))
                longest = &word;
        }
    }
    return longest;
}

} // namespace Vorna::ShadeLang
