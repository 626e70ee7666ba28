/*
 * Works from a list of instance ids and looks each one up again just before its turn, so an object
 * that an earlier destructor has already deleted is found missing and skipped.
 */
#include "Runtime/BaseClasses/ObjectCleanup.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLookup.h"

namespace Vorna {
namespace {

void DeleteObjectsIf(ClassID base, bool (*predicate)(const Object&))
{
    for (const int32_t instanceID : FindAllDerivedObjects(base)) {
        Object* object = FindObject(instanceID);
        if (object && predicate(*object))
            DeleteObjectInternal(object);
    }
}

} // namespace

void DeleteAllButManagers(ClassID base)
{
    DeleteObjectsIf(base, [](const Object& object) {
        return !object.IsDerivedFrom(ClassID::GameManager) && !HasAny(object.GetHideFlags(), HideFlags::DontSave);
    });
    // Without the flag test, this pass takes what the first one left.
    DeleteObjectsIf(base, [](const Object& object) { return !object.IsDerivedFrom(ClassID::GameManager); });
}

void DeleteManagersAndRemains()
{
    // The decrement follows the test, so the body sees `kManagerCount - 1` down to 0, and the
    // unsigned slot cannot run below zero inside it.
    for (size_t slot = ManagerContext::kManagerCount; slot-- > 0;) {
        // Cut loose from its file, so that no later destructor loads it again.
        if (const GameManager* manager = GetManagerFromContext(slot))
            DestroyObjectByInstanceID(manager->GetInstanceID());
    }
    DeleteObjectsIf(ClassID::Object, [](const Object&) { return true; });
}

} // namespace Vorna
