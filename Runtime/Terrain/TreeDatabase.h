#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Terrain/DetailDatabase.h"

#include <cstdint>
#include <vector>

namespace Vorna {

class GameObject;
class Material;
class Mesh;
class TerrainData;

/// The run-time view of a terrain's trees: a copy of the stored instance list, and one render-ready record per stored
/// prototype with the prefab's mesh, private copies of its materials and their billboard twins, and the tree's size.
/// The stored lists stay in the detail database; this one must be refreshed after they are replaced.
///
/// Lives inside its `TerrainData`, whose constructor (perhaps on the loader thread) makes it with both lists empty:
/// it creates nothing until the first refresh, which runs on the main thread. Main thread otherwise.
class TreeDatabase {
public:
    /// One stored prototype made ready to draw. A record whose prefab, mesh, renderer or a material is missing keeps
    /// its place in the list (so that instance indices keep their meaning) with no materials. Owns its material
    /// copies, which are hidden and never saved. They are held by id: a script, or the clean-up of every object, may
    /// destroy one first, which then reads as null.
    class Prototype {
    public:
        Prototype() = default;
        ~Prototype();
        Prototype(Prototype&& other) noexcept;
        Prototype& operator=(Prototype&& other) noexcept;
        Prototype(const Prototype&) = delete;
        Prototype& operator=(const Prototype&) = delete;

        /// Fills the record from the prefab, logging what keeps it from being used.
        void Set(const TreePrototype& source, float bendFactor);
        /// False when the material's shader names no billboard shader; the imposter copy then keeps the material's
        /// own. An index outside the material slots does nothing.
        bool SetMaterial(int32_t index, Material* material);

        bool HasMaterials() const { return !materials.empty(); }

        PPtr<GameObject> prefab;
        PPtr<Mesh> mesh;
        /// 0.5 over the material's "_Cutoff", or 1 without one.
        std::vector<float> halfOverCutoff;
        /// Mesh trees draw with these, one per material slot of the prefab's renderer.
        std::vector<PPtr<Material>> materials;
        /// The material's "_Color", or opaque white.
        std::vector<ColorRGBA> materialColors;
        /// Copies switched to the shader that the material's shader names in its "BillboardShader" tag.
        std::vector<PPtr<Material>> imposterMaterials;
        /// The top of the mesh's bounds.
        float treeHeight = 0;
        /// 1.9 times the largest horizontal reach of the mesh's bounds from the pivot.
        float treeWidth = 0;
        /// Width over height; 0 for a mesh whose top is at or below its pivot.
        float treeAspectRatio = 0;
        AABB bounds;
        float bendFactor = 0;

    private:
        void DestroyMaterials();
    };

    explicit TreeDatabase(TerrainData& owner);
    ~TreeDatabase() = default;
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    TerrainData& GetOwner() const { return m_Owner; }
    const std::vector<Prototype>& GetPrototypes() const { return m_Prototypes; }
    const std::vector<TreeInstance>& GetInstances() const { return m_Instances; }

    /// Copies the stored instance list again.
    void RefreshTreeInstances();
    /// Rebuilds every prototype record from the stored prototypes.
    void RefreshTreePrototypes();
    /// Adds a tree standing on the ground at its x and z, whatever its y; clamps it into the terrain and its
    /// prototype into the list, and tells the terrain's users.
    void AddTree(const TreeInstance& tree);
    /// Removes the trees of the prototype (every prototype for -1) within the radius of (x, z), in terrain units of
    /// 0..1, and returns how many went. Tells the terrain's users only when some did.
    int32_t RemoveTrees(Vector2f position, float radius, int32_t prototypeIndex);

private:
    /// Stores the list, validates it there and takes the validated list back.
    void StoreInstances(std::vector<TreeInstance> trees);

    TerrainData& m_Owner;
    std::vector<Prototype> m_Prototypes;
    std::vector<TreeInstance> m_Instances;
};

} // namespace Vorna
