#pragma once

#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Mesh/BoneInfluence.h"

namespace Vorna {

/// What skinning does with an interleaved vertex, of source and destination alike. The vertex begins with the position;
/// a skinned normal follows it, and a skinned tangent ends the vertex. The default is for plain arrays of positions.
struct SkinLayout {
    /// Transforms the position, and if asked the normal together with the tangent; copies all other channels.
    static SkinLayout FromVertexLayout(const VertexLayout& layout, bool skinNormals);

    int32_t stride = sizeof(Vector3f); ///< In bytes, and a multiple of 4.
    bool skinNormals = false;
    bool skinTangents = false; ///< Only together with normals.
};

/// One skinning of one mesh. It borrows all that it points at.
struct SkinInfo {
    Matrix4x4f worldToLocal;
    std::span<const Matrix4x4f> boneMatrices; ///< Local to world.
    std::span<const Matrix4x4f> bindPoses;    ///< One for each bone.
    SkinData skinData;                        ///< Its length is the vertex count.
    SkinLayout layout;
    std::span<const std::byte> sourceVertices;
    std::span<std::byte> destVertices; ///< Never read.
    AABB* boundsOut = nullptr;         ///< Receives the box around the skinned positions.
};

/// Moves each vertex by the weighted sum of its bones' matrices, which are taken to be affine, and renormalises normals
/// and tangents. A bone index that is out of range means the last bone; without bones no vertex is written. Any thread.
void DeformSkinnedMesh(const SkinInfo& info);

} // namespace Vorna
