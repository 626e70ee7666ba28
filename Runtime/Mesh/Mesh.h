#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Mesh/MeshGeometry.h"
#include "Runtime/Utilities/List.h"

#include <memory>

namespace Vorna {

class Mesh;
class PhysicsConvexMesh;
class PhysicsMemoryStream;
class PhysicsTriangleMesh;
class VBO;
struct VertexBufferData;

/// How a mesh is written. All the levels above `Off` pack it alike, and lossily.
enum class MeshCompression : uint8_t { Off = 0, Low = 1, Medium = 2, High = 3 };

enum class IndexFlags : uint32_t {
    None = 0,
    Strip = 2,
    UpdateCollisionData = 4,
    OnlyMakeRoom = 8, ///< The indices are counted, but neither checked nor copied: the caller writes them in place.
};
template <> inline constexpr bool kIsFlagEnum<IndexFlags> = true;

/// A pointer that turns null when its mesh is destroyed, for holders that are no objects and so get no messages.
class WeakMeshPointer {
public:
    explicit WeakMeshPointer(Mesh* mesh = nullptr) { Reset(mesh); }

    void Reset(Mesh* mesh = nullptr);
    Mesh* Get() const { return m_Mesh; }

private:
    Mesh* m_Mesh = nullptr;
    ListNode<WeakMeshPointer> m_Node{this};
};

/// The geometry asset. Its geometry is always sound: a setter that refuses its input logs why, changes nothing and
/// gives false, and stored data that is not sound is logged and loads as an empty mesh. Changes reach the device at the
/// next draw, and the mesh's users at once, as `OnDidModifyMesh`.
class Mesh : public NamedObject {
    VORNA_CLASS(Mesh, NamedObject)

public:
    explicit Mesh(ObjectCreation creation);

    /// The owner's private copy of a shared mesh; `mesh` itself when it is that already. A null mesh gives an empty
    /// one, named after the owner.
    static Mesh* GetInstantiatedCopy(Mesh* mesh, const Object* owner);

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    /// Cooks the collision meshes that the usage flags ask for, so that activation only creates them.
    void OnAfterThreadedLoad() override;
    bool IgnoreReferencesWhenMarking() const override { return true; }
    int GetMemorySize() const override;

    void SetMeshCompression(MeshCompression compression);

    const MeshGeometry& GetGeometry() const { return m_Geometry; }
    /// For changes in place, which must leave the geometry sound. Follow them with `SetChannelsDirty`.
    MeshGeometry& EditGeometry();
    void SetChannelsDirty(bool vertexDataChanged, bool indexDataChanged);
    /// Leaves one empty sub-mesh. The bind poses and the bounds stay.
    void Clear();

    // The channels. One that the mesh lacks is empty, and setting an empty one removes it.
    int32_t GetVertexCount() const { return static_cast<int32_t>(m_Geometry.vertices.size()); }
    std::span<const Vector3f> GetVertices() const { return m_Geometry.vertices; }
    std::span<const Vector3f> GetNormals() const { return m_Geometry.normals; }
    std::span<const Vector4f> GetTangents() const { return m_Geometry.tangents; }
    std::span<const Vector2f> GetUV() const { return m_Geometry.uv; }
    std::span<const Vector2f> GetUV1() const { return m_Geometry.uv1; }
    std::span<const ColorRGBA32> GetColors() const { return m_Geometry.colors; }
    std::span<const BoneInfluence> GetBoneWeights() const { return m_Geometry.skin; }
    std::span<const Matrix4x4f> GetBindposes() const { return m_Geometry.bindPoses; }

    /// A new count resizes the other channels. The bounds are computed only when the mesh had no vertices before.
    bool SetVertices(std::span<const Vector3f> vertices);
    bool SetNormals(std::span<const Vector3f> normals);
    bool SetTangents(std::span<const Vector4f> tangents);
    bool SetUV(std::span<const Vector2f> uv);
    bool SetUV1(std::span<const Vector2f> uv);
    bool SetColors(std::span<const ColorRGBA32> colors);
    bool SetColors(std::span<const ColorRGBA> colors);
    bool SetBoneWeights(std::span<const BoneInfluence> weights);
    void SetBindposes(std::span<const Matrix4x4f> poses);
    void RecalculateNormals();

    /// The skin with 4, 2 or else 1 bone to a vertex. Any thread may read it until the mesh next changes.
    SkinData BuildSkinCaches(int32_t bonesPerVertex);

    const AABB& GetBounds() const { return m_LocalAABB; }
    /// Sends `OnDidModifyMeshBounds`.
    void SetBounds(const AABB& bounds);
    void RecalculateBounds();

    int32_t GetSubMeshCount() const { return static_cast<int32_t>(m_Geometry.subMeshes.size()); }
    std::span<const SubMesh> GetSubMeshes() const { return m_Geometry.subMeshes; }
    void SetSubMeshCount(uint32_t count);

