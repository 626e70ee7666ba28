/*
 * Brings up the object model in a fixed order, from class registry to tags, classes, message
 * tables and managers, and takes it down in reverse, with objects destroyed while their classes
 * still exist.
 */
#include "Tests/Support/Engine/EngineFixture.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectCleanup.h"
#include "Runtime/BaseClasses/Tags.h"

namespace Vorna {
namespace {

/// Fills the empty slots of the manager context.
void CreateMissingManagers()
{
    for (size_t slot = 0; slot < ManagerContext::kManagerCount; ++slot) {
        // A slot that is already filled keeps its manager.
        if (!GetManagerFromContext(slot))
            GetManagerContext().managers[slot] = CreateGameManager(ManagerContext::GetExpectedClassID(slot));
    }
}

} // namespace

ScopedEngine::ScopedEngine()
{
    InitializeClassRegistry();
    RegisterDefaultTagsAndLayers();
    InitializeAllClasses();
    BuildMessageHandlerTables();
    CreateMissingManagers();
}

ScopedEngine::~ScopedEngine()
{
    DestroyAllObjects();
    CleanupMessageHandlers();
    CleanupAllClasses();
}

void DestroyAllObjects()
{
    DeleteAllButManagers(ClassID::GameObject);
    // Takes what the first pass left, such as objects attached to no game object.
    DeleteAllButManagers(ClassID::Object);
    DeleteManagersAndRemains();
}

} // namespace Vorna
