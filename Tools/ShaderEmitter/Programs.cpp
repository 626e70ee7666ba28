/*
 * Turns shadings into the text of a vertex and a fragment block, which hold one subprogram for
 * each device and variant. For each of these, the fragment program is compiled first, because its
 * list of varyings decides what the vertex program must hand over. The two texts grow side by side
 * and are joined at the end.
 */
#include "Tools/ShaderEmitter/Programs.h"

#include "Tools/ShaderEmitter/Assembly.h"

namespace Vorna::Emitter {
namespace {

struct ProgramPair {
    std::string vertex;
    std::string fragment;
};

/// Repeats the last component, since the fragments are handed all four.
Value Widen(const Value& value)
{
    Value wide = value;
    // Pads with the last letter, so "x" becomes "xxxx" and "xyz" becomes "xyzz". The value needs
    // at least one component.
    wide.components.resize(kAllComponents.size(), value.components.back());
    return wide;
}

ProgramPair Print(const Shading& shading, Device device)
{
    const Listing fragment =
        Compile(device, Stage::Fragment, {{{RegisterFile::Color}, Widen(shading.color)}}, shading.coverage);

    std::vector<Result> results;
    // The size before each push is the register's index, so the varyings must go in before
    // position and fog, which would shift the numbering.
    for (const Varying* varying : fragment.varyings)
        results.push_back({{RegisterFile::Varying, results.size()}, Widen(varying->perVertex)});

    const Value vertex = Input(Attribute::Position);
    if (device == Device::Direct3D) {
        results.push_back(
            {{RegisterFile::Position}, shading.position.value_or(Transform(kModelViewProjection, vertex))});
        return {PrintDirect3DProgram(Compile(device, Stage::Vertex, results)), PrintDirect3DProgram(fragment)};
    }

    // Direct3D adds fog by itself. An ARB program must ask for it, and gets a density of 0 while fog is off.
    if (shading.isFogged)
        results.push_back({{RegisterFile::FogDistance}, -Dot(MatrixRow(kModelView, 2), vertex)});
    if (shading.position)
        results.push_back({{RegisterFile::Position}, *shading.position});
    return {PrintArbProgram(Compile(device, Stage::Vertex, results), shading.position ? "" : "ARB_position_invariant"),
            PrintArbProgram(fragment, shading.isFogged ? "ARB_fog_exp2" : "")};
}

// Leaves the subprogram's brace open; the caller closes it after the program text. Without
// keywords the list is written empty.
std::string OpenSubProgram(Device device, std::span<const std::string_view> keywords)
{
    std::string text = device == Device::OpenGL ? "SubProgram \"opengl\" {\n" : "SubProgram \"d3d9\" {\n";
    text += "Keywords { ";
    for (const std::string_view keyword : keywords)
        text += '"' + std::string(keyword) + "\" ";
    return text + "}\n";
}

} // namespace

std::string WritePrograms(std::span<const Variant> variants)
{
    ProgramPair blocks{"Program \"vertex\" {\n", "Program \"fragment\" {\n"};
    for (const Device device : {Device::OpenGL, Device::Direct3D}) {
        for (const auto& [keywords, shading] : variants) {
            const ProgramPair programs = Print(shading, device);
            blocks.vertex += OpenSubProgram(device, keywords) + programs.vertex + "}\n";
            blocks.fragment += OpenSubProgram(device, keywords) + programs.fragment + "}\n";
        }
    }
    return blocks.vertex + "}\n" + blocks.fragment + "}\n";
}

std::string WritePrograms(const Shading& shading)
{
    // The temporary array lives until the call returns, which is as long as the span needs it.
    return WritePrograms(std::array{Variant{{}, shading}});
}

} // namespace Vorna::Emitter
