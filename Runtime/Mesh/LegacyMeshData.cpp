/*
 * Reads two outdated stored layouts through small mirror structs and moves their contents into the
 * current geometry. The structs nest as the stored data does, each reading its own fields, and the
 * two converters at the end flatten the result. Tangent records are split into two channels, while
 * sub-meshes go through the mesh's own setters.
 */
#include "Runtime/Mesh/LegacyMeshData.h"

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Transfer.h"

namespace Vorna {
namespace {

struct LegacyTangent {
    static constexpr const char* kTypeName = "Tangent";
    Vector3f normal;
    Vector3f tangent;
    // Becomes the w of the tangent.
    float handedness = 0;

    void Transfer(SafeBinaryRead& reader)
    {
        reader.Transfer(normal, "normal");
        reader.Transfer(tangent, "tangent");
        reader.Transfer(handedness, "handedness");
    }
};

struct LegacyFace {
    static constexpr const char* kTypeName = "Face";
    uint16_t v1 = 0, v2 = 0, v3 = 0;

    void Transfer(SafeBinaryRead& reader)
    {
        reader.Transfer(v1, "v1");
        reader.Transfer(v2, "v2");
        reader.Transfer(v3, "v3");
    }
};

struct LegacySubMesh {
    static constexpr const char* kTypeName = "MeshData";
    std::vector<LegacyFace> faces;
    std::vector<uint16_t> strips;

    void Transfer(SafeBinaryRead& reader)
    {
        reader.Transfer(faces, "faces");
        reader.Transfer(strips, "strips");
    }
};

struct LegacyLevelOfDetail {
    static constexpr const char* kTypeName = "LOD";
    std::vector<LegacySubMesh> subMeshes;

    // The strings name stored fields, so they must stay even where the member is called something
    // else.
    void Transfer(SafeBinaryRead& reader) { reader.Transfer(subMeshes, "m_MeshData"); }
};

void AppendSubMesh(Mesh& mesh, const LegacySubMesh& stored)
{
    const uint32_t subMesh = mesh.GetSubMeshCount();
    mesh.SetSubMeshCount(subMesh + 1);
    // Faces win when both forms are present. A sub-mesh with neither becomes an empty strip.
    if (stored.faces.empty()) {
        mesh.SetIndices(stored.strips, subMesh, IndexFlags::Strip);
        return;
    }

    // Faces (0, 1, 2) and (2, 1, 3) become the list 0, 1, 2, 2, 1, 3.
    std::vector<uint16_t> list;
    for (const LegacyFace& face : stored.faces)
        list.insert(list.end(), {face.v1, face.v2, face.v3});
    mesh.SetIndices(list, subMesh, IndexFlags::None);
}

} // namespace

void ConvertLegacyTangentSpace(SafeBinaryRead& reader, MeshGeometry& mesh)
{
    std::vector<LegacyTangent> stored;
    reader.Transfer(stored, "m_TangentSpace");

    // Both channels take the length of the stored array, and are emptied when it is empty.
    ResizeExact(mesh.normals, stored.size());
    ResizeExact(mesh.tangents, stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        mesh.normals[i] = stored[i].normal;
        mesh.tangents[i] = {stored[i].tangent, stored[i].handedness};
    }
}

void ConvertLegacyLODData(SafeBinaryRead& reader, Mesh& mesh)
{
    std::vector<LegacyLevelOfDetail> levels;
    reader.Transfer(levels, "m_LODData");

    MeshGeometry& geometry = mesh.EditGeometry();
    // Set before any indices go in, since the stored ones are 16 bits wide and the buffer's layout
    // follows this flag. Clearing the sub-meshes makes `AppendSubMesh` number them from 0.
    geometry.use16BitIndices = 1;
    geometry.indexBuffer.clear();
    geometry.subMeshes.clear();
    // Without levels the mesh is left with no sub-meshes at all.
    if (levels.empty())
        return;
    for (const LegacySubMesh& stored : levels.front().subMeshes)
        AppendSubMesh(mesh, stored);
}

} // namespace Vorna
