/*
 * Writes two shaders that differ only in the colour they give: `WriteForEachRenderType` repeats
 * that colour in one subshader per render type, with the coverage that suits the type.
 */
#include "BuiltinResources/Shaders/DepthShaders.h"

#include "BuiltinResources/Shaders/Inputs.h"
#include "Tools/ShaderEmitter/Programs.h"

namespace Vorna::ShaderSources {
namespace {

std::string WriteForEachRenderType(const Value& color)
{
    // Where there is a coverage, a fragment counts if it is above 0: alpha 0.6 against 0.5 leaves
    // 0.1 and is drawn.
    const std::pair<std::string, std::optional<Value>> renderTypes[] = {
        {"Opaque", {}},
        {"TransparentCutout", AlphaAbove(Float("_Cutoff"))},
        {"Transparent", AlphaAbove(0.5f)},
        {"Background", {}},
    };
    std::string text;
    for (const auto& [renderType, coverage] : renderTypes) {
        text += R"(SubShader { Tags { "RenderType" = ")" + renderType + R"(" } Pass { Fog { Mode Off } )" +
                WritePrograms({.color = color, .coverage = coverage, .isFogged = false}) + "} }\n";
    }
    // A device without programs has no depth textures, which is no error.
    return text + "Fallback Off\n";
}

} // namespace

std::string WriteDepthShader()
{
    return WriteForEachRenderType(DepthAsColor(ClipPosition()));
}

std::string WriteDepthNormalShader()
{
    const Value normal = Normalize(Interpolate(Transform(kModelView, Input(Attribute::Normal))));
    // A normal towards the camera, (0, 0, 1), ends as 0.5 in red and green; a sideways one, (1, 0,
    // 0), as 0.75 and 0.5.
    const Value projected = normal["xy"] / (normal["z"] + 1);
    const Value depth = Interpolate(EyeDepth() * Vector("_ProjectionParams")["w"]);
    return WriteForEachRenderType(Join({projected * 0.25f + 0.5f, PackInTwoBytes(depth)}));
}

} // namespace Vorna::ShaderSources
