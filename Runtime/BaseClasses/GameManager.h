#pragma once

#include "Runtime/BaseClasses/Object.h"

namespace Vorna {

/// A service of which there is one instance, reached through the manager context. It leaves its slot when it is
/// destroyed.
class GameManager : public EditorExtension {
    VORNA_ABSTRACT_CLASS(GameManager, EditorExtension)

public:
    ~GameManager() override;

    const std::string& GetName() const override { return GetClassName(); }
};

/// Comes with a scene, and is replaced with it.
class LevelGameManager : public GameManager {
    VORNA_ABSTRACT_CLASS(LevelGameManager, GameManager)
};

/// Is stored in "mainData", and lives for the whole run.
class GlobalGameManager : public GameManager {
    VORNA_ABSTRACT_CLASS(GlobalGameManager, GameManager)
};

/// A manager with default values, not yet in the context. Null unless the class is a concrete manager.
GameManager* CreateGameManager(ClassID classID);

} // namespace Vorna
