/*
 * Reads the state commands of a block and writes them into a PassState. Each function for a group
 * of commands tests for its own keywords and returns false when none comes next, so
 * ReadStateCommands can chain them and stop at the first token that none of them knows. That token
 * is left to the caller, for example a pass or a closing brace. The state usually arrives as a
 * copy of the surrounding block's, so a setting without a command here keeps its inherited value.
 */
#include "Runtime/ShadeLang/Parser/StateRules.h"

#include "Runtime/ShadeLang/Parser/ProgramRules.h"
#include "Runtime/ShadeLang/Parser/TokenReader.h"
#include "Runtime/ShadeLang/PassState.h"

namespace Vorna::ShadeLang {
namespace {

using Kind = TokenKind;

/// `Key = Value` or `"Key" = "Value"`.
bool ReadTag(TokenReader& reader, TagMap& tags)
{
    // The key decides the form for both sides: after a quoted key the value must be quoted too,
    // and after a bare key it must be a bare identifier.
    const bool isQuoted = reader.IsAt(Kind::String);
    if (!isQuoted && !reader.IsAt(Kind::Identifier))
        return false;
    const auto readWord = [&] { return isQuoted ? reader.ReadString() : reader.Expect(Kind::Identifier).text; };
    // A key that comes twice finds its existing entry, so the last value wins. The entry exists
    // before the value has been read.
    std::string& value = tags[std::string(readWord())];
    reader.Expect(Kind::Equals);
    value = readWord();
    return true;
}

TagMap ReadTags(TokenReader& reader)
{
    TagMap tags;
    reader.ReadBlock([&] { return ReadTag(reader, tags); });
    return tags;
}

ChannelAssigns ReadChannelBindings(TokenReader& reader)
{
    ChannelAssigns channels;
    reader.Expect(Kind::OpenBrace);
    // The reader is called before the first check for a Bind, so an empty block reaches it as
    // well. A binding that yields nothing is passed over, and the loop goes on.
    do {
        if (const auto binding = ReadChannelBinding(reader))
            channels.Bind(binding->channel, binding->target);
    } while (reader.IsAt(Kind::Bind));
    reader.Expect(Kind::CloseBrace);
    return channels;
}

// The comma is required. In a fog block "Range 10, 50" sets the start to 10 and the end to 50; for
// Offset the factor comes before the units.
void ReadFloatPair(TokenReader& reader, FloatRef& first, FloatRef& second)
{
    first = reader.ReadFloatValue();
    reader.Expect(Kind::Comma);
    second = reader.ReadFloatValue();
}

// Touches one field per call, so a block with just a Diffuse command leaves the other material
// colors as they were inherited.
bool ReadMaterialCommand(TokenReader& reader, MaterialState& material)
{
    if (reader.Accept(Kind::Ambient))
        material.ambient = reader.ReadVectorValue();
    else if (reader.Accept(Kind::Diffuse))
        material.diffuse = reader.ReadVectorValue();
    else if (reader.Accept(Kind::Specular))
        material.specular = reader.ReadVectorValue();
    else if (reader.Accept(Kind::Emission))
        material.emission = reader.ReadVectorValue();
    else if (reader.Accept(Kind::Shininess))
        material.shininess = reader.ReadFloatValue();
    else
        return false;
    return true;
}

void ReadFogMode(TokenReader& reader, FogState& fog)
{
    if (reader.IsAt(Kind::FogMode)) {
        fog.mode = reader.Read<FogMode>(Kind::FogMode);
    } else {
        // An inherited mode has to be cleared, or it would stand beside the new value. A set mode
        // means that a word was given, and an empty one that modeValue counts. The other branch
        // leaves modeValue as it was, so look at mode first.
        fog.mode.reset();
        fog.modeValue = reader.ReadFloatValue();
    }
}

bool ReadFogCommand(TokenReader& reader, FogState& fog)
{
    if (reader.Accept(Kind::Color))
        fog.color = reader.ReadVectorValue();
    else if (reader.Accept(Kind::Mode))
        ReadFogMode(reader, fog);
    else if (reader.Accept(Kind::Density))
        fog.density = reader.ReadFloatValue();
    else if (reader.Accept(Kind::Range))
        ReadFloatPair(reader, fog.start, fog.end);
    else
        return false;
    return true;
}

// The keywords Material and Fog open blocks that are read into the existing sub-states, not into
// fresh ones; a second Fog block therefore adds to the first.
bool ReadShadingCommand(TokenReader& reader, RenderState& state)
{
    if (reader.Accept(Kind::Color))
        state.constantColor = reader.ReadVectorValue();
    else if (reader.Accept(Kind::Lighting))
        state.lighting = reader.ReadOnOff();
    else if (reader.Accept(Kind::SeparateSpecular))
        state.separateSpecular = reader.ReadOnOff();
    else if (reader.Accept(Kind::ColorMaterial))
        state.colorMaterial = reader.Read<ColorMaterialMode>(Kind::ColorMaterialMode);
    else if (reader.Accept(Kind::Material))
        reader.ReadBlock([&] { return ReadMaterialCommand(reader, state.material); });
    else if (reader.Accept(Kind::Fog))
        reader.ReadBlock([&] { return ReadFogCommand(reader, state.fog); });
    else
        return false;
    return true;
}

bool ReadVisibilityCommand(TokenReader& reader, RenderState& state)
{
    // "off" reaches the parser as Kind::Off, while "front" and "back" are CullMode words with the
    // values 1 and 2, so it needs a test of its own. ZWrite needs none, as its "off" belongs to
    // its family.
    if (reader.Accept(Kind::Cull))
        state.cull = reader.Accept(Kind::Off) ? CullMode::Off : reader.Read<CullMode>(Kind::CullMode);
    else if (reader.Accept(Kind::ZTest))
        state.depthTest = reader.Read<CompareFunction>(Kind::CompareFunction);
    else if (reader.Accept(Kind::ZWrite))
        state.depthWrite = reader.Read<DepthWriteMode>(Kind::ZWriteMode);
    else if (reader.Accept(Kind::Offset))
        ReadFloatPair(reader, state.offsetFactor, state.offsetUnits);
    else
        return false;
    return true;
}

// "AlphaTest Greater 0.5" stores function 5 and the reference 0.5. Off changes only the function
// and leaves the reference alone.
void ReadAlphaTest(TokenReader& reader, RenderState& state)
{
    if (reader.Accept(Kind::Off)) {
        state.alphaTest = CompareFunction::Disabled;
    } else {
        state.alphaTest = reader.Read<CompareFunction>(Kind::CompareFunction);
        state.alphaReference = reader.ReadFloatValue();
    }
}

void ReadBlendFactors(TokenReader& reader, RenderState& state)
{
    const bool isOff = reader.Accept(Kind::Off);
    // Off is stored as the factors One and Zero, which give source * 1 + destination * 0, the
    // plain source color. The source factor is read first: "Blend SrcAlpha OneMinusSrcAlpha" gives
    // 5, then 10.
    state.sourceBlend = isOff ? BlendFactor::One : reader.Read<BlendFactor>(Kind::BlendFactor);
    state.destinationBlend = isOff ? BlendFactor::Zero : reader.Read<BlendFactor>(Kind::BlendFactor);
}

bool ReadOutputCommand(TokenReader& reader, RenderState& state)
{
    if (reader.Accept(Kind::AlphaTest))
        ReadAlphaTest(reader, state);
    else if (reader.Accept(Kind::AlphaToMask))
        state.alphaToCoverage = reader.ReadOnOff();
    else if (reader.Accept(Kind::Blend))
        ReadBlendFactors(reader, state);
    else if (reader.Accept(Kind::BlendColor))
        state.blendColor = reader.ReadVectorValue();
    else if (reader.Accept(Kind::ColorMask))
        state.colorMask = reader.Read<ColorWriteMask>(Kind::ColorMaskBits);
    else
        return false;
    return true;
}

// Takes the whole PassState because these settings are kept outside its RenderState.
bool ReadSetupCommand(TokenReader& reader, PassState& state)
{
    if (reader.Accept(Kind::Lod))
        state.SetLOD(reader.ReadInteger());
    else if (reader.Accept(Kind::BindChannels))
        state.AddBindings(ReadChannelBindings(reader));
    else if (reader.Accept(Kind::Program))
        state.SetProgram(ReadProgram(reader));
    else
        return false;
    return true;
}

/// Shaders may hold these, but no device acts on them.
bool SkipIdleCommand(TokenReader& reader)
{
    if (reader.Accept(Kind::TexCount))
        reader.Expect(Kind::Number);
    else if (reader.Accept(Kind::ShadeModel))
        reader.Expect(reader.IsAt(Kind::Flat) ? Kind::Flat : Kind::Smooth);
    else
        return false;
    return true;
}

} // namespace

bool ReadLabel(TokenReader& reader, PassState& state)
{
    if (reader.Accept(Kind::Name))
        state.SetName(reader.ReadString());
    else if (reader.Accept(Kind::Tags))
        state.MergeTags(ReadTags(reader));
    else
        return false;
    return true;
}

void ReadStateCommands(TokenReader& reader, PassState& state)
{
    // Held across the whole loop while ReadLabel and ReadSetupCommand change the same PassState,
    // so those calls must not replace its RenderState object.
    RenderState& renderState = state.GetRenderState();
    // The conditions do all the work. No keyword starts a command in two of these functions, so
    // their order does not affect the result; a new command must keep to that or mind the order.
    while (ReadLabel(reader, state) || ReadSetupCommand(reader, state) || ReadShadingCommand(reader, renderState) ||
           ReadVisibilityCommand(reader, renderState) || ReadOutputCommand(reader, renderState) ||
           SkipIdleCommand(reader)) {
    }
}

} // namespace Vorna::ShadeLang
