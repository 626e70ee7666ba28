#include "Tools/ShaderEmitter/Assembly.h"

#include "Runtime/Utilities/Flags.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <charconv>

namespace Vorna::Emitter {
namespace {

struct Spelling {
    const char* For(Device device) const { return device == Device::OpenGL ? arb : direct3D; }

    const char* arb;
    const char* direct3D;
    const char* shaderText = nullptr; ///< What a binding calls it.
};

// Each table is in the order of its enumeration.
constexpr Spelling kOpcodes[] = {
    {"MOV", "mov"}, {"ADD", "add"},   {"MUL", "mul"},    {"MAD", "mad"},     {"MIN", "min"}, {"MAX", "max"},
    {"FRC", "frc"}, {"CMP", "cmp"},   {"DP3", "dp3"},    {"DP4", "dp4"},     {"RCP", "rcp"}, {"RSQ", "rsq"},
    {"POW", "pow"}, {"TEX", "texld"}, {"TXP", "texldp"}, {"KIL", "texkill"},
};

constexpr Spelling kAttributes[] = {
    {"vertex.position", "dcl_position", R"("vertex", vertex)"},
    {"vertex.normal", "dcl_normal", R"("normal", normal)"},
    {"vertex.texcoord[2]", "dcl_tangent", R"("tangent", texcoord2)"},
    {"vertex.texcoord[0]", "dcl_texcoord0", R"("texcoord", texcoord0)"},
    {"vertex.texcoord[1]", "dcl_texcoord1", R"("texcoord1", texcoord1)"},
    {"vertex.color", "dcl_color", R"("color", color)"},
};

constexpr Spelling kTextureKinds[] = {
    {"2D", "dcl_2d", "2D"},
    {"3D", "dcl_volume", "3D"},
    {"CUBE", "dcl_cube", "Cube"},
    {"RECT", "dcl_2d", "Rect"},
};

/// Direct3D is sent these like any property. OpenGL has them at hand.
constexpr std::pair<std::string_view, const char*> kArbState[] = {
    {kModelViewProjection, "state.matrix.mvp"},
    {kModelView, "state.matrix.modelview"},
    {kFirstLightAttenuation, "state.light[0].attenuation"},
    {kVertexLightColors[0], "state.light[0].diffuse"},
    {kVertexLightColors[1], "state.light[1].diffuse"},
    {kVertexLightColors[2], "state.light[2].diffuse"},
    {kVertexLightColors[3], "state.light[3].diffuse"},
};

const char* FindArbState(const Constant& constant)
{
    const auto* found = std::ranges::find_if(kArbState, [&](auto& state) { return state.first == constant.property; });
    return found != std::end(kArbState) ? found->second : nullptr;
}

std::string PrintNumbers(const std::array<float, 4>& numbers)
{
    std::string text;
    for (const float number : numbers) {
        char digits[64];
        text += text.empty() ? "" : ", ";
        text.append(digits, std::to_chars(digits, std::end(digits), number, std::chars_format::fixed).ptr);
    }
    return text;
}

std::string PrintRegister(Register place, Device device, Stage stage)
{
    const auto spell = [&](Spelling spelling) { return std::string(spelling.For(device)); };
    const std::string index = std::to_string(place.index);
    switch (place.file) {
    case RegisterFile::Temporary: return "r" + index;
    case RegisterFile::Constant: return "c" + index;
    case RegisterFile::Attribute: return "v" + index;
    case RegisterFile::Varying: return (stage == Stage::Vertex ? "oT" : "t") + index;
    case RegisterFile::Position: return spell({"result.position", "oPos"});
    case RegisterFile::FogDistance: return spell({"result.fogcoord", "oFog"});
    case RegisterFile::Color: return spell({"result.color", "oC0"});
    }
    return {};
}

std::string PrintOperand(const Operand& operand, Device device, Stage stage)
{
    const std::string& components = operand.components;
    const std::string text = (operand.isNegated ? "-" : "") + PrintRegister(operand.place, device, stage);
    if (components == kAllComponents)
        return text;
    const bool repeatsOne = components.find_first_not_of(components[0]) == std::string::npos;
    return text + "." + (repeatsOne ? components.substr(0, 1) : components);
}

std::string PrintInstruction(Instruction instruction, const Listing& listing, Device device)
{
    const bool isArb = device == Device::OpenGL;
    // Direct3D's form asks whether the test is not negative.
    if (instruction.opcode == Opcode::IfNegative && !isArb)
        std::swap(instruction.sources[1], instruction.sources[2]);

    std::string text = kOpcodes[ToUnderlying(instruction.opcode)].For(device);
    if (instruction.saturates)
        text += isArb ? "_SAT" : "_sat";
    if (instruction.target)
        instruction.sources.insert(instruction.sources.begin(), *instruction.target);
    for (const char* separator = " "; const Operand& operand : instruction.sources)
        text += std::exchange(separator, ", ") + PrintOperand(operand, device, listing.stage);
    if (const std::optional<size_t> unit = instruction.textureUnit) {
        const Spelling& kind = kTextureKinds[ToUnderlying(listing.samplers[*unit].kind)];
        text += isArb ? FormatString(", texture[%zu], %s", *unit, kind.arb) : FormatString(", s%zu", *unit);
    }
    return text + (isArb ? ";\n" : "\n");
}

std::string PrintConstantBinding(const Constant& constant, size_t index)
{
    const char* property = constant.property.c_str();
    switch (constant.kind) {
    case Constant::Kind::Literal: break;
    case Constant::Kind::Float: return FormatString("Local %zu, ([%s], 0, 0, 0)\n", index, property);
    case Constant::Kind::Vector: return FormatString("Local %zu, [%s]\n", index, property);
    case Constant::Kind::MatrixRow: return constant.row == 0 ? FormatString("Matrix %zu, [%s]\n", index, property) : "";
    }
    return {};
}

std::string PrintProgram(const Listing& listing, Device device, const std::string& declarations)
{
    std::string text;
    for (const Attribute attribute : listing.attributes)
        text += FormatString("Bind %s\n", kAttributes[ToUnderlying(attribute)].shaderText);
    for (size_t index = 0; index < listing.constants.size(); ++index) {
        if (device == Device::Direct3D || !FindArbState(listing.constants[index]))
            text += PrintConstantBinding(listing.constants[index], index);
    }
    for (const auto& [property, kind] : listing.samplers)
        text +=
            FormatString("SetTexture [%s] { %s }\n", property.c_str(), kTextureKinds[ToUnderlying(kind)].shaderText);

    text += '"' + declarations;
    for (const Instruction& instruction : listing.instructions)
        text += PrintInstruction(instruction, listing, device);
    return text + (device == Device::OpenGL ? "END\"\n" : "\"\n");
}

std::string PrintArbConstant(const Constant& constant, size_t index)
{
    if (constant.kind == Constant::Kind::Literal)
        return "{" + PrintNumbers(constant.numbers) + "}";
    const char* state = FindArbState(constant);
    if (!state)
        return FormatString("program.local[%zu]", index);
    return constant.kind == Constant::Kind::MatrixRow ? FormatString("%s.row[%d]", state, constant.row) : state;
}

} // namespace

std::string PrintArbProgram(const Listing& listing, std::string_view option)
{
    std::string text = listing.stage == Stage::Vertex ? "!!ARBvp1.0\n" : "!!ARBfp1.0\n";
    if (!option.empty())
        text += "OPTION " + std::string(option) + ";\n";
    for (size_t index = 0; index < listing.attributes.size(); ++index)
        text += FormatString("ATTRIB v%zu = %s;\n", index, kAttributes[ToUnderlying(listing.attributes[index])].arb);
    for (size_t index = 0; index < listing.varyings.size(); ++index)
        text += FormatString("ATTRIB t%zu = fragment.texcoord[%zu];\n", index, index);
    for (const Instruction& instruction : listing.instructions) {
        if (const auto& target = instruction.target; target && target->place.file == RegisterFile::Varying)
            text += FormatString("OUTPUT oT%zu = result.texcoord[%zu];\n", target->place.index, target->place.index);
    }
    for (size_t index = 0; index < listing.constants.size(); ++index)
        text += FormatString("PARAM c%zu = %s;\n", index, PrintArbConstant(listing.constants[index], index).c_str());
    for (size_t index = 0; index < listing.temporaryCount; ++index)
        text += FormatString("TEMP r%zu;\n", index);
    return PrintProgram(listing, Device::OpenGL, text);
}

std::string PrintDirect3DProgram(const Listing& listing)
{
    std::string text = listing.stage == Stage::Vertex ? "vs_2_0\n" : "ps_2_0\n";
    for (size_t index = 0; index < listing.attributes.size(); ++index)
        text += FormatString("%s v%zu\n", kAttributes[ToUnderlying(listing.attributes[index])].direct3D, index);
    for (size_t index = 0; index < listing.varyings.size(); ++index)
        text += FormatString("dcl t%zu\n", index);
    for (size_t unit = 0; unit < listing.samplers.size(); ++unit)
        text += FormatString("%s s%zu\n", kTextureKinds[ToUnderlying(listing.samplers[unit].kind)].direct3D, unit);
    for (size_t index = 0; index < listing.constants.size(); ++index) {
        if (const Constant& constant = listing.constants[index]; constant.kind == Constant::Kind::Literal)
            text += FormatString("def c%zu, %s\n", index, PrintNumbers(constant.numbers).c_str());
    }
    return PrintProgram(listing, Device::Direct3D, text);
}

} // namespace Vorna::Emitter
