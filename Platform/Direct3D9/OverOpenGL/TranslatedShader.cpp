/*
 * Checks shader byte code with MojoShader and turns it into GLSL that a larger program can take
 * in. Create parses the code once to record its registers and its attributes or coordinates.
 * Translate parses the kept copy again for each key, since the kinds of the samplers may come from
 * the key, and then edits the resulting text. Those edits look for MojoShader's exact wording and
 * do nothing where it is not found, so a change in its output can disable them silently.
 */
#include "Platform/Direct3D9/OverOpenGL/TranslatedShader.h"

#include "Runtime/Utilities/Owned.h"
#include "Runtime/Utilities/Strings.h"

#include <mojoshader.h>

namespace Vorna::D3D9 {
namespace {

using ParseData = Owned<const MOJOSHADER_parseData, MOJOSHADER_freeParseData>;

// MojoShader reports failure through the error count of the result rather than by returning null.
// The result owns the strings and arrays that it points to, so they must be copied before it goes.
ParseData Parse(std::span<const std::byte> byteCode, std::span<const MOJOSHADER_samplerMap> samplers = {})
{
    return ParseData(MOJOSHADER_parse(MOJOSHADER_PROFILE_GLSL120, nullptr,
                                      reinterpret_cast<const unsigned char*>(byteCode.data()), byteCode.size(), nullptr,
                                      0, samplers.data(), samplers.size(), nullptr, nullptr, nullptr));
}

/// The translation packs the registers of one type, in the order of its list, into one uniform array.
std::vector<TranslatedShader::RegisterRun> FindRuns(const MOJOSHADER_parseData& data, MOJOSHADER_uniformType type)
{
    std::vector<TranslatedShader::RegisterRun> runs;
    uint32_t element = 0;
    for (const MOJOSHADER_uniform& uniform : std::span(data.uniforms, data.uniform_count)) {
        // Uniforms of another type or marked constant take up no element of this array.
        if (uniform.type != type || uniform.constant)
            continue;
        const uint32_t first = uniform.index;
        const uint32_t count = std::max(uniform.array_count, 1);
        // Registers 0, 1 and 5 give two runs: {0, 2, 0} and {5, 1, 2}. The third number is the
        // element where the run starts.
        if (!runs.empty() && runs.back().firstRegister + runs.back().count == first)
            runs.back().count += count;
        else
            runs.push_back({first, count, element});
        element += count;
    }
    return runs;
}

bool FitWithin(const std::vector<TranslatedShader::RegisterRun>& runs, uint32_t registerCount)
{
    // With 256 registers, a run of 8 from register 250 ends at 258 and is refused.
    return std::ranges::all_of(runs, [&](const auto& run) { return run.firstRegister + run.count <= registerCount; });
}

std::optional<ElementUsage> FindUsage(MOJOSHADER_usage usage)
{
    switch (usage) {
    case MOJOSHADER_USAGE_POSITION: return ElementUsage::Position;
    case MOJOSHADER_USAGE_NORMAL: return ElementUsage::Normal;
    case MOJOSHADER_USAGE_COLOR: return ElementUsage::Color;
    case MOJOSHADER_USAGE_TANGENT: return ElementUsage::Tangent;
    case MOJOSHADER_USAGE_TEXCOORD: return ElementUsage::TexCoord;
    default: return std::nullopt;
    }
}

std::vector<TranslatedShader::Attribute> FindAttributes(const MOJOSHADER_parseData& data)
{
    std::vector<TranslatedShader::Attribute> attributes;
    for (const MOJOSHADER_attribute& attribute : std::span(data.attributes, data.attribute_count)) {
        const std::optional<ElementUsage> usage = FindUsage(attribute.usage);
        // An attribute without a counterpart stays in the list, with kAttributeCount as a location
        // that marks it as not fed.
        const bool canBeFed = usage && HasAttribute(*usage, attribute.index);
        attributes.push_back({attribute.name, canBeFed ? GetAttribute(*usage, attribute.index) : kAttributeCount});
    }
    return attributes;
}

std::string NameCoordinate(uint32_t stage)
{
    return FormatString("gl_TexCoord[%u]", stage);
}

// Searches from the highest stage down. A shader that reads only gl_TexCoord[2] gives 3, so stages
// 0 and 1 are counted too.
uint8_t CountCoordinatesIn(std::string_view glsl)
{
    uint8_t count = kMaxStages;
    while (count > 0 && glsl.find(NameCoordinate(count - 1)) == glsl.npos)
        --count;
    return count;
}

void ReplaceFirst(std::string& text, std::string_view old, std::string_view replacement)
{
    if (const size_t position = text.find(old); position != text.npos)
        text.replace(position, old.size(), replacement);
}

/// The first pixel shaders compute between -1 and 1.
void ClampResults(std::string& glsl)
{
    constexpr std::string_view kClamp = " ps_r0 = clamp(ps_r0, -1.0, 1.0);";
    // The clamp goes at the end of each line that starts with ps_r0. It stays on that line,
    // without a line break and tab before it, so the search does not find it again.
    for (size_t at = glsl.find("\n\tps_r0"); at != glsl.npos; at = glsl.find("\n\tps_r0", at + 1))
        glsl.insert(glsl.find('\n', at + 1), kClamp);
}

MOJOSHADER_samplerType GetSamplerType(ProgramKey::Sampler sampler)
{
    switch (sampler) {
    case ProgramKey::Sampler::Cube: return MOJOSHADER_SAMPLER_CUBE;
    case ProgramKey::Sampler::Volume: return MOJOSHADER_SAMPLER_VOLUME;
    default: return MOJOSHADER_SAMPLER_2D;
    }
}

} // namespace

Ref<TranslatedShader> TranslatedShader::Create(Kind kind, std::span<const std::byte> byteCode)
{
    static uint32_t lastId = 0;

    const ParseData data = Parse(byteCode);
    if (data->error_count > 0 ||
        data->shader_type != (kind == Kind::Vertex ? MOJOSHADER_TYPE_VERTEX : MOJOSHADER_TYPE_PIXEL))
        return nullptr;

    auto shader = std::make_shared<TranslatedShader>();
    shader->m_ByteCode.assign(byteCode.begin(), byteCode.end());
    // Ids start at 1, because 0 in a ProgramKey means that no shader is bound.
    shader->m_Id = ++lastId;
    shader->m_MajorVersion = data->major_ver;
    shader->m_FloatRuns = FindRuns(*data, MOJOSHADER_UNIFORM_FLOAT);
    shader->m_IntRuns = FindRuns(*data, MOJOSHADER_UNIFORM_INT);
    if (kind == Kind::Vertex)
        shader->m_Attributes = FindAttributes(*data);
    else
        shader->m_CoordinateCount = CountCoordinatesIn(data->output);

    // Checked here so that no run of an accepted shader reaches past the register files.
    const bool fits =
        FitWithin(shader->m_FloatRuns, kFloatRegisterCount) && FitWithin(shader->m_IntRuns, kIntRegisterCount);
    return fits ? shader : nullptr;
}

std::string TranslatedShader::Translate(const ProgramKey& key) const
{
    // The key must have been made with this shader bound, so that its stages describe these
    // coordinates. A vertex shader has a count of zero and passes no samplers.
    const uint32_t stageCount = SamplesAsTheStagesSay() ? m_CoordinateCount : 0;
    std::vector<MOJOSHADER_samplerMap> samplers;
    for (uint32_t stage = 0; stage < stageCount; ++stage)
        samplers.push_back({int(stage), GetSamplerType(key.stages[stage].sampler)});

    const ParseData data = Parse(m_ByteCode, samplers);
    std::string glsl = data->output ? data->output : "";
    ReplaceFirst(glsl, "#version 120", "");
    // Renamed so that the program around it can have its own main and call this one.
    ReplaceFirst(glsl, "void main()", "void Shade()");
    // Window coordinates count from the top left corner of the first pixel, and need no flipping.
    ReplaceFirst(glsl, "(gl_FragCoord.y * vposFlip.x) + vposFlip.y", "gl_FragCoord.y - 0.5");
    // OpenGL puts the centre of the first pixel at 0.5, so subtracting 0.5 makes it 0.
    ReplaceFirst(glsl, "vec4(gl_FragCoord.x,", "vec4(gl_FragCoord.x - 0.5,");
    for (uint32_t stage = 0; stage < stageCount; ++stage) {
        const std::string coordinate = NameCoordinate(stage);
        // Divides where the coordinate is first read: (2, 4, 0, 2) becomes (1, 2, 0, 1).
        if (key.stages[stage].projected)
            ReplaceFirst(glsl, coordinate, '(' + coordinate + " / " + coordinate + ".w)");
    }
    // Vertex shaders of version 1 come here too, but they have no ps_r0 and stay unchanged.
    if (m_MajorVersion < 2)
        ClampResults(glsl);
    return glsl;
}

} // namespace Vorna::D3D9
