#pragma once

#include "Runtime/Math/Matrix4x4.h"

#include <span>

namespace Vorna {

class Mesh;

/// All the vertices of a mesh, and the indices of one of its sub-meshes.
struct MeshCombineItem {
    const Mesh* mesh = nullptr; ///< Null skips the item.
    int32_t subMesh = 0;
    Matrix4x4f matrix;
};

struct MeshCombineOptions {
    bool mergeIntoOne = true; ///< Otherwise each item becomes a sub-mesh.
    bool applyMatrices = true;
};

/// Rebuilds `output` with every channel that any source has, and with strips if every source is one. An error is logged
/// and leaves the output as it was.
void CombineMeshes(std::span<const MeshCombineItem> items, Mesh& output, MeshCombineOptions options = {});

} // namespace Vorna
