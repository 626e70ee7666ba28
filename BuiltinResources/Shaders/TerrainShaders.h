#pragma once

#include <string>

// The shaders that paint terrains. A splat pass blends four ground textures by the channels of a control texture; the
// first pass of a terrain draws over the ground, each further one adds its four splats on top. The base-map shaders
// draw the pre-blended base map of distant ground.

namespace Vorna::ShaderSources {

enum class TerrainLighting {
    VertexLit, ///< The angle to a light is taken at the vertices.
    Lightmap,  ///< Times the terrain's lightmap; the mesh has no normals.
    Realtime,  ///< Per pixel, with shadows; the splats fade to the base map towards the base-map distance.
};

enum class SplatShaderKind { BaseMap, FirstPass, AddPass };

std::string WriteSplatShader(TerrainLighting lighting, SplatShaderKind kind);

} // namespace Vorna::ShaderSources
