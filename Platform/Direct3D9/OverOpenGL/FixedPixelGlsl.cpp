/*
 * Writes the texture stages of the fixed-function path as a GLSL function. Each stage samples its
 * texture into `texel`, runs a colour and an alpha operation, and merges both into `current`,
 * which the next stage reads. Uniform declarations are gathered apart from the body because they
 * must precede the function.
 */
#include "Platform/Direct3D9/OverOpenGL/FixedFunctionGlsl.h"

#include "Runtime/Utilities/Strings.h"

namespace Vorna::D3D9 {
namespace {

/// By `TextureOp`, over the arguments a0, a1 and a2.
constexpr const char* kFormulas[] = {
    "current",         "a1",
    "a1 * a2",         "a1 * a2 * 2.0",
    "a1 * a2 * 4.0",   "a1 + a2",
    "a1 + a2 - 0.5",   "(a1 + a2 - 0.5) * 2.0",
    "a1 - a2",         "vec4(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5))",
    "mix(a2, a1, a0)", "a1 + a2 * a0",
};

/// By the source of a `TextureArg`.
constexpr const char* kSources[] = {"gl_Color", "current", "texel", "textureFactor"};

struct SamplerSyntax {
    const char* type;
    const char* function;
    const char* components;
};

/// By `ProgramKey::Sampler`.
constexpr SamplerSyntax kSamplers[] = {
    {}, {"sampler2D", "texture2D", "xy"}, {"samplerCube", "textureCube", "xyz"}, {"sampler3D", "texture3D", "xyz"}};

// A complement follows the replication, giving "1.0 - texel.aaaa". It has no parentheses, so the
// result must be assigned whole to a variable, as `WriteOperation` does, and not pasted into a
// product.
std::string WriteArgument(TextureArg argument)
{
    std::string glsl = kSources[ToUnderlying(argument & TextureArg::SourceMask)];
    if (HasAny(argument, TextureArg::AlphaReplicate))
        glsl += ".aaaa";
    return HasAny(argument, TextureArg::Complement) ? "1.0 - " + glsl : glsl;
}

std::string WriteOperation(const ProgramKey::Operation& operation, const char* result)
{
    std::string glsl;
    for (int i = 0; i < 3; ++i)
        glsl += FormatString("a%d = %s; ", i, WriteArgument(operation.GetArgument(i)).c_str());
    return glsl + FormatString("%s = %s;\n", result, kFormulas[operation.op]);
}

std::string WriteSampling(const ProgramKey::Stage& stage, uint32_t index)
{
    // Without a texture the stage samples opaque white, which leaves a product unchanged.
    if (stage.sampler == ProgramKey::Sampler::None)
        return "texel = vec4(1.0);\n";
    const SamplerSyntax& syntax = kSamplers[ToUnderlying(stage.sampler)];
    // Stage 1 with a projected 2D texture gives "texel = texture2D(ps_s1, gl_TexCoord[1].xy /
    // gl_TexCoord[1].w);".
    const std::string divisor = stage.projected ? FormatString(" / gl_TexCoord[%u].w", index) : "";
    return FormatString("texel = %s(ps_s%u, gl_TexCoord[%u].%s%s);\n", syntax.function, index, index, syntax.components,
                        divisor.c_str());
}

std::string WriteStage(const ProgramKey::Stage& stage, uint32_t index)
{
    // A dot product fills all four channels, so the stage's own alpha operation is passed over.
    // Otherwise both operations see the previous stage's `current`, which is replaced after they
    // are done.
    const bool colorFillsAlpha = stage.color.GetOp() == TextureOp::DotProduct3;
    return WriteSampling(stage, index) + WriteOperation(stage.color, "color") +
           (colorFillsAlpha ? "alpha = color;\n" : WriteOperation(stage.alpha, "alpha")) +
           "current = clamp(vec4(color.rgb, alpha.a), 0.0, 1.0);\n";
}

} // namespace

std::string WriteFixedPixelGlsl(const ProgramKey& key)
{
    std::string declarations = "uniform vec4 textureFactor;\n";
    // Starting from the vertex colour lets stage 0 use `current` as an argument, and makes it the
    // output when there are no stages.
    std::string body = "vec4 current = gl_Color, texel, color, alpha, a0, a1, a2;\n";
    for (uint32_t i = 0; i < key.stageCount; ++i) {
        if (const char* type = kSamplers[ToUnderlying(key.stages[i].sampler)].type)
            declarations += FormatString("uniform %s ps_s%u;\n", type, i);
        body += WriteStage(key.stages[i], i);
    }
    if (key.specular)
        body += "current.rgb += gl_SecondaryColor.rgb;\n";
    return declarations + "void Shade()\n{\n" + body + "gl_FragColor = current;\n}\n";
}

} // namespace Vorna::D3D9