    bool SetIndices(std::span<const uint16_t> indices, uint32_t subMesh, IndexFlags flags);
    bool SetIndices(std::span<const uint32_t> indices, uint32_t subMesh, IndexFlags flags);
    /// These two also update the collision data.
    bool SetTriangles(std::span<const uint32_t> indices, uint32_t subMesh = 0, Topology topology = Topology::List);
    bool SetTriangles16(std::span<const uint16_t> indices, uint32_t subMesh = 0, Topology topology = Topology::List);
    /// Leaves one sub-mesh, with this list.
    bool ReplaceAllTriangles(std::span<const uint32_t> indices);

    /// Three indices for each triangle, of all sub-meshes or of one.
    std::vector<uint32_t> GetTriangles() const;
    std::vector<uint32_t> GetTrianglesForSubMesh(uint32_t subMesh) const;
    /// Logged and empty for a list.
    std::vector<uint32_t> GetTriangleStrip(uint32_t subMesh) const;
    /// Counts as `GetTriangles` does.
    std::optional<std::array<uint32_t, 3>> ExtractTriangle(uint32_t number) const;
    /// Recomputes the bounds, and turns the lists that allow it into strips.
    void Optimize();

    /// What collision meshes are made of: a triangle list, and the number of leading vertices that it uses.
    std::span<const uint32_t> GetCollisionTriangles() const { return m_CollisionTriangles; }
    int32_t GetCollisionVertexCount() const { return m_CollisionVertexCount; }
    void UpdateCollisionData();

    // The collision meshes that every unscaled collider shares, made on first use; null when there is nothing to
    // cook or cooking fails, and tried again at the next call. The mesh owns them. Main thread.
    PhysicsTriangleMesh* GetSharedTriangleMesh();
    PhysicsConvexMesh* GetSharedConvexMesh();
    /// The geometry changed after a shared collision mesh was made: colliders that attach from now on cook their own.
    /// It stays set for the life of the mesh.
    bool AreCollisionMeshesStale() const { return m_CollisionMeshesStale; }
    /// For a change made from outside, such as a scaled copy written into the mesh.
    void CollisionGeometryChanged();
    /// Cooks the collision meshes that the usage flags ask for into streams, which activation turns into meshes. Safe
    /// on the loader thread while no other thread can see the mesh.
    void BakeCollisionData();
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }

    /// The mesh's own buffer, brought up to date and holding those of the wanted channels that are not `missing`. Null,
    /// and `missing` is left alone, for a mesh without indices.
    VBO* GetSharedVBO(ChannelMask wanted, ChannelMask& missing);
    /// Fills a buffer of the caller's. False, with nothing done, for a mesh without indices.
    bool UploadToVBO(ChannelMask wanted, ChannelMask& missing, VBO& target);
    /// Points into the mesh, until that next changes. The first texture coordinates stand in for missing second ones,
    /// and a mesh without colours becomes white for good when they are wanted.
    VertexBufferData FillVertexBufferData(ChannelMask wanted, ChannelMask& missing);

    /// The node's owner gets the `OnDidModifyMesh` family of messages for as long as the node stays linked.
    void AddUser(ListNode<Object>& node) { m_MeshUsers.push_front(node); }
    /// The newest user first. A user may unlink itself meanwhile.
    void SendToUsers(MessageID message);

protected:
    ~Mesh() override;

private:
    friend class WeakMeshPointer;

    template <class T> bool SetChannel(std::vector<T>& channel, std::span<const T> values, const char* name);
    template <class Index> bool SetIndicesFrom(std::span<const Index> indices, uint32_t subMesh, IndexFlags flags);
    const SubMesh* FindSubMeshToRead(uint32_t subMesh) const;
    void ClearSkinCaches();
    void UploadChanges(ChannelMask channels);
    void CheckLoadedData(bool couldDecompress);
    void CreatePendingCollisionMeshes();

    MeshGeometry m_Geometry;
    AABB m_LocalAABB;
    MeshCompression m_MeshCompression = MeshCompression::Off;
    int32_t m_MeshUsageFlags = 0; ///< 2 asks physics for a convex collision mesh at load, 4 for one of triangles.
    std::vector<uint32_t> m_CollisionTriangles;
    int32_t m_CollisionVertexCount = 0;
    std::shared_ptr<PhysicsConvexMesh> m_ConvexCollisionMesh;
    std::shared_ptr<PhysicsTriangleMesh> m_TriangleCollisionMesh;
    /// Cooked on the loader thread, waiting for activation.
    std::unique_ptr<PhysicsMemoryStream> m_PendingConvexStream;
    std::unique_ptr<PhysicsMemoryStream> m_PendingTriangleStream;
    bool m_CollisionMeshesStale = false;
    int32_t m_InstanceOwnerID = 0; ///< Of the object whose private copy this is.

    std::vector<TwoBoneInfluence> m_SkinTwoBoneCache;
    std::vector<OneBoneInfluence> m_SkinOneBoneCache;

    List<Object> m_MeshUsers;
    List<WeakMeshPointer> m_WeakPointers;

    std::unique_ptr<VBO> m_DeviceBuffer;                ///< Made at the first draw.
    ChannelMask m_UploadedChannels = ChannelMask::None; ///< Only grows.
    ChannelMask m_UploadMissingChannels = ChannelMask::None;
    bool m_VertexUploadPending = true;
    bool m_IndexUploadPending = true;
};

} // namespace Vorna
