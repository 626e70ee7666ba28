#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Collider.h"

#include <span>
#include <vector>

namespace Vorna {

class Heightmap;
class TerrainData;

/// Collides with a terrain: one height-field shape on the field that its `TerrainData`'s heightmap keeps, and, in
/// play, one static capsule for each tree whose prefab carries a `CapsuleCollider`. The shape sits at the transform's
/// position and never turns or scales with it.
///
/// While it has a shape the collider is listed with the heightmap, which has it remake the shape after every change,
/// and its game object is a user of the data, so that it lets go of the shape before the data goes. Without data, or
/// when no height field can be made, it has no shape and says nothing. Main thread only.
class TerrainCollider final : public Collider {
    VORNA_CLASS(TerrainCollider, Collider)

public:
    ~TerrainCollider() override;

    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);

    /// Null without data.
    TerrainData* GetTerrainData() const;
    /// Remakes the shape for new data when the game object is active.
    void SetTerrainData(PPtr<TerrainData> terrainData);
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }

    void Create() override;
    /// Releases the height-field shape and the tree capsules, and leaves the heightmap's list.
    void Cleanup() override;

    /// The capsules of the trees, each on a static actor of its own; their user data is this collider.
    std::span<PhysicsShape* const> GetTreeShapes() const { return m_TreeShapes; }
    /// The reciprocal of the terrain's size, from the last shape made; (1, 1, 1) before.
    const Vector3f& GetInverseSize() const { return m_InverseSize; }

private:
    void ScaleChanged() override {}
    PhysicsPose GetWorldShapePose(const Transform& transform) const override;
    void TerrainChanged(int32_t flags);
    void CreateTreeColliders(const TerrainData& data);

    PPtr<TerrainData> m_TerrainData;
    bool m_CreateTreeColliders = true;
    /// The heightmap whose list holds this collider, while it does.
    Heightmap* m_ListedIn = nullptr;
    std::vector<PhysicsShape*> m_TreeShapes;
    Vector3f m_InverseSize = Vector3f::kOne;
};

} // namespace Vorna
