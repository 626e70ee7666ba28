/*
 * A map from instance ids to classes plays the part of stored objects, and creating the store
 * makes it the one that object lookups use until it is destroyed. Requests are written down for
 * tests to inspect.
 */
#pragma once

#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/ObjectStore.h"

#include <functional>
#include <map>

namespace Vorna {

/// Stands in for the persistent manager while it lives: a "file" of objects that have only their class.
class FakeObjectStore final : public ObjectStore {
public:
    FakeObjectStore() { SetObjectStore(this); }
    ~FakeObjectStore() { SetObjectStore(nullptr); }

    Object* ReadObject(int32_t instanceID) override
    {
        // Counts failed reads too.
        ++readCount;
        if (!stored.contains(instanceID))
            return nullptr;
        Object* object = CreateObjectFromClassID(stored[instanceID], instanceID);
        object->SetPersistent(true);
        // Runs when the object exists but the caller hasn't received it yet, so a test can change
        // things in the middle of a load.
        if (afterRead)
            afterRead();
        return object;
    }

    Object* LoadObjectThreaded(int32_t instanceID) override
    {
        // The request is only noted; nothing is loaded.
        threadedRequests.push_back(instanceID);
        return nullptr;
    }

    bool IsObjectAvailable(int32_t instanceID) override { return stored.contains(instanceID); }
    bool BelongsToFile(int32_t instanceID) override { return stored.contains(instanceID); }

    void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode) override
    {
        unpersisted.emplace_back(instanceID, mode);
        stored.erase(instanceID);
        // An object that isn't loaded merely leaves the map.
        if (Object* object = FindObject(instanceID))
            object->SetPersistent(false);
    }

    std::map<int32_t, ClassID> stored;
    std::function<void()> afterRead;
    int readCount = 0;
    std::vector<int32_t> threadedRequests;
    std::vector<std::pair<int32_t, UnpersistMode>> unpersisted;
};

} // namespace Vorna
