/*
 * Writes the starting inputs of the shader fuzzer: four hand-written texts that cover the syntax,
 * then the text of each shader in the built sample. The hand-written ones go first, and a failed
 * write among them ends the run before the sample is opened. The program succeeds only if the
 * sample is built and every write went through.
 */
#include "Platform/System/File.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"

namespace {

// Covers the syntax without programs: properties of several types, state shared through a
// Category, and values given both as numbers and as property names in brackets. The line breaks
// count, since the // comment would swallow the Blend that follows if the lines were joined.
constexpr const char* kFixedFunction = R"(Shader "Fixed" {
    Properties {
        _Color ("c", Color) = (1, .5, 0) _V ("v", static Vector) = (0, 0, 0, -1) _R ("r", Range (0, 1)) = 0.5
        _F ("f", Float) = 2 _Cube ("t", Cube) = "" { TexGen CubeReflect Matrix [_M] }
        _MainTex ("t", 2D) = "white" { LightmapMode Matrix { Scale (2, 2, 1) Translate (1, 0, 0) } }
    }
    Category { /* shared */ Tags { "Queue" = "Transparent+1" IgnoreProjector = Yes } LOD 200 // too
        Blend SrcAlpha OneMinusSrcAlpha ZWrite Off ZTest GEqual AlphaTest Greater [_R] ColorMask RGB Offset -1, [_F]
        Fog { Mode Exp2 Color (0, 0, 0, 0) Density [_F] Range 1, 2 } Cull Off ShadeModel Flat TexCount 2
#line 40
        SubShader {
            Material { Diffuse [_Color] Emission ([_F], 0, 0) Shininess 1 } Lighting On ColorMaterial Emission
            BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord Bind "color", color }
            Pass { SetTexture [_MainTex] { ConstantColor [_V] Combine texture * primary double, one - texture }
                   SetTexture [_Cube] { Matrix [_M] Combine texture lerp (constant alpha) previous } }
            Pass { SetTexture [_MainTex] { Combine texture * previous +- constant quad, texture dot3 primary } }
        }
    }
})";

// Has subprograms for both renderers that the fuzzer picks from, and some that name none.
// Parameters are bound to a property, to a literal vector and to a matrix. The second pass carries
// the ShadowCaster tag and gives its program as a bare string.
constexpr const char* kPrograms = R"(Shader "Programs" { SubShader { Pass { Tags { "LightMode" = "Pixel" }
    Program "" {
        SubProgram "opengl" { Keywords { "SPOT" } Bind "vertex", vertex Bind "tangent", attr14 Local 1, [_MainTex_ST]
                              Local 2, ([_F], 0, 0, 0) Matrix 4, [_Object2World] "!!ARBvp1.0" }
        SubProgram "d3d9" { Local 0, [_Color] "vs_2_0" }
        SubProgram { SetTexture [_MainTex] {2D} "!!ARBfp1.0" }
        SubProgram { SetTexture [_MainTex] {Rect} "ps_2_0" }
    } }
    Pass { Tags { "LightMode" = "ShadowCaster" "LightTexCount" = "012" } Program "" { "!!GLSL BROKEN" } }
} })";

// Each subshader holds a different kind of special pass in place of an ordinary one.
constexpr const char* kSpecialPasses = R"(Shader "Special" {
    SubShader { GrabPass { TextureSize 256 BorderScale [_B] TextureName "_Grab" Name "g" } }
    SubShader { OffscreenPass { TextureScale .5 ClearColor (0, 0, 0) ClearDepth SetTexture [_A] } }
    SubShader { ScriptPass { ScriptName "Glow" } }
    Fallback Off
})";

// The names match those that the fuzzer gives by position, so the order must stay. A falls back to
// C, which uses a pass of A, and so the references form a circle. The form feeds stand outside the
// raw strings, where \f would remain a backslash and a letter.
constexpr const char* kFamily = R"(Shader "A" { SubShader { UsePass "B/BASE" Pass { Name "Own" } } Fallback "C", 1 })"
                                "\f"
                                R"(Shader "B" { SubShader { Pass { Name "Base" Program "" { "!!GLSL" } } } })"
                                "\f"
                                R"(Shader "C" { SubShader { UsePass "A/OWN" } Fallback "B" })";

/// The texts of the sample's own shaders and of the built-in ones, each alone, as the game holds them.
bool WriteSampleShaders(const std::filesystem::path& corpus)
{
    using namespace Vorna;
    const BuiltSample sample;
    // Starts false for a sample that is not built, and &= below can never turn it true again. A
    // failed write is thus remembered while the other shaders are still written.
    bool isWritten = sample.IsBuilt();
    sample.VisitObjects([&](const SampleObject& stored) {
        if (stored.object.IsDerivedFrom(ClassID::Shader)) {
            const std::string& text = static_cast<const Shader&>(stored.object).GetScript();
            isWritten &= WriteStringToFile(text, (corpus / stored.GetSeedName()).string());
        }
    });
    return isWritten;
}

/// The hand-written shaders, and the sample's.
bool WriteShaders(const std::filesystem::path& corpus)
{
    // The files are seed0 to seed3 in the order of this list, so a text put in the middle renames
    // those after it.
    for (int index = 0; const char* text : {kFixedFunction, kPrograms, kSpecialPasses, kFamily}) {
        if (!Vorna::WriteStringToFile(text, (corpus / ("seed" + std::to_string(index++))).string()))
            return false;
    }
    return WriteSampleShaders(corpus);
}

} // namespace

int main(int argumentCount, char** arguments)
{
    return Vorna::RunSeedProgram(argumentCount, arguments, WriteShaders);
}
