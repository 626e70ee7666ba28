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

/// How much of a light a side of the tree takes. Leaves are lit from either side.
Value Facing(TreePart part, const Value& toLight)
{
    const Value along = Dot(TreeNormal(), toLight);
    return part == TreePart::Leaves ? Max(along, -along) : Max(along, 0);
}

/// Towards the pixel light, along the axes of the tree's mesh. Trees stand upright and unturned, so these are the
/// world's: the object's own space is squeezed along the view axis while a tree fades out, and would tilt the light
/// toward that axis.
Value ToPixelLight()
{
    return Normalize(Transform("_Object2World", ObjectSpaceToLight(TreePosition())));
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
    const Value diffuse = Albedo() * Vector("_ModelLightColor0")["xyz"] * Interpolate(Facing(part, ToPixelLight()));
    std::vector<Variant> variants;
    for (const auto& [keywords, strength] : ListLightVariants(true, TreePosition()))
        variants.push_back(
            {keywords, {Join({diffuse * (strength * 2), 1}), Coverage(part), ClipPosition(TreePosition())}});
    const std::string cull = part == TreePart::Leaves ? " Cull Off" : "";
    return WritePass("Pixel", "Blend One One ZWrite Off Fog { Color (0, 0, 0, 0) } ColorMask RGB" + cull,
                     WritePrograms(variants));
}

/// The vertex lights that the tree renderer sets up, each from the direction towards it that the renderer hands over in
/// world space: the space of the imposter's mesh too, which stands unturned at the origin.
Value VertexLightsOnImposter(TreePart part)
{
    const auto light = [&](size_t index) {
        const Value toLight = Vector("_TerrainTreeLightDirections" + std::to_string(index))["xyz"];
        return Vector(kVertexLightColors[index])["xyz"] * Facing(part, toLight);
    };
    Value sum = light(0);
    for (size_t index = 1; index < std::size(kVertexLightColors); ++index)
        sum = sum + light(index);
    return sum;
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
           WritePixelLightPass(part) + WriteShadowPasses(Coverage(part), TreePosition()) + "}\n" +
           WriteFixedFunctionSubShader(part);
}

std::string WriteTreeImposterShader(TreePart part)
{
    // Lit as a mesh tree is, by the ambient and the scene's lights; its alpha is scaled so that one half cuts out what
    // the material's own cutoff would.
    const Value alpha = part == TreePart::Leaves
                            ? SampleTiled("_MainTex")["w"] * Vector("_Color")["w"] * Float("_HalfOverCutoff")
                            : Value(1);
    const Value light =
        Vector("_PPLAmbient")["xyz"] * 2 + Interpolate(VertexLightsOnImposter(part)) * Vector("_Color")["xyz"] * 2;
    const Value lit = Albedo() * light;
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
    // Each tree tints its picture with its colour.
    const Value color = Join({texel["xyz"] * Interpolate(Input(Attribute::Color))["xyz"], texel["w"]});
    return R"-(Properties { _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {} }
SubShader { Tags { "Queue" = "Transparent-100" "RenderType" = "TreeBillboard" }
)-" +
           WritePass("Always", "Cull Off",
                     WritePrograms(Shading{color, texel["w"] - 0.5f, ClipPosition(Join({position, 1}))})) +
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
