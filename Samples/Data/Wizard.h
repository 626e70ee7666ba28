#pragma once

#include "Tools/DataBuilder/DataFile.h"

#include <array>

namespace Vorna::Sample {

/// The player's character: one skinned mesh over a few bones, and the clips that move them: "idle", "walk" and
/// "cheer".
class Wizard {
public:
    explicit Wizard(DataFile& assets);

    /// Gives the game object the bones, the skin and an animation of the clips, which starts standing.
    void Dress(const StoredGameObject& object) const;

private:
    StoredReference m_Mesh;
    StoredReference m_Material;
    std::array<StoredReference, 3> m_Clips;
};

} // namespace Vorna::Sample
