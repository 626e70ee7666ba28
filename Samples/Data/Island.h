#pragma once

#include "Tools/Packer/GameScripts.h"

namespace Vorna::Sample {

/// The scenery: a ruined temple around a flat plaza, on a wooded island. Every level shares its assets.
class Island {
public:
    Island(DataFile& assets, const GameScripts& scripts);

    /// The sea and the gold reflect the cube map, whose sun lies that way. The seed decides where things stand.
    void AddTo(DataFile& level, const StoredReference& sky, const Vector3f& toSun, uint32_t seed) const;

private:
    struct Model {
        StoredReference mesh;
        StoredReference material;
    };

    void AddGround(const StoredGameObject& island) const;
    void AddTemple(const StoredGameObject& island, uint32_t seed) const;
    void AddCrates(const StoredGameObject& island) const;
    void AddBridge(const StoredGameObject& island) const;
    void AddWilderness(const StoredGameObject& island, uint32_t seed) const;
    StoredObject& AddRock(const StoredGameObject& island, std::string_view name, const Placement& placement) const;
    void AddSeaStack(const StoredGameObject& island, const Vector3f& toSun) const;
    void AddSea(const StoredGameObject& island, const StoredReference& sky) const;
    void AddOrrery(const StoredGameObject& island, const StoredReference& sky) const;
    static void AddSign(const StoredGameObject& island);

    const GameScripts& m_Scripts;
    StoredReference m_Meadow, m_Ripples, m_Ring;
    Model m_Plaza, m_Column, m_Block, m_Crate, m_Rock;
};

} // namespace Vorna::Sample
