#pragma once

#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Math/Matrix4x4.h"

// Drawing a mesh at once, with the pass that was set last. An index out of range means the last sub-mesh.

namespace Vorna {

class Mesh;
class VBO;

/// What the current subshader reads of a mesh. Nothing when no pass is set.
std::optional<ChannelMask> GetCurrentPassChannelMask();

/// From a buffer that holds the mesh.
void DrawMeshSubset(VBO& vbo, const Mesh& mesh, int32_t subMeshIndex);
/// From the mesh's own buffer, with the device's world matrix as it is.
void DrawMeshSubsetWithCurrentPass(Mesh& mesh, int32_t subMeshIndex);
/// The chunk that was last written into the device's dynamic buffer.
void DrawChunkWithCurrentPass();

inline constexpr int32_t kAllSubMeshes = -1;

/// Placed in the world of the current camera; without one, relative to the device's world matrix.
void DrawMeshNow(Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int32_t subMeshIndex);
void DrawMeshNowMatrix(Mesh& mesh, const Matrix4x4f& matrix, int32_t subMeshIndex);

} // namespace Vorna
