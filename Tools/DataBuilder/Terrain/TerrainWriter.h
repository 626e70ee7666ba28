#pragma once

#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Tools/DataBuilder/DataFile.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Vorna {

class GameObject;
class Material;
class Mesh;
class PhysicMaterial;
class Texture2D;

/// What `AddTerrainData` makes a terrain of. Positions u and v run 0..1 across the terrain along x and z. Textures,
/// prefabs and materials are objects in memory that are also added to some file of the game, so that the terrain's
/// references to them hold.
struct TerrainDescription {
    std::string name = "Terrain";
    /// Rounded as the heightmap rounds it: 33, 65, 129, ...
    int32_t heightmapResolution = 33;
    Vector3f size{100, 30, 100};
    /// Height 0..1 of the full height `size.y`; flat without.
    std::function<float(float u, float v)> height;
    PhysicMaterial* physicMaterial = nullptr;
    Texture2D* lightmap = nullptr;

    int32_t alphamapResolution = 64;
    int32_t baseMapResolution = 64;
    std::vector<SplatPrototype> splats;
    /// Fills one weight per splat; without it the first splat covers everything.
    std::function<void(float u, float v, std::span<float> weights)> splatWeights;

    /// Detail cells per side; 0 leaves the terrain without a detail map.
    int32_t detailResolution = 0;
    std::vector<DetailPrototype> detailPrototypes;
    /// The count (0..255) of a detail layer in the cell at (u, v).
    std::function<int32_t(int32_t layer, float u, float v)> detailCount;

    std::vector<TreePrototype> treePrototypes;
    /// Set on the ground wherever their y says.
    std::vector<TreeInstance> trees;
};

/// A prefab that a `TreePrototype` may name: the mesh, drawn with one material per sub-mesh, and an upright capsule
/// around the trunk. The mesh and materials are objects in memory that are also added to some file of the game.
struct TreePrefabDescription {
    std::string name = "Tree";
    Mesh* mesh = nullptr;
    std::vector<Material*> materials;
    float trunkRadius = 0.25f;
    float trunkHeight = 2;
};

/// The prefab in memory, for `DataFile::AddHierarchy`; it goes when the caller destroys it.
GameObject& MakeTreePrefab(const TreePrefabDescription& description);

/// Stores a terrain data asset, made through the terrain's own setters so that patch errors and bounds, the alphamap
/// textures and the plant atlas's texture list are those the player expects, together with its alphamap textures.
StoredObject& AddTerrainData(DataFile& file, const TerrainDescription& description);

} // namespace Vorna
