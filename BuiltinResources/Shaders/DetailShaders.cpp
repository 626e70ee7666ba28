#include "BuiltinResources/Shaders/DetailShaders.h"

#include "BuiltinResources/Shaders/Inputs.h"
#include "Tools/ShaderEmitter/Programs.h"

namespace Vorna::ShaderSources {
namespace {

// Without a wind or a draw distance from the renderer, details stand still and show.
constexpr const char* kWavingProperties = R"-(Properties {
    _WavingTint ("Fade Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _WaveAndDistance ("Wave and distance", Vector) = (0, 0, 0, 1000000)
    _maxDistanceSqr ("Squared distance", Float) = 1000000
    _Cutoff ("Cutoff", Float) = 0.5
}
)-";

constexpr const char* kVertexLitProperties = R"-(Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _Cutoff ("Cutoff", Float) = 0.5
}
)-";

/// The wind's direction over the ground, of unit length.
constexpr float kWindX = 0.8f;
constexpr float kWindZ = 0.6f;
/// Radians of the wave per unit of phase; the renderer's phase grows slowly.
constexpr float kWaveRate = 50;
/// Radians of the wave per unit of ground along the wind, per unit of the wave's size setting: at the default size
/// of 0.2 half a radian.
constexpr float kWaveLength = 2.5f;
/// How far a fully waving vertex moves per unit of amount.
constexpr float kSway = 0.1f;

struct Plant {
    Value position; ///< Of the vertex, before the wind.
    Value ground;   ///< Where the wave is read: a billboard bends as one.
    Value weight;   ///< How far the wind moves the vertex.
};

struct Wind {
    Value sine;
    Value position;
};

/// Moves a vertex with the wind by its weight. The wave runs over the ground, so neighbouring plants bend together:
/// its phase sets where the crests are, its size how closely they follow each other and its amount how far they bend.
Wind Blow(const Plant& plant)
{
    const Value wave = Vector("_WaveAndDistance");
    const Value across = (plant.ground["x"] * kWindX + plant.ground["z"] * kWindZ) * wave["y"] * kWaveLength;
    const Value sine = Sine(across + wave["x"] * kWaveRate);
    const Value sway = sine * wave["z"] * plant.weight * kSway;
    return {sine, plant.position + Join({sway * kWindX, 0, sway * kWindZ})};
}

/// 1 up to half the draw distance, 0 at the distance; unclamped, since a fragment clamps it.
Value Nearness(const Value& position)
{
    const Value fromCamera = position - Vector("_CameraPosition")["xyz"];
    return 2 - Dot(fromCamera, fromCamera) * 2 / Float("_maxDistanceSqr");
}

Plant MakePlant(DetailKind kind)
{
    const Value foot = ObjectPosition()["xyz"];
    if (kind == DetailKind::Waving)
        return {foot, foot, Input(Attribute::Color)["w"]};
    // A billboard's corners all stand at the plant's foot; the second coordinates say how far right and up each
    // goes. Taller grass bends further at its top, and its foot not at all.
    const Value corner = Input(Attribute::TexCoord1);
    const Value position =
        foot + corner["x"] * Vector("_CameraRight")["xyz"] + corner["y"] * Vector("_CameraUp")["xyz"];
    return {position, foot, corner["y"]};
}

/// The colour and the coverage-scaled alpha of a waving plant.
struct Appearance {
    Value color;
    Value alpha;
};

Appearance Look(const Plant& plant, const Wind& wind)
{
    const Value texel = Sample({"_MainTex"}, Interpolate(Input(Attribute::TexCoord0)));
    // The wave's crests take on the tint.
    const Value tint = Lerp(1, Vector("_WavingTint")["xyz"], wind.sine * wind.sine);
    const Value color = Input(Attribute::Color)["xyz"] * tint * 2;
    const Value alpha = texel["w"] * Saturate(Interpolate(Nearness(plant.ground)));
    return {texel["xyz"] * Interpolate(color), alpha};
}

std::string WritePass(std::string_view state, const std::string& programs)
{
    return "Pass {\n" + std::string(state) + "\n" + programs + "}\n";
}

std::string WriteWavingSubShader(DetailKind kind)
{
    const Plant plant = MakePlant(kind);
    const Wind wind = Blow(plant);
    const Appearance look = Look(plant, wind);
    const Value position = ClipPosition(Join({wind.position, 1}));
    const Value cutoff = Float("_Cutoff");
    const Value color = Join({look.color, look.alpha});

    // The solid part first, writing depth; with soft vegetation the fringe below the cutoff blends over it.
    const std::string solid = WritePass("", WritePrograms(Shading{color, look.alpha - cutoff, position}));
    const std::string fringe =
        WritePass(R"(Tags { "RequireOptions" = "SoftVegetation" } ZWrite Off Blend SrcAlpha OneMinusSrcAlpha)",
                  WritePrograms(Shading{color, cutoff - look.alpha, position}));
    const char* renderType = kind == DetailKind::Waving ? "Grass" : "GrassBillboard";
    return std::string("SubShader {\nTags { \"Queue\" = \"Geometry+200\" \"IgnoreProjector\" = \"True\" "
                       "\"RenderType\" = \"") +
           renderType + "\" }\nCull Off\n" + solid + fringe + "}\n";
}

/// Without programs a mesh stands still in its doubled colour.
std::string WriteStillSubShader()
{
    return R"(SubShader { Tags { "Queue" = "Geometry+200" "IgnoreProjector" = "True" "RenderType" = "Grass" }
    Cull Off
    Pass {
        AlphaTest Greater [_Cutoff]
        SetTexture [_MainTex] { combine texture * primary double, texture }
    }
}
)";
}

std::string WriteVertexLitShader()
{
    return std::string(kVertexLitProperties) +
           R"(SubShader { Tags { "Queue" = "Geometry+200" "IgnoreProjector" = "True" "RenderType" = "Grass" }
    Cull Off
    Pass {
        AlphaTest Greater [_Cutoff]
        ColorMaterial AmbientAndDiffuse
        Lighting On
        SetTexture [_MainTex] { combine texture * primary double, texture }
    }
}
)";
}

} // namespace

std::string WriteDetailShader(DetailKind kind)
{
    switch (kind) {
    case DetailKind::VertexLit: return WriteVertexLitShader();
    case DetailKind::Waving: return kWavingProperties + WriteWavingSubShader(kind) + WriteStillSubShader();
    // Without programs billboards cannot turn to the camera: the shader is then unsupported, which is no error, and
    // the detail renderer leaves billboards out.
    case DetailKind::WavingBillboard: return kWavingProperties + WriteWavingSubShader(kind) + "Fallback Off\n";
    }
    return {};
}

} // namespace Vorna::ShaderSources
