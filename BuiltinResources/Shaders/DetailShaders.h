#pragma once

#include <string>

// The shaders of a terrain's details: grass and small meshes, cut out where their texture's alpha falls below
// `_Cutoff`. The detail renderer hands the waving ones, per draw, the wind (`_WaveAndDistance`: phase, size, amount
// and the squared draw distance; `_WavingTint`), the camera's position in the terrain's space (`_CameraPosition`),
// the distance at which details have faded out (`_maxDistanceSqr`) and, for billboards, the camera's axes
// (`_CameraRight`, `_CameraUp`). Patch generation halves the colours of waving details, which these shaders double.

namespace Vorna::ShaderSources {

enum class DetailKind {
    VertexLit,       ///< Meshes lit at their vertices; they do not wave.
    Waving,          ///< Meshes and grass quads, bending with the wind by their vertex alpha.
    WavingBillboard, ///< Grass quads that turn toward the camera; their tops bend with the wind.
};

std::string WriteDetailShader(DetailKind kind);

} // namespace Vorna::ShaderSources
