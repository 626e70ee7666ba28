#pragma once

#include "Runtime/Mesh/PackedBitVector.h"

namespace Vorna {

struct MeshGeometry;

/// The lossy stored form of a mesh's indices and of its channels other than the colours.
struct CompressedMesh {
    static constexpr const char* kTypeName = "CompressedMesh";

    static CompressedMesh Compress(const MeshGeometry& mesh);
    /// Replaces the indices, at the width that `mesh` has, and the channels. False when the vectors are damaged or do
    /// not go together; `mesh` may then be half filled.
    [[nodiscard]] bool Decompress(MeshGeometry& mesh) const;

    template <class Visitor> void Transfer(Visitor& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_BindPoses, "m_BindPoses");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
    }

    PackedBitVectorFloat m_Vertices;
    PackedBitVectorFloat m_UV;        ///< The whole first set, then the second.
    PackedBitVectorFloat m_BindPoses; ///< Read when present, but never written.
    PackedBitVectorFloat m_Normals;   ///< x and y.
    PackedBitVectorFloat m_Tangents;  ///< x and y.
    PackedBitVector m_Weights;        ///< In 31sts; up to three for a vertex, which imply the fourth.
    PackedBitVector m_NormalSigns;    ///< Whether z is positive.
    PackedBitVector m_TangentSigns;   ///< Whether z is, and whether w is.
    PackedBitVector m_BoneIndices;    ///< One for each weight, stored or implied.
    PackedBitVector m_Triangles;      ///< The whole index buffer.
};

} // namespace Vorna
