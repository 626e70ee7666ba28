#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/MonoTypes.h"

// An engine object that scripts see has one managed twin, its wrapper. The wrapper is made when it is first needed, and
// the object keeps it alive; a script may keep it beyond the object's end. For any attached thread, unless stated.

namespace Vorna {

struct Collision;

namespace Detail {
MonoObject* CreateWrapper(Object& object);
Object& FindUnboundObject(MonoObject* wrapper);
} // namespace Detail

/// Null for null, for a script component without an instance, and when the engine's assembly is missing.
inline MonoObject* ObjectToScriptObject(Object* object)
{
    if (!object)
        return nullptr;
    MonoObject* wrapper = object->GetScriptObject();
    return wrapper ? wrapper : Detail::CreateWrapper(*object);
}

/// Loads the object if need be. Null when there is none.
MonoObject* InstanceIDToScriptObjectAnyThread(int32_t instanceID);

/// Makes the script object of a collision record for the side that receives it; the physics bindings supply it.
using CollisionConverter = MonoObject* (*)(const Collision& collision);
void SetCollisionConverter(CollisionConverter converter);
/// Null while no converter is set.
MonoObject* CollisionToScriptObject(const Collision& collision);

/// Makes a new managed object the wrapper, unless the object has one already. Returns the one in use.
MonoObject* BindScriptObject(MonoObject& wrapper, Object& object);

/// Loads the object if need be, and raises the null-reference exception when there is none. Main thread only.
inline Object& ScriptingObjectToObject(MonoObject* wrapper)
{
    Object* bound = wrapper ? static_cast<ObjectWrapper*>(wrapper)->cachedPtr : nullptr;
    return bound ? *bound : Detail::FindUnboundObject(wrapper);
}

/// The wrapper of a native record that is no engine object. The record keeps the weak handle, which starts as 0.
MonoObject* GetOrCreateWeakScriptObject(void* native, uint32_t& weakHandle, MonoClass* managedClass);
/// For a record that goes away: its living wrapper no longer points at it, and the handle is freed.
void ClearWeakScriptObject(uint32_t& weakHandle);

/// Hands the pointer to the class's constructor of one parameter. Returns a strong handle, which the caller frees.
uint32_t CreateScriptObjectWithPointer(void* native, MonoClass* managedClass);

/// No constructor runs. Null when no loaded assembly has the class.
MonoObject* NewScriptObjectByClassName(const char* className, const char* nameSpace);

/// Runs the parameterless constructor of the object's own class, if it has one. Returns what that threw, or null.
[[nodiscard]] MonoObject* InvokeDefaultConstructor(MonoObject& object);
void InvokeDefaultConstructorLogged(MonoObject& object);

/// Gives the object model the handles with which it holds wrappers.
void InstallScriptHandles();

} // namespace Vorna
