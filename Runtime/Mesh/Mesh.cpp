/*
 * Keeps a mesh's derived state and its dependants in step with its geometry. Edits pass through a
 * few gates: one drops the reduced skins, another marks device uploads as pending and tells the
 * users. The reduced skins are rebuilt on demand, and an empty cache is the sign that this is due.
 * Weak pointers and users are linked into lists that the mesh walks when it changes or dies.
 */
#include "Runtime/Mesh/Mesh.h"

#include "Platform/PhysicsKit/KitMesh.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

template <class... T> size_t GetReservedBytes(const std::vector<T>&... arrays)
{
    return ((arrays.capacity() * sizeof(T)) + ...);
}

TwoBoneInfluence KeepTwoBones(const BoneInfluence& influence)
{
    const auto& [weight, bone] = influence;
    const float sum = weight[0] + weight[1];
    // Weights are rescaled to add up to 1: 0.5 and 0.3 become 0.625 and 0.375. Two zero weights
    // would divide by zero, so the first bone takes everything.
    if (sum == 0)
        return {{1, 0}, {bone[0], bone[1]}};
    const float scale = 1 / sum;
    return {{weight[0] * scale, weight[1] * scale}, {bone[0], bone[1]}};
}

OneBoneInfluence KeepOneBone(const BoneInfluence& influence)
{
    return {{influence.boneIndex[0]}};
}

template <class T>
std::span<const T> FillCache(std::vector<T>& cache, std::span<const BoneInfluence> skin,
                             T (*reduce)(const BoneInfluence&))
{
    // A filled cache is returned as it is, so whatever changes the skin must clear it first.
    if (cache.empty()) {
        cache.resize(skin.size());
        std::ranges::transform(skin, cache.begin(), reduce);
    }
    return cache;
}

} // namespace

void WeakMeshPointer::Reset(Mesh* mesh)
{
    m_Mesh = mesh;
    if (mesh)
        mesh->m_WeakPointers.push_front(m_Node);
    else
        m_Node.remove_from_list();
}

Mesh::Mesh(ObjectCreation creation) : Super(creation) {}

Mesh::~Mesh()
{
    // Users hear of it while weak pointers still lead to the mesh. Each `Reset` then unlinks the
    // front node, which is what ends the loop.
    SendToUsers(MessageID::OnDidModifyMeshDelete);
    while (!m_WeakPointers.empty())
        m_WeakPointers.front().Reset();
}

Mesh* Mesh::GetInstantiatedCopy(Mesh* mesh, const Object* owner)
{
    // Without an owner the ID is 0, which also matches a mesh that is nobody's private copy, so
    // that mesh is returned itself.
    const int32_t ownerID = owner ? owner->GetInstanceID() : 0;
    if (mesh && mesh->m_InstanceOwnerID == ownerID)
        return mesh;
    if (!IsWorldPlaying()) {
        LogError("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please "
                 "use MeshFilter.sharedMesh instead.",
                 owner);
    }

    Mesh* copy = CreateObject<Mesh>();
    if (mesh) {
        CopySerializedState(*mesh, *copy);
        copy->SetName(mesh->GetName() + " Instance");
    } else if (owner) {
        copy->SetName(owner->GetName());
    }
    copy->m_InstanceOwnerID = ownerID;
    return copy;
}

void Mesh::OnAfterLoad(LoadMode mode)
{
    ClearSkinCaches();
    if (HasAny(mode, LoadMode::Threaded))
        CreatePendingCollisionMeshes();
    // A state copied in is a change of geometry; one read from a file is the mesh's first.
    if (!HasAny(mode, LoadMode::FromDisk))
        CollisionGeometryChanged();
}

int Mesh::GetMemorySize() const
{
    const MeshGeometry& mesh = m_Geometry;
    // Counts capacity rather than size, because cleared arrays keep their memory.
    return static_cast<int>(GetReservedBytes(mesh.indexBuffer, mesh.subMeshes, mesh.bindPoses, mesh.vertices,
                                             mesh.normals, mesh.tangents, mesh.uv, mesh.uv1, mesh.colors, mesh.skin) +
                            GetReservedBytes(m_SkinTwoBoneCache, m_SkinOneBoneCache, m_CollisionTriangles) +
                            (m_DeviceBuffer ? m_DeviceBuffer->GetRuntimeMemorySize() : 0));
}

void Mesh::SetMeshCompression(MeshCompression compression)
{
    m_MeshCompression = compression;
    SetDirty();
}

MeshGeometry& Mesh::EditGeometry()
{
    // The caches are dropped before the caller writes. A cache built while the reference is still
    // being written through would go stale, so fetch the reference again after such a build.
    ClearSkinCaches();
    return m_Geometry;
}

void Mesh::SetChannelsDirty(bool vertexDataChanged, bool indexDataChanged)
{
    // Flags add up until the upload, so an index-only change cannot cancel a pending vertex
    // upload.
    m_VertexUploadPending |= vertexDataChanged;
    m_IndexUploadPending |= indexDataChanged;
    SetDirty();
    SendToUsers(MessageID::OnDidModifyMesh);
}

void Mesh::Clear()
{
    // Assigning from a constant keeps the arrays' memory for a script that rebuilds its mesh every frame.
    static const MeshGeometry kEmpty;
    // Moved out first, as the assignment below would empty them.
    std::vector<Matrix4x4f> bindPoses = std::move(m_Geometry.bindPoses);
    EditGeometry() = kEmpty;
    m_Geometry.bindPoses = std::move(bindPoses);
    UpdateCollisionData();
    SetChannelsDirty(true, true);
}

void Mesh::SendToUsers(MessageID message)
{
    // Steps on before sending, because a user that unlinks itself would invalidate the current
    // position.
    for (auto next = m_MeshUsers.begin(); next != m_MeshUsers.end();)
        SendMessageToObject(*next++, message);
}

SkinData Mesh::BuildSkinCaches(int32_t bonesPerVertex)
{
    switch (bonesPerVertex) {
    case 4: return GetBoneWeights();
    case 2: return FillCache(m_SkinTwoBoneCache, m_Geometry.skin, KeepTwoBones);
    default: return FillCache(m_SkinOneBoneCache, m_Geometry.skin, KeepOneBone);
    }
}

void Mesh::ClearSkinCaches()
{
    m_SkinTwoBoneCache.clear();
    m_SkinOneBoneCache.clear();
}

} // namespace Vorna
