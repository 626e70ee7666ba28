#pragma once

#include <string>

// The shaders of terrain trees. Bark and leaves draw a tree's mesh, scaled per tree by `_Scale` and bent by the wind
// through `_TerrainEngineBendTree`; each names in its "BillboardShader" tag the twin that paints the tree into the
// imposter texture, whose alpha is scaled by `_HalfOverCutoff` so that every billboard cuts out at one half. The
// billboard shader turns the far trees' quads toward the camera.

namespace Vorna::ShaderSources {

enum class TreePart { Bark, Leaves };

inline constexpr const char* kBarkShaderName = "Nature/Soft Occlusion Bark";
inline constexpr const char* kLeavesShaderName = "Nature/Soft Occlusion Leaves";
inline constexpr const char* kBarkImposterShaderName = "Hidden/Nature/Soft Occlusion Bark Rendertex";
inline constexpr const char* kLeavesImposterShaderName = "Hidden/Nature/Soft Occlusion Leaves Rendertex";

std::string WriteTreeShader(TreePart part);
std::string WriteTreeImposterShader(TreePart part);
std::string WriteBillboardTreeShader();
/// Unlit cut-out plants in two passes: the solid part writes depth, the soft edge blends over it.
std::string WriteTwoPassUnlitShader();

} // namespace Vorna::ShaderSources
