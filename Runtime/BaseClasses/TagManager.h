#pragma once

#include "Runtime/BaseClasses/GameManager.h"

namespace Vorna {

/// Stores the game's own tags and layer names. It has no state: its Transfer reads and writes the tables of Tags.h.
class TagManager final : public GlobalGameManager {
    VORNA_CLASS(TagManager, GlobalGameManager)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
};

} // namespace Vorna
