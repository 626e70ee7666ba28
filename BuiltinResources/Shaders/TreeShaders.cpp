#include "BuiltinResources/Shaders/TreeShaders.h"

#include "BuiltinResources/Shaders/Inputs.h"
#include "BuiltinResources/Shaders/Lights.h"
#include "BuiltinResources/Shaders/Shadows.h"
#include "Tools/ShaderEmitter/Programs.h"

namespace Vorna::ShaderSources {
namespace {

constexpr const char* kTreeProperties = R"-(Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Cutoff ("Alpha cutoff", Range(0, 1)) = 0.5
    _Scale ("Scale", Vector) = (1, 1, 1, 1)
    _HalfOverCutoff ("0.5 / alpha cutoff", Range(0, 1)) = 1
}
)-";

/// The mesh's vertex scaled for this tree and bent by the wind, in the object's space.
Value TreePosition()
{
    const Value scaled = Join({ObjectPosition()["xyz"] * Vector("_Scale")["xyz"], 1});
    return Transform("_TerrainEngineBendTree", scaled);
}

Value TreeNormal()
{
    return Transform("_TerrainEngineBendTree", Input(Attribute::Normal)["xyz"]);
}

Value Albedo()
{
    return SampleTiled("_MainTex")["xyz"] * Vector("_Color")["xyz"];
}

std::optional<Value> Coverage(TreePart part)
{
    if (part == TreePart::Bark)
        return std::nullopt;
    return AlphaAbove(Float("_Cutoff"));
}

std::string WritePass(std::string_view lightMode, std::string_view state, const std::string& programs)
{
    return "Pass { Tags { \"LightMode\" = \"" + std::string(lightMode) + "\" }\n" + std::string(state) + "\n" +
           programs + "}\n";
}

std::string WriteAmbientPass(TreePart part)
{
    const Value ambient = Albedo() * Vector("_PPLAmbient")["xyz"] * 2;
    return WritePass("PixelOrNone", part == TreePart::Leaves ? "Cull Off" : "",
                     WritePrograms(Shading{Join({ambient, 1}), Coverage(part), ClipPosition(TreePosition())}));
}

std::string WritePixelLightPass(TreePart part)
{
    // Leaves are lit from either side.
    const Value toLight = Normalize(ObjectSpaceToLight());
    const Value along = Dot(TreeNormal(), toLight);
    const Value facing = part == TreePart::Leaves ? Max(along, -along) : Max(along, 0);
    const Value diffuse = Albedo() * Vector("_ModelLightColor0")["xyz"] * Interpolate(facing);
    std::vector<Variant> variants;
    for (const auto& [keywords, strength] : ListLightVariants(true))
        variants.push_back(
            {keywords, {Join({diffuse * (strength * 2), 1}), Coverage(part), ClipPosition(TreePosition())}});
    const std::string cull = part == TreePart::Leaves ? " Cull Off" : "";
    return WritePass("Pixel", "Blend One One ZWrite Off Fog { Color (0, 0, 0, 0) } ColorMask RGB" + cull,
                     WritePrograms(variants));
}

std::string BillboardTag(TreePart part)
{
    return std::string("Tags { \"BillboardShader\" = \"") +
           (part == TreePart::Bark ? kBarkImposterShaderName : kLeavesImposterShaderName) + "\" \"RenderType\" = \"" +
           (part == TreePart::Bark ? "Opaque" : "TransparentCutout") + "\" }\n";
}

/// Without programs a tree is lit at its vertices, unscaled and unbent.
std::string WriteFixedFunctionSubShader(TreePart part)
{
    const std::string cutout = part == TreePart::Leaves ? "AlphaTest GEqual [_Cutoff] Cull Off\n" : "";
    return "SubShader {\n" + BillboardTag(part) + "Pass {\n" + cutout +
           "Lighting On Material { Diffuse [_Color] Ambient [_Color] }\n"
           "SetTexture [_MainTex] { combine texture * primary double, texture }\n}\n}\n";
}

} // namespace

std::string WriteTreeShader(TreePart part)
{
    return std::string(kTreeProperties) + "SubShader {\n" + BillboardTag(part) + WriteAmbientPass(part) +
           WritePixelLightPass(part) + WriteShadowPasses(Coverage(part)) + "}\n" + WriteFixedFunctionSubShader(part);
}

std::string WriteTreeImposterShader(TreePart part)
{
    // The imposter stands far away in one light; its alpha is scaled so that one half cuts out what the material's
    // own cutoff would.
    const Value alpha = part == TreePart::Leaves
                            ? SampleTiled("_MainTex")["w"] * Vector("_Color")["w"] * Float("_HalfOverCutoff")
                            : Value(1);
    const Value lit = Albedo() * Vector("_PPLAmbient")["xyz"] * 2;
    const std::string cull = part == TreePart::Leaves ? "Cull Off" : "";
    return std::string(kTreeProperties) + "SubShader {\n" +
           WritePass("Always", cull,
                     WritePrograms(Shading{Join({lit, alpha}), Coverage(part), ClipPosition(TreePosition())})) +
           "}\n" + WriteFixedFunctionSubShader(part);
}

std::string WriteBillboardTreeShader()
{
    // A quad's corners all start at the tree's foot; the second coordinates say how far right and up each goes.
    const Value corner = Input(Attribute::TexCoord1);
    const Value position = ObjectPosition()["xyz"] + corner["x"] * Vector("_TreeBillboardCameraRight")["xyz"] +
                           corner["y"] * Vector("_TreeBillboardCameraUp")["xyz"];
    const Value texel = Sample({"_MainTex"}, Interpolate(Input(Attribute::TexCoord0)));
    return R"-(Properties { _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {} }
SubShader { Tags { "Queue" = "Transparent-100" "RenderType" = "TreeBillboard" }
)-" +
           WritePass("Always", "Cull Off",
                     WritePrograms(Shading{texel, texel["w"] - 0.5f, ClipPosition(Join({position, 1}))})) +
           // Without programs the quads cannot turn to the camera; the tree renderer then draws no billboards.
           "}\nSubShader { Pass { Blend Zero One ZWrite Off } }\n";
}

std::string WriteTwoPassUnlitShader()
{
    return R"-(Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Cutoff ("Base Alpha cutoff", Range(0, 0.9)) = 0.5
}
SubShader { Tags { "Queue" = "Geometry+200" "IgnoreProjector" = "True" "RenderType" = "Grass" }
    Cull Off
    Pass {
        AlphaTest GEqual [_Cutoff]
        SetTexture [_MainTex] { constantColor [_Color] combine texture * constant, texture * constant }
    }
    Pass {
        Tags { "RequireOptions" = "SoftVegetation" }
        ZWrite Off
        AlphaTest Less [_Cutoff]
        Blend SrcAlpha OneMinusSrcAlpha
        SetTexture [_MainTex] { constantColor [_Color] combine texture * constant, texture * constant }
    }
}
)-";
}

} // namespace Vorna::ShaderSources
