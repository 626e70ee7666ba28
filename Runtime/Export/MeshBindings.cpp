/*
 * Publishes Mesh to scripts: its vertex channels, triangles, sub-meshes and combining. Most
 * members bind directly to Mesh, which does its own checking. The helpers cover what has to happen
 * before that: refusing null arrays for certain channels, converting colors, limiting the sub-mesh
 * count, choosing the topology and turning script combine entries into native ones.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshCombiner.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

// The mesh itself checks lengths, indices and sub-mesh numbers; it logs what it refuses.

namespace Vorna {
namespace {

// The highest count that is still accepted: 65535 passes and 65536 is refused.
constexpr uint32_t kMaxSubMeshCount = 65535;

/// MeshCombineEntry, as it lies in a script's array.
struct CombineEntry {
    // A raw managed reference, not a native Mesh pointer. Combine has to convert it before use.
    MonoObject* mesh = nullptr;
    int32_t subMeshIndex = 0;
    // The three members are read straight from the script's array, so their order and sizes must
    // match the managed struct.
    Matrix4x4f transform;
};

// Used for vertices and tangents, where a null array raises. An empty array is not null and goes
// on to the setter as an empty span.
template <class T, auto kSet> void SetRequiredChannel(Mesh& self, std::optional<std::span<const T>> values)
{
    if (!values)
        RaiseNullException();
    (self.*kSet)(*values);
}

// Converts each stored ColorRGBA32 to a ColorRGBA in a new vector. The script thus gets a copy,
// and editing it does not alter the mesh until it is assigned back.
std::vector<ColorRGBA> GetColors(const Mesh& self)
{
    std::vector<ColorRGBA> colors;
    colors.reserve(self.GetColors().size());
    for (const ColorRGBA32 color : self.GetColors())
        colors.emplace_back(color);
    return colors;
}

void SetColors(Mesh& self, std::span<const ColorRGBA> colors)
{
    self.SetColors(colors);
}

void SetSubMeshCount(Mesh& self, uint32_t count)
{
    // The count is unsigned, so one test covers both ends: -1 converted to uint32_t is 4294967295
    // and is refused too. A refused count is logged and leaves the mesh unchanged.
    if (count <= kMaxSubMeshCount)
        self.SetSubMeshCount(count);
    else
        LogError(FormatString("Mesh.subMeshCount is out of bounds. A mesh may have from 0 to %u sub-meshes.",
                              kMaxSubMeshCount),
                 &self);
}

// One body for lists and strips. The topology is fixed at compile time, so each script method gets
// its own function with the same parameters.
template <Topology kTopology> void SetIndices(Mesh& self, std::span<const uint32_t> indices, uint32_t subMesh)
{
    self.SetTriangles(indices, subMesh, kTopology);
}

// Translates the entries into native items in the same order and writes the combined result into
// self.
void Combine(Mesh& self, std::span<const CombineEntry> entries, bool mergeSubMeshes, bool useMatrices)
{
    std::vector<MeshCombineItem> items;
    items.reserve(entries.size());
    for (const CombineEntry& entry : entries)
        items.push_back({Marshal<Mesh*>::FromScript(entry.mesh), entry.subMeshIndex, entry.transform});
    // The two bools go in under designated names, which keeps them from being swapped unnoticed.
    CombineMeshes(items, self, {.mergeIntoOne = mergeSubMeshes, .applyMatrices = useMatrices});
}

void BindMesh(ScriptApi& api)
{
    // These records describe struct layouts that cross in arrays, and CombineEntry is the element
    // type that Combine receives.
    api.Record<BoneInfluence>("BoneWeight")
        .Fields({{"weight0", &BoneInfluence::weight}, {"boneIndex0", &BoneInfluence::boneIndex}});
    api.Record<CombineEntry>("MeshCombineEntry")
        .Fields({
            {"mesh", &CombineEntry::mesh},
            {"subMeshIndex", &CombineEntry::subMeshIndex},
            {"transform", &CombineEntry::transform},
        });

    // The script's uv2 is the native UV1. Assigning triangles calls ReplaceAllTriangles, whereas
    // SetTriangles and SetTriangleStrip address one sub-mesh.
    api.Class("sealed class Mesh : Object")
        .Members({
            Constructor<[] { return CreateObject<Mesh>(); }>("Internal_Create()"),
            Method<&Mesh::Clear>("Clear()"),

            Property<&Mesh::GetVertexCount>("vertexCount"),
            Property<&Mesh::GetVertices, &SetRequiredChannel<Vector3f, &Mesh::SetVertices>>("vertices"),
            Property<&Mesh::GetNormals, &Mesh::SetNormals>("normals"),
            Property<&Mesh::GetTangents, &SetRequiredChannel<Vector4f, &Mesh::SetTangents>>("tangents"),
            Property<&Mesh::GetUV, &Mesh::SetUV>("uv"),
            Property<&Mesh::GetUV1, &Mesh::SetUV1>("uv2"),
            Property<&GetColors, &SetColors>("colors"),
            Property<&Mesh::GetBoneWeights, &Mesh::SetBoneWeights>("boneWeights"),
            Property<&Mesh::GetBindposes, &Mesh::SetBindposes>("bindposes"),
            Property<&Mesh::GetBounds, &Mesh::SetBounds>("bounds"),
            Method<&Mesh::RecalculateBounds>("RecalculateBounds()"),
            Method<&Mesh::RecalculateNormals>("RecalculateNormals()"),

            Property<&Mesh::GetSubMeshCount, &SetSubMeshCount>("subMeshCount"),
            Property<&Mesh::GetTriangles, &Mesh::ReplaceAllTriangles>("triangles"),
            Method<&Mesh::GetTrianglesForSubMesh>("GetTriangles(submesh)"),
            Method<&SetIndices<Topology::List>>("SetTriangles(triangles, submesh)"),
            Method<&Mesh::GetTriangleStrip>("GetTriangleStrip(submesh)"),
            Method<&SetIndices<Topology::Strip>>("SetTriangleStrip(triangles, submesh)"),
            Method<&Mesh::Optimize>("Optimize()"),
            Method<&Combine>("CombineMeshes(entries, mergeSubMeshes = true, useMatrices = true)"),
        });
}

const BindingGroup kGroup(BindMesh);

} // namespace
} // namespace Vorna
