#pragma once

#include "Runtime/GfxDevice/d3d/ShaderFragmentList.h"

/// The pieces that the fixed-function vertex pipeline is put together from. VertexPipeShaders.cpp fills the registers.
namespace Vorna::ShaderFragments {

extern const ShaderFragment kOutputPosition, kObjectPosition, kEyePosition, kEyeNormal, kViewVector, kEyeReflection,
    kSphereMapCoord, kTexCoord0, kTexCoord1;
/// The argument names the value, and the parameter is the texture unit.
extern const ShaderFragment kTexOutput, kTexOutputMatrix2, kTexOutputMatrix3;
extern const ShaderFragment kVertexColorOut, kWhiteColorOut;
extern const ShaderFragment kLightingInit, kDirectionalLights, kPointLights, kSpotLights;
extern const ShaderFragment kLightingInitSpecular, kDirectionalLightsSpecular, kPointLightsSpecular,
    kSpotLightsSpecular;
extern const ShaderFragment kDiffuseOut, kSpecularOut, kSpecularOutVertexColor, kDiffuseOutVertexDiffuse,
    kDiffuseOutVertexAmbientDiffuse, kDiffuseOutVertexAmbient, kDiffuseOutVertexEmission;

} // namespace Vorna::ShaderFragments
