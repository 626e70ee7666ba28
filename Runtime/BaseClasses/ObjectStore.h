#pragma once

#include <cstdint>

namespace Vorna {

class Object;

enum class UnpersistMode {
    Forget,          ///< The id loses its place in the file.
    DestroyFromFile, ///< The stored object is also marked as destroyed, so that no reference brings it back.
};

/// Where the objects that belong to files come from. The persistent manager is the one implementation; without a store
/// only the objects in memory exist. Never called with the instance id lock held.
class ObjectStore {
public:
    /// Loads, registers and wakes an object on the main thread. Null when it cannot be loaded.
    virtual Object* ReadObject(int32_t instanceID) = 0;
    /// Loads an object on the loader thread, to be activated later.
    virtual Object* LoadObjectThreaded(int32_t instanceID) = 0;
    /// Whether the object could be loaded.
    virtual bool IsObjectAvailable(int32_t instanceID) = 0;
    /// Whether the id has a place in some file.
    virtual bool BelongsToFile(int32_t instanceID) = 0;
    virtual void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode) = 0;

protected:
    ~ObjectStore() = default;
};

/// Null takes the store away. The calling thread is the main thread.
void SetObjectStore(ObjectStore* store);
ObjectStore* GetObjectStore();

} // namespace Vorna
