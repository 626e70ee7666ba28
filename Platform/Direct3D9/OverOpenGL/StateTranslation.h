#pragma once

#include "Platform/Direct3D9/OverOpenGL/DeviceState.h"

namespace Vorna::D3D9 {

// Each sends a state, with those that OpenGL takes in the same call. States that only programs read send nothing.

void SendRenderState(const StateTable<RenderState>& states, RenderState state);
void SendSamplerState(GLuint sampler, const StateTable<SamplerState>& states, SamplerState state);
/// A depth bias is a distance, which OpenGL counts in steps of the depth buffer.
void SendDepthBias(const StateTable<RenderState>& states, Format depthFormat);

} // namespace Vorna::D3D9
