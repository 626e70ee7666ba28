#pragma once

#include "Tools/DataBuilder/DataFile.h"

namespace Vorna::Sample {

/// The player's character: one skinned mesh over a few bones.
class Wizard {
public:
    explicit Wizard(DataFile& assets);

    /// Gives the game object the bones and the skin, and the script a field for each bone.
    void Dress(const StoredGameObject& object, StoredObject& script) const;

private:
    StoredReference m_Mesh;
    StoredReference m_Material;
};

} // namespace Vorna::Sample
