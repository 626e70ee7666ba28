#include "Tests/Support/Engine/EngineFixture.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"

namespace Vorna {
namespace {

template <class Predicate> void DeleteObjectsIf(ClassID base, Predicate predicate)
{
    for (const int32_t instanceID : FindAllDerivedObjects(base)) {
        Object* object = FindObject(instanceID);
        if (object && predicate(*object))
            DeleteObjectInternal(object);
    }
}

/// A hidden object usually belongs to another one, whose destructor still needs it.
void DeleteAllButManagers(ClassID base)
{
    DeleteObjectsIf(base, [](const Object& object) {
        return !object.IsDerivedFrom(ClassID::GameManager) && !HasAny(object.GetHideFlags(), HideFlags::DontSave);
    });
    DeleteObjectsIf(base, [](const Object& object) { return !object.IsDerivedFrom(ClassID::GameManager); });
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

void CreateMissingManagers()
{
    for (size_t slot = 0; slot < ManagerContext::kManagerCount; ++slot) {
        if (!GetManagerFromContext(slot))
            GetManagerContext().managers[slot] = CreateGameManager(ManagerContext::GetExpectedClassID(slot));
    }
}

void DestroyAllObjects()
{
    DeleteAllButManagers(ClassID::GameObject);
    DeleteAllButManagers(ClassID::Object);
    for (size_t slot = ManagerContext::kManagerCount; slot-- > 0;)
        DeleteObjectInternal(GetManagerFromContext(slot));
    DeleteObjectsIf(ClassID::Object, [](const Object&) { return true; });
}

} // namespace Vorna
