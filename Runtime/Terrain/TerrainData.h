#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cstdint>
#include <set>

namespace Vorna {

class GameObject;
class Texture2D;

/// The asset a terrain tile is made of: its heightmap, the splat database that paints it, the detail database with
/// the detail layers and the trees, and a lightmap. The terrain components and colliders that use it register as its
/// users (by their game objects) and hear every change in "OnTerrainChanged".
///
/// It may be read on the loader thread: `OnAfterThreadedLoad` prepares the base map and the plant atlas there,
/// unregistered; `OnAfterLoad` on the main thread hands them to the device and tells the users. Main thread otherwise.
class TerrainData final : public NamedObject {
    VORNA_CLASS(TerrainData, NamedObject)

public:
    explicit TerrainData(ObjectCreation creation);
    ~TerrainData() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void OnAfterThreadedLoad() override;

    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }
    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    const SplatDatabase& GetSplatDatabase() const { return m_SplatDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    const DetailDatabase& GetDetailDatabase() const { return m_DetailDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    const TreeDatabase& GetTreeDatabase() const { return m_TreeDatabase; }

    /// Drops the detail prototypes and takes the detail resolution; takes the alphamap and base-map resolutions
    /// clamped as their setters clamp them, and marks the base map dirty.
    void Init(int32_t alphamapResolution, int32_t detailResolution, int32_t baseMapResolution);

    /// Null without one.
    Texture2D* GetLightmap() const;
    /// Tells no user.
    void SetLightmap(Texture2D* lightmap);

    /// A game object that hears "OnTerrainChanged"; null and one already listed are ignored.
    void AddUser(GameObject* user);
    void RemoveUser(GameObject* user);
    const std::set<int32_t>& GetUsers() const { return m_Users; }
    /// Sends "OnTerrainChanged" with the flags to every user that can be found, in increasing id order. A user that
    /// destroys itself or others while it answers does not disturb the others.
    void UpdateUsers(TerrainChangedFlags flags);
    void UpdateUsers(int32_t flags);

    /// Sets each tree's height onto the ground under it.
    void RecalculateTreePositions();

private:
    SplatDatabase m_SplatDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    /// Not stored: the run-time view of the trees that the detail database stores.
    TreeDatabase m_TreeDatabase;
    PPtr<Texture2D> m_Lightmap;
    std::set<int32_t> m_Users;
};

} // namespace Vorna
