#pragma once

#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Mesh/BoneInfluence.h"

namespace Vorna {

/// What skinning does with the bytes of an interleaved vertex, which begins with its position. The offsets hold for the
/// source and the destination alike. The default is for plain arrays of positions.
struct SkinLayout {
    /// Transforms the position, and if asked the normal together with the tangent; copies all other channels.
    static SkinLayout FromVertexLayout(const VertexLayout& layout, bool skinNormals);

    int32_t sourceStride = sizeof(Vector3f);
    int32_t destStride = sizeof(Vector3f);
    int32_t copyOffset = 0;
    int32_t copySize = 0; ///< Only whole 32-bit words are copied.
    int32_t normalOffset = 0;
    int32_t tangentOffset = 0;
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
