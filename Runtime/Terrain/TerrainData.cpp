/*
 * Holds the parts of a terrain together as one asset, sees them through loading and tells the game
 * objects that use it what changed. After a threaded read, `OnAfterThreadedLoad` does the heavy
 * work on the loader thread and `OnAfterLoad` finishes on the main thread; otherwise `OnAfterLoad`
 * does the base map itself. Users are kept as instance ids and looked up for each message, so one
 * that has been destroyed is simply passed over.
 */
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Transfer.h"

namespace Vorna {

VORNA_REGISTER_CLASS(TerrainData);

TerrainData::TerrainData(ObjectCreation creation)
    : Super(creation), m_SplatDatabase(this), m_DetailDatabase(*this), m_Heightmap(*this), m_TreeDatabase(*this)
{
}

TerrainData::~TerrainData()
{
    // Colliders and terrains let go of the data while all of it is still there.
    UpdateUsers(TerrainChangedFlags::WillBeDestroyed);
}

template <class Visitor> void TerrainData::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", MetaFlags::Hidden);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", MetaFlags::Hidden);
    transfer.Transfer(m_Heightmap, "m_Heightmap", MetaFlags::Hidden);
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    // Checked as soon as they are read, because the loader thread may go on to work with these
    // values before `OnAfterLoad` runs.
    if constexpr (Visitor::kIsReading) {
        m_Heightmap.CheckLoadedData();
        m_DetailDatabase.CheckLoadedData();
    }
}

void TerrainData::OnAfterThreadedLoad()
{
    // Both stay unregistered until `OnAfterLoad` hands them to the device on the main thread.
    m_SplatDatabase.RecalculateBaseMap(false);
    m_DetailDatabase.SetDetailPrototypesDirty();
    m_DetailDatabase.CreateAtlasFromPreloadData();
}

void TerrainData::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    const bool threaded = HasAny(mode, LoadMode::Threaded);
    m_SplatDatabase.AwakeFromLoad(mode);
    m_DetailDatabase.SetDetailPrototypesDirty();
    // An atlas packed on the loader thread waits for its registration.
    if (threaded)
        m_DetailDatabase.UpdateDetailPrototypesIfDirty();
    UpdateUsers(TerrainChangedFlags::AfterLoad);
    m_Heightmap.InitializePhysics();
    // After a threaded load the base map's pixels are ready and only need uploading. Otherwise
    // `AwakeFromLoad` has marked it dirty, and it is computed here.
    if (threaded)
        m_SplatDatabase.UploadBaseMap();
    else
        m_SplatDatabase.RecalculateBaseMapIfDirty();
    m_TreeDatabase.RefreshTreeInstances();
    m_TreeDatabase.RefreshTreePrototypes();
}

void TerrainData::Init(int32_t alphamapResolution, int32_t detailResolution, int32_t baseMapResolution)
{
    m_DetailDatabase.Init(detailResolution);
    m_SplatDatabase.Init(alphamapResolution, baseMapResolution);
}

Texture2D* TerrainData::GetLightmap() const
{
    return m_Lightmap;
}

void TerrainData::SetLightmap(Texture2D* lightmap)
{
    const PPtr<Texture2D> reference(lightmap);
    // Setting the same lightmap again returns early, so the asset is not marked as changed.
    if (reference == m_Lightmap)
        return;
    m_Lightmap = reference;
    SetDirty();
}

void TerrainData::AddUser(GameObject* user)
{
    if (user)
        m_Users.insert(user->GetInstanceID());
}

void TerrainData::RemoveUser(GameObject* user)
{
    if (user)
        m_Users.erase(user->GetInstanceID());
}

void TerrainData::UpdateUsers(TerrainChangedFlags flags)
{
    UpdateUsers(static_cast<int32_t>(flags));
}

void TerrainData::UpdateUsers(int32_t flags)
{
    // A user may join, leave or destroy others, or this data, while it answers: walk a copy, and stop once the data
    // is gone.
    const int32_t self = GetInstanceID();
    // The loop relies on locals alone: once a message has destroyed this object, its members,
    // `m_Users` among them, can no longer be read.
    const std::vector<int32_t> users(m_Users.begin(), m_Users.end());
    for (const int32_t id : users) {
        if (id == 0)
            continue;
        if (GameObject* user = dynamic_pptr_cast<GameObject*>(InstanceIDToObject(id))) {
            user->SendMessageAny(MessageID::OnTerrainChanged, MessageData(flags));
            if (FindObject(self) != this)
                return;
        }
    }
}

// Puts every tree back on the ground after the heights have changed. The stored y is a fraction of
// the terrain's height, so ground at 30 on a terrain 600 high gives 0.05; a terrain of zero height
// gives 0 instead of a division by zero.
void TerrainData::RecalculateTreePositions()
{
    const Vector3f size = m_Heightmap.GetSize();
    for (TreeInstance& tree : m_DetailDatabase.EditTreeInstances()) {
        const float height = m_Heightmap.GetInterpolatedHeight(tree.position.x, tree.position.z);
        tree.position.y = size.y != 0 ? height / size.y : 0;
    }
}

} // namespace Vorna
