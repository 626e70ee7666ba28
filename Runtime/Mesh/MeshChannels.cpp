/*
 * Replaces or recomputes a mesh's vertex channels while keeping each one either empty or as long
 * as the vertex array. Input is checked before anything is changed, so a refused call leaves the
 * mesh as it was. The per-vertex setters share one template, while the vertices have their own
 * path because a new count affects the other channels and must still cover the indices. Changes
 * end by marking the object dirty, and most also notify the mesh's users.
 */
#include "Runtime/Mesh/Mesh.h"

#include "Runtime/Mesh/VertexNormals.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

bool CheckChannelSize(size_t size, size_t vertexCount, const char* name)
{
    // Zero passes because an empty array removes the channel.
    if (size == 0 || size == vertexCount)
        return true;
    LogError(FormatString(
        "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name));
    return false;
}

bool CheckVertexCount(const MeshGeometry& mesh, size_t count)
{
    if (count > MeshGeometry::kMaxVertexCount) {
        LogError("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return false;
    }
    // The highest index must stay below the new count: a triangle that names vertex 5 needs at
    // least 6 vertices. To shrink further, change the triangles first.
    if (!mesh.VisitAllIndices([&](auto indices) { return AreIndicesBelow(indices, count); })) {
        LogError("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
                 "triangles array.");
        return false;
    }
    return true;
}

/// Grows with copies of the last element unless told otherwise.
template <class T> void ResizeIfPresent(std::vector<T>& channel, size_t count, std::optional<T> filler = {})
{
    // An absent channel stays absent, and this test also guards `back()`. Shrinking cuts off the
    // end, and a count of 0 removes the channel.
    if (!channel.empty())
        channel.resize(count, filler.value_or(channel.back()));
}

void ResizeChannels(MeshGeometry& mesh, size_t count)
{
    // New vertices get zero coordinates and the default colour. Skin, tangents and normals repeat
    // their last element, so that the new entries are as usable as that one.
    ResizeIfPresent<Vector2f>(mesh.uv, count, Vector2f());
    ResizeIfPresent<Vector2f>(mesh.uv1, count, Vector2f());
    ResizeIfPresent<ColorRGBA32>(mesh.colors, count, MeshGeometry::kDefaultColor);
    ResizeIfPresent(mesh.skin, count);
    ResizeIfPresent(mesh.tangents, count);
    ResizeIfPresent(mesh.normals, count);
}

} // namespace

bool Mesh::SetVertices(std::span<const Vector3f> vertices)
{
    // Taken before the assignment below, which would hide whether the mesh was empty.
    const bool hadVertices = !m_Geometry.vertices.empty();
    const bool countChanges = vertices.size() != m_Geometry.vertices.size();
    if (countChanges) {
        if (!CheckVertexCount(m_Geometry, vertices.size()))
            return false;
        // `EditGeometry` also drops the reduced skins, which would otherwise keep the old length.
        // With an unchanged count the skin is untouched and they stay.
        ResizeChannels(EditGeometry(), vertices.size());
    }

    m_Geometry.vertices.assign(vertices.begin(), vertices.end());
    CollisionGeometryChanged();
    if (countChanges && !hadVertices)
        RecalculateBounds();
    SetChannelsDirty(true, countChanges);
    return true;
}

template <class T> bool Mesh::SetChannel(std::vector<T>& channel, std::span<const T> values, const char* name)
{
    if (!CheckChannelSize(values.size(), m_Geometry.vertices.size(), name))
        return false;
    // Removing what is not there is no change, so nothing is marked and no message is sent.
    if (values.empty() && channel.empty())
        return true;

    constexpr bool kIsSkin = std::is_same_v<T, BoneInfluence>; // which the device never sees
    channel.assign(values.begin(), values.end());
    // The reduced skins derive from this channel. No upload is due for it, but users are still
    // told.
    if (kIsSkin)
        ClearSkinCaches();
    SetChannelsDirty(!kIsSkin, false);
    return true;
}

bool Mesh::SetNormals(std::span<const Vector3f> normals)
{
    return SetChannel(m_Geometry.normals, normals, "normals");
}

bool Mesh::SetTangents(std::span<const Vector4f> tangents)
{
    return SetChannel(m_Geometry.tangents, tangents, "tangents");
}

bool Mesh::SetUV(std::span<const Vector2f> uv)
{
    return SetChannel(m_Geometry.uv, uv, "uv");
}

bool Mesh::SetUV1(std::span<const Vector2f> uv)
{
    return SetChannel(m_Geometry.uv1, uv, "uv1");
}

bool Mesh::SetColors(std::span<const ColorRGBA32> colors)
{
    return SetChannel(m_Geometry.colors, colors, "colors");
}

bool Mesh::SetColors(std::span<const ColorRGBA> colors)
{
    // The converted colours live until the call returns, by which time `SetChannel` has copied
    // them.
    return SetColors(std::vector<ColorRGBA32>(colors.begin(), colors.end()));
}

bool Mesh::SetBoneWeights(std::span<const BoneInfluence> weights)
{
    return SetChannel(m_Geometry.skin, weights, "boneWeights");
}

void Mesh::SetBindposes(std::span<const Matrix4x4f> poses)
{
    // One pose belongs to a bone, not a vertex, so there is no size to check. Neither an upload
    // nor a message follows.
    m_Geometry.bindPoses.assign(poses.begin(), poses.end());
    SetDirty();
}

void Mesh::RecalculateNormals()
{
    // Sized first, so that the calculation has a slot for each vertex. This also creates the
    // channel on a mesh that had none.
    m_Geometry.normals.resize(m_Geometry.vertices.size());
    RecalculateNormalsFromTriangles(m_Geometry.vertices, GetTriangles(), m_Geometry.normals);
    SetChannelsDirty(true, false);
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    SetDirty();
    SendToUsers(MessageID::OnDidModifyMeshBounds);
}

void Mesh::RecalculateBounds()
{
    MinMaxAABB box;
    for (const Vector3f& vertex : m_Geometry.vertices)
        box.Encapsulate(vertex);
    // Without vertices the box has taken in no point, so a default one is used. Going through
    // `SetBounds` means that users are told here too.
    SetBounds(m_Geometry.vertices.empty() ? AABB() : AABB::FromMinMax(box));
}

} // namespace Vorna
