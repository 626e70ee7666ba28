/*
 * Moves a mesh through a transfer visitor, with one routine for reading, writing and copying in
 * memory. The fields go in a fixed order, and early ones steer later ones: the index width sets
 * how bytes are swapped, and the compression setting chooses between TransferPlain and
 * TransferCompressed. Both branches pass the same field names. After a read, CheckLoadedData
 * empties a faulty geometry and rebuilds collision data that does not fit.
 */
#include "Runtime/Mesh/Mesh.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/LegacyMeshData.h"
#include "Runtime/Utilities/Endian.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

template <> struct TransferTraits<SubMesh> : PlainRecordTraits {
    static const char* GetTypeName() { return "SubMesh"; }
    template <class Visitor> static void Transfer(SubMesh& subMesh, Visitor& transfer)
    {
        // The names and their order belong to the stored form, so they cannot change without
        // regard to existing data.
        transfer.Transfer(AsUInt32(subMesh.firstByte), "firstByte");
        transfer.Transfer(AsUInt32(subMesh.indexCount), "indexCount");
        transfer.Transfer(AsUInt32(subMesh.isTriStrip), "isTriStrip");
        transfer.Transfer(AsUInt32(subMesh.triangleCount), "triangleCount");
    }
};

template <> struct TransferTraits<BoneInfluence> : PlainRecordTraits {
    static constexpr const char* kWeightNames[] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
    static constexpr const char* kBoneNames[] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};

    static const char* GetTypeName() { return "BoneInfluence"; }
    template <class Visitor> static void Transfer(BoneInfluence& influence, Visitor& transfer)
    {
        // All the weights go before the bone indices, and each element is a field of its own.
        for (int i = 0; i < BoneInfluence::kBoneCount; ++i)
            transfer.Transfer(influence.weight[i], kWeightNames[i]);
        for (int i = 0; i < BoneInfluence::kBoneCount; ++i)
            transfer.Transfer(influence.boneIndex[i], kBoneNames[i]);
    }
};

namespace {

// The conversions from old versions are compiled for this visitor alone.
template <class Visitor> constexpr bool kIsTolerant = std::is_same_v<Visitor, SafeBinaryRead>;

// The bind poses are a separate argument because the compressed branch passes a throwaway geometry
// but the mesh's real bind poses.
template <class Visitor> void TransferArrays(Visitor& transfer, MeshGeometry& mesh, std::vector<Matrix4x4f>& bindPoses)
{
    transfer.Transfer(mesh.indexBuffer, "m_IndexBuffer");
    transfer.Align();
    // The buffer travels as single bytes, so its indices have to be turned here: the bytes 01 00
    // become 00 01. The width comes from `use16BitIndices`, which Mesh::Transfer handles before
    // the arrays.
    if (transfer.IsByteSwapped())
        SwapEndianArray(mesh.indexBuffer.data(), mesh.GetIndexSize(), mesh.GetIndexCount());
    transfer.Transfer(mesh.vertices, "m_Vertices");
    transfer.Transfer(mesh.skin, "m_Skin");
    transfer.Transfer(bindPoses, "m_BindPose");
    transfer.Transfer(mesh.uv, "m_UV");
    transfer.Transfer(mesh.uv1, "m_UV1");
    transfer.Transfer(mesh.tangents, "m_Tangents");
    transfer.Transfer(mesh.normals, "m_Normals");
}

template <class Visitor> void TransferPlain(Visitor& transfer, MeshGeometry& mesh)
{
    TransferArrays(transfer, mesh, mesh.bindPoses);
    if constexpr (kIsTolerant<Visitor>) {
        if (transfer.IsOldVersion(1) || transfer.IsOldVersion(2))
            ConvertLegacyTangentSpace(transfer, mesh);
    }
    // An empty packed mesh fills the field's place, so both branches move the same sequence of
    // fields.
    CompressedMesh unused;
    transfer.Transfer(unused, "m_CompressedMesh");
}

/// False when what was read cannot be unpacked.
template <class Visitor> bool TransferCompressed(Visitor& transfer, MeshGeometry& mesh)
{
    // Stands in for the plain arrays, which are empty when writing; the bind poses go through
    // unpacked.
    MeshGeometry unused;
    TransferArrays(transfer, unused, mesh.bindPoses);

    // A tolerant read packs too, so that what the file lacks keeps its value.
    CompressedMesh packed;
    if constexpr (Visitor::kIsWriting || kIsTolerant<Visitor>)
        packed = CompressedMesh::Compress(mesh);
    transfer.Transfer(packed, "m_CompressedMesh");
    // Only a read unpacks; otherwise `mesh` keeps its arrays and the result is true.
    return !Visitor::kIsReading || packed.Decompress(mesh);
}

} // namespace

VORNA_REGISTER_CLASS(Mesh);

template <class Visitor> void Mesh::Transfer(Visitor& transfer)
{
    transfer.SetVersion(4);
    Super::Transfer(transfer);
    transfer.Transfer(m_Geometry.use16BitIndices, "m_Use16BitIndices");
    transfer.Transfer(m_Geometry.subMeshes, "m_SubMeshes");
    // Must be settled before the branch below, which depends on it. Any other version is taken as
    // uncompressed.
    if (transfer.IsCurrentVersion())
        transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    else
        m_MeshCompression = MeshCompression::Off;
    transfer.Align();

    // Packing is lossy, and a copy in memory must hold what its source holds: only stored data is packed.
    bool couldDecompress = true;
    if (m_MeshCompression == MeshCompression::Off || transfer.HasOption(TransferOptions::MemoryCopy))
        TransferPlain(transfer, m_Geometry);
    else
        couldDecompress = TransferCompressed(transfer, m_Geometry);

    transfer.Transfer(m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_Geometry.colors, "m_Colors");
    transfer.Transfer(AsUInt32(m_CollisionTriangles), "m_CollisionTriangles");
    transfer.Transfer(m_CollisionVertexCount, "m_CollisionVertexCount");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");

    // Comes before CheckLoadedData, so that the converted data is checked too.
    if constexpr (kIsTolerant<Visitor>) {
        if (transfer.IsOldVersion(1))
            ConvertLegacyLODData(transfer, *this);
    }
    if constexpr (Visitor::kIsReading)
        CheckLoadedData(couldDecompress);
}

// Runs at the end of each read. The parts of the collision test depend on their order: a negative
// vertex count has to be caught before it serves as the limit for the indices, where -1 would
// become a huge unsigned number and let them all pass. For the same reason the first comparison
// uses cmp_less, which handles mixed signs by value.
void Mesh::CheckLoadedData(bool couldDecompress)
{
    if (const auto fault = couldDecompress ? m_Geometry.FindFault() : "its compressed data is damaged") {
        LogError("Mesh '" + GetName() + "' is corrupted and is left empty: " + std::string(*fault) + ".");
        // A default geometry has one empty sub-mesh and no vertices. Any collision data that was
        // read then fails the test below, and UpdateCollisionData clears it.
        m_Geometry = {};
    }

    // No fault: editing can leave the collision data behind the vertices, and such a mesh may be copied.
    if (std::cmp_less(m_Geometry.vertices.size(), m_CollisionVertexCount) || m_CollisionVertexCount < 0 ||
        !AreIndicesBelow(GetCollisionTriangles(), m_CollisionVertexCount))
        UpdateCollisionData();

    // A buffer from before the read may point at arrays that are gone.
    m_VertexUploadPending = m_IndexUploadPending = true;
}

} // namespace Vorna
