#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Mesh/BoneInfluence.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Vorna {

enum class Topology : uint32_t { List = 0, Strip = 2 };

/// The run of a mesh's indices that is drawn with one material.
struct SubMesh {
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t isTriStrip = 0;    ///< Anything but 0 says so.
    uint32_t triangleCount = 0; ///< Without the degenerate triangles of a strip.

    bool operator==(const SubMesh&) const = default;
};

/// The arrays of a mesh, as a plain value. It is sound when every channel is empty or has an element for each vertex,
/// every index names a vertex, and the sub-meshes lie in the index buffer in their order; there may be gaps between
/// them.
struct MeshGeometry {
    /// What scripts and combining may build. Only a stored mesh can be larger.
    static constexpr size_t kMaxVertexCount = 0xffff;
    static constexpr ColorRGBA32 kDefaultColor{255, 255, 255, 255};

    int32_t use16BitIndices = 1;
    std::vector<uint8_t> indexBuffer; ///< In the machine's byte order.
    std::vector<SubMesh> subMeshes{SubMesh{}};
    std::vector<Matrix4x4f> bindPoses; ///< The inverse bind matrix of each bone.

    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents; ///< w is the sign of the bitangent.
    std::vector<Vector2f> uv;
    std::vector<Vector2f> uv1;
    std::vector<ColorRGBA32> colors;
    std::vector<BoneInfluence> skin;

    size_t GetIndexSize() const { return use16BitIndices == 1 ? sizeof(uint16_t) : sizeof(uint32_t); }
    size_t GetIndexCount() const { return indexBuffer.size() / GetIndexSize(); }
    size_t GetEndByte(const SubMesh& subMesh) const { return subMesh.firstByte + subMesh.indexCount * GetIndexSize(); }

    /// Calls the function with the sub-mesh's indices, as a span of `uint16_t` or of `uint32_t`.
    auto VisitIndices(const SubMesh& subMesh, auto function) const
    {
        const uint8_t* first = indexBuffer.data() + subMesh.firstByte;
        if (GetIndexSize() == sizeof(uint16_t))
            return function(std::span(reinterpret_cast<const uint16_t*>(first), subMesh.indexCount));
        return function(std::span(reinterpret_cast<const uint32_t*>(first), subMesh.indexCount));
    }
    auto VisitAllIndices(auto function) const
    {
        return VisitIndices({.indexCount = static_cast<uint32_t>(GetIndexCount())}, function);
    }

    /// Overwrites indices that the buffer has already, at the buffer's own width. `Index` has 16 or 32 bits.
    template <class Index> void WriteIndices(size_t firstByte, std::span<const Index> indices);

    /// Three indices for each triangle, whatever the sub-mesh's topology.
    void AppendTriangles(const SubMesh& subMesh, std::vector<uint32_t>& triangles) const;
    uint32_t CountTriangles(const SubMesh& subMesh) const;

    /// Says what is wrong, unless the geometry is sound.
    std::optional<std::string_view> FindFault() const;

    bool operator==(const MeshGeometry&) const = default;
};

template <class Index> bool AreIndicesBelow(std::span<const Index> indices, size_t limit)
{
    for (const Index index : indices) {
        if (index >= limit)
            return false;
    }
    return true;
}

} // namespace Vorna
