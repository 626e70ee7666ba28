/*
 * Registers the manager base classes, creates managers by class id, and empties a manager's slot
 * in the context when it is destroyed.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(GameManager);
VORNA_REGISTER_CLASS(LevelGameManager);
VORNA_REGISTER_CLASS(GlobalGameManager);

GameManager::~GameManager()
{
    std::ranges::replace(GetManagerContext().managers, this, nullptr);
}

GameManager* CreateGameManager(ClassID classID)
{
    // Checked before anything is created, so the cast below holds and no object of another class
    // is left over.
    if (!IsDerivedFromClassID(classID, ClassID::GameManager))
        return nullptr;
    auto* manager = static_cast<GameManager*>(CreateObjectFromClassID(classID));
    if (manager)
        manager->Reset();
    return manager;
}

} // namespace Vorna
