/*
 * Reads one pass of a subshader and creates the object for its kind. ReadPass looks at the leading
 * keyword and, except for UsePass, lets ReadPassBlock construct the pass from the inherited state
 * and read what is between the braces. The ReadContent overloads carry the differences: the
 * offscreen and script kinds read their own options first and then share the content of an
 * ordinary pass.
 */
#include "Runtime/ShadeLang/Parser/PassRules.h"

#include "Runtime/ShadeLang/Parser/StateRules.h"
#include "Runtime/ShadeLang/Parser/TextureStageRules.h"
#include "Runtime/ShadeLang/Parser/TokenReader.h"
#include "Runtime/ShadeLang/SpecialPasses.h"
#include "Runtime/ShadeLang/UsePass.h"

namespace Vorna::ShadeLang {
namespace {

using Kind = TokenKind;

bool ReadTargetOption(TokenReader& reader, TexturePass& pass)
{
    TargetOptions& target = pass.GetTargetOptions();
    if (reader.Accept(Kind::TextureSize)) {
        target.textureSize = reader.ReadInteger();
    } else if (reader.Accept(Kind::TextureScale)) {
        // A size of 0 takes back a TextureSize given earlier in the block, so the scale that
        // follows it is not left beside a fixed size.
        target.textureSize = 0;
        target.textureScale = reader.ReadNumber();
    } else if (reader.Accept(Kind::BorderScale)) {
        target.borderScale = reader.ReadFloatValue();
    } else if (reader.Accept(Kind::TextureName)) {
        target.textureName = FastPropertyName(reader.ReadString());
    } else {
        // Labels are tried last, and their result tells the calling loop whether anything was
        // read.
        return ReadLabel(reader, pass);
    }
    return true;
}

bool ReadClearOption(TokenReader& reader, OffscreenClear& clear)
{
    if (reader.Accept(Kind::ClearColor)) {
        clear.color = reader.ReadVectorValue();
        clear.clearsColor = true;
    } else if (reader.Accept(Kind::ClearDepth)) {
        clear.clearsDepth = true;
    } else {
        return false;
    }
    return true;
}

// What stands between the braces, for each kind of pass.

void ReadContent(TokenReader& reader, Pass& pass)
{
    // State commands have to stand before the texture stages; once the stages begin, no further
    // state is read.
    ReadStateCommands(reader, pass);
    pass.SetStages(ReadTextureStages(reader));
}

// Takes target options and labels only: state commands or texture stages are not read here.
void ReadContent(TokenReader& reader, GrabPass& pass)
{
    while (ReadTargetOption(reader, pass)) {
    }
}

void ReadContent(TokenReader& reader, OffscreenPass& pass)
{
    // Target and clear options may be mixed in any order, but all of them must precede the state
    // commands. The clear option is tried only when no target option matched.
    while (ReadTargetOption(reader, pass) || ReadClearOption(reader, pass.GetClear())) {
    }
    // The cast selects the overload for an ordinary pass; without it this function would call
    // itself without end.
    ReadContent(reader, static_cast<Pass&>(pass));
}

void ReadContent(TokenReader& reader, ScriptPass& pass)
{
    while (reader.Accept(Kind::ScriptName))
        pass.SetScriptName(reader.ReadString());
    // The name is required, and if it is given more than once the last one counts. After an
    // earlier failure nothing more is reported, since the name may be missing only because of
    // that.
    if (pass.GetScriptName().empty() && !reader.HasFailed())
        reader.ReportSyntaxError("No ScriptName given in ScriptPass");
    ReadContent(reader, static_cast<Pass&>(pass));
}

template <class PassKind> std::shared_ptr<Pass> ReadPassBlock(TokenReader& reader, const PassState& inherited)
{
    auto pass = std::make_shared<PassKind>(inherited);
    reader.Expect(Kind::OpenBrace);
    // The static type PassKind selects the overload, so the object must not be turned into a Pass
    // pointer before this call.
    ReadContent(reader, *pass);
    reader.Expect(Kind::CloseBrace);
    return pass;
}

} // namespace

std::shared_ptr<Pass> ReadPass(TokenReader& reader, const PassState& inherited)
{
    if (reader.Accept(Kind::Pass))
        return ReadPassBlock<Pass>(reader, inherited);
    if (reader.Accept(Kind::GrabPass))
        return ReadPassBlock<GrabPass>(reader, inherited);
    if (reader.Accept(Kind::OffscreenPass))
        return ReadPassBlock<OffscreenPass>(reader, inherited);
    if (reader.Accept(Kind::ScriptPass))
        return ReadPassBlock<ScriptPass>(reader, inherited);
    // Has no block of its own and does not use the inherited state: it holds just the name, to be
    // resolved later in PostParse.
    if (reader.Accept(Kind::UsePass))
        return std::make_shared<UsePass>(reader.ReadString());
    return nullptr;
}

} // namespace Vorna::ShadeLang
