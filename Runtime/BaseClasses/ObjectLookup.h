#pragma once

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/Object.h"

#include <span>
#include <vector>

// Finding objects by instance id and by class. Only the main thread changes the instance id map, and reads it without
// the lock; other threads use the functions that say so. The lock is never held while other code runs.

namespace Vorna {

namespace Detail {
extern constinit InstanceIDMap gInstanceIDMap;
} // namespace Detail

/// Null unless the object is in memory.
inline Object* FindObject(int32_t instanceID)
{
    return Detail::gInstanceIDMap.Find(instanceID);
}

/// Reads an object that is not in memory from its file. Null for a run-time id, and when it cannot be loaded.
Object* LoadObjectByInstanceID(int32_t instanceID);

/// The object in memory, or else loaded.
inline Object* InstanceIDToObject(int32_t instanceID)
{
    if (Object* object = FindObject(instanceID)) [[likely]]
        return object;
    return instanceID > 0 ? LoadObjectByInstanceID(instanceID) : nullptr;
}

/// `dynamic_instanceID_cast<Texture*>(id)` loads the object if need be, and is null unless it is a texture.
template <class Pointer> Pointer dynamic_instanceID_cast(int32_t instanceID)
{
    return dynamic_pptr_cast<Pointer>(InstanceIDToObject(instanceID));
}

/// Whether the object is in memory or could be loaded.
bool IsInstanceIDAvailable(int32_t instanceID);

/// Any thread. Never finds an object whose destruction has begun.
Object* FindObjectThreadSafe(int32_t instanceID);
/// Any thread. An object that is loaded off the main thread waits for its activation.
Object* InstanceIDToObjectThreadSafe(int32_t instanceID);

inline size_t GetLoadedObjectCount()
{
    return Detail::gInstanceIDMap.GetSize();
}

/// The objects in memory of a class and its derived classes, in increasing id order. The list of ids is the one to use
/// in a loop that may destroy objects.
std::vector<int32_t> FindAllDerivedObjects(ClassID base);
std::vector<Object*> FindAllDerivedObjectPointers(ClassID base);

/// Calls the function with each object in memory, in no particular order, without making a list: it must not create or
/// destroy objects.
template <class Function> void ForEachObjectInMemory(Function&& function)
{
    Detail::gInstanceIDMap.ForEach(function);
}

template <class T> std::vector<T*> FindObjectsOfType()
{
    std::vector<T*> found;
    for (Object* object : FindAllDerivedObjectPointers(T::kClassID))
        found.push_back(static_cast<T*>(object));
    return found;
}

} // namespace Vorna
