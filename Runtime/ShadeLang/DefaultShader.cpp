/*
 * Parses two embedded shader texts: one supplies the default pass state, the other is kept as the
 * fallback shader. The order matters: the library starts first, and the pass state is set before
 * the fallback is parsed.
 */
#include "Runtime/ShadeLang/DefaultShader.h"

#include "Runtime/ShadeLang/IntShader.h"
#include "Runtime/ShadeLang/Parser/ShaderParser.h"
#include "Runtime/ShadeLang/ShadeLang.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna::ShadeLang {
namespace {

constexpr std::string_view kBaseStateText = R"(
    Shader "__BaseState__" {
        SubShader {
            Fog { Mode [_FogMode] range [_FogStart], [_FogEnd] density [_FogDensity] Color [_FogColor] }
            Cull Back ZTest Lequal Lighting Off
            Pass {}
        }
    })";

constexpr std::string_view kDefaultText = R"(
    Shader "Default" {
        SubShader {
            Lighting on
            Material { Ambient (.5,.5,.5,1) Diffuse (.5,.5,.5,1) Specular (.1,.1,.1) }
            Pass {}
            Pass { Material {Diffuse (.5,0,0)} Cull Front ZWrite On }
        }
    })";

std::unique_ptr<IntShader> gDefaultShader;

} // namespace

void InitializeBuiltinShaders()
{
    // The fallback shader doubles as the mark that all this has been done.
    if (gDefaultShader)
        return;
    InitShadeLang();
    if (const std::unique_ptr<IntShader> baseState = ParseShader(kBaseStateText))
        SetDefaultPassState(&baseState->GetSubShader(0));

    gDefaultShader = ParseShader(kDefaultText);
    VORNA_ASSERT(gDefaultShader);
    gDefaultShader->SelectActiveSubShader();
}

void ReleaseBuiltinShaders()
{
    // Ends the references handed out before. The next request for the shader runs the whole
    // initialization again.
    gDefaultShader.reset();
}

IntShader& GetDefaultParsedShader()
{
    // Makes the dereference below valid even for a first call.
    InitializeBuiltinShaders();
    return *gDefaultShader;
}

} // namespace Vorna::ShadeLang
