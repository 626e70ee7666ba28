/*
 * Creates, finds and destroys objects around one map from instance id to object. A new object gets
 * its memory behind an anchor, then an id, then its place in the map; destruction sets the
 * being-destroyed flag, runs the destructor, which leaves the map, and lets go of the anchor last.
 * Changes to the map take the lock, and so do lookups from other threads. Objects kept in files
 * come from the store, which is called with the lock released.
 */
#include "Runtime/BaseClasses/HeldObject.h"
#include "Runtime/BaseClasses/ObjectAnchor.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/ObjectStore.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <mutex>
#include <sanitizer/asan_interface.h>
#include <thread>

namespace Vorna {

constinit InstanceIDMap Detail::gInstanceIDMap;

namespace {

using Detail::gInstanceIDMap;

constexpr int32_t kRunTimeIDsAfterStartUp = -10000;
/// Run-time ids are even, like those of file objects, and count down.
constexpr int32_t kRunTimeIDStep = 2;

std::mutex gInstanceIDLock;   ///< Guards the map, the counter and each object's being-destroyed flag.
int32_t gLastRunTimeID = -10; ///< The first object gets -12.
ObjectStore* gStore = nullptr;
std::thread::id gMainThread;
bool gIsDestroyImmediateForbidden = false;

Object* FindIntactObject(int32_t instanceID)
{
    Object* object = FindObject(instanceID);
    return object && !object->IsBeingDestroyed() ? object : nullptr;
}

} // namespace

void SetObjectStore(ObjectStore* store)
{
    gStore = store;
    gMainThread = std::this_thread::get_id();
}

ObjectStore* GetObjectStore()
{
    return gStore;
}

void* Object::operator new(size_t size)
{
    // One block holds the anchor and, right behind it, the object. The anchor's size is a multiple
    // of its maximal alignment, so the object is aligned as well.
    return (new (::operator new(sizeof(ObjectAnchor) + size)) ObjectAnchor)->GetObject();
}

void Object::operator delete(void* memory, [[maybe_unused]] size_t size)
{
    // The anchor may keep the block allocated, which must not hide a stale pointer from the address sanitizer.
    ASAN_POISON_MEMORY_REGION(memory, size);
    // The anchor lies in front of the poisoned range and stays usable. With one resolved `LazyPtr`
    // left, `holders` drops from 2 to 1 and the block remains allocated.
    ObjectAnchor& anchor = ObjectAnchor::Of(memory);
    anchor.isAlive = false;
    anchor.Release();
}

void Object::CheckIsFirstBase(const void* wholeObject) const
{
    // The anchor is found by stepping back from the address of the `Object` part. If another base
    // came first, that address would not be the start of the whole object, and the step would land
    // on the wrong bytes.
    VORNA_ASSERT(this == wholeObject);
}

Object::Object(ObjectCreation creation) : m_ClassID(creation.m_ClassID), m_IsDirty(creation.IsRegistered())
{
    // The object is in the map from here on, before the constructors of its derived classes have
    // run.
    if (creation.IsRegistered())
        AssignNewInstanceID(*this);
}

Object::~Object()
{
    // Comes before the lock, because it calls the scripting host. It also frees a weak handle.
    SetScriptObject(nullptr);
    const std::scoped_lock lock(gInstanceIDLock);
    gInstanceIDMap.Erase(m_InstanceID, *this);
}

void Object::SetInstanceID(int32_t instanceID)
{
    m_InstanceID = instanceID;
    ObjectAnchor::Of(this).instanceID = instanceID;
}

void Object::RegisterInstanceID()
{
    std::unique_lock lock(gInstanceIDLock);
    const bool isInstanceIDFree = gInstanceIDMap.Insert(m_InstanceID, *this);
    lock.unlock();
    VORNA_ASSERT(isInstanceIDFree);
}

void AssignNewInstanceID(Object& object)
{
    const std::scoped_lock lock(gInstanceIDLock);
    gLastRunTimeID -= kRunTimeIDStep;
    object.SetInstanceID(gLastRunTimeID);
    gInstanceIDMap.Insert(gLastRunTimeID, object);
}

void ClampNextInstanceID()
{
    const std::scoped_lock lock(gInstanceIDLock);
    // The counter runs downwards, so the minimum can only lower it: -50 becomes -10000 and the
    // next object gets -10002, while -12000 stays.
    gLastRunTimeID = std::min(gLastRunTimeID, kRunTimeIDsAfterStartUp);
}

Object* CreateObjectFromClassID(ClassID classID, int32_t instanceID, ObjectCreationMode mode)
{
    const ClassInfo* info = GetClassInfo(classID);
    if (!info || info->IsAbstract())
        return nullptr;
    if (instanceID == 0)
        return info->factory({classID, mode});

    // Built unregistered even for `CreateRegistered`, or the constructor would take a run-time id
    // and enter the object under it. The steps it skips, the dirty flag and the map entry, follow
    // once the given id is set.
    Object* object = info->factory({classID, ObjectCreationMode::CreateUnregistered});
    object->SetInstanceID(instanceID);
    if (mode == ObjectCreationMode::CreateRegistered) {
        object->SetDirty();
        object->RegisterInstanceID();
    }
    return object;
}

void DeleteObjectInternal(Object* object)
{
    // A destructor that leads back to its own object ends here, so nothing is deleted twice.
    if (!object || object->IsBeingDestroyed())
        return;
    {
        // Waits for any thread that still has the lock through a `HeldObject`; later lookups under
        // the lock see the flag and give null. The lock must be released before `delete`, since
        // the destructor takes the same non-recursive mutex.
        const std::scoped_lock lock(gInstanceIDLock);
        object->m_IsBeingDestroyed = true;
    }
    delete object;
}

void DestroyObject(Object* object)
{
    if (object && object->IsPersistent() && gStore)
        gStore->MakeObjectUnpersistent(object->GetInstanceID(), UnpersistMode::DestroyFromFile);
    DeleteObjectInternal(object);
}

void DestroyObjectByInstanceID(int32_t instanceID)
{
    if (gStore)
        gStore->MakeObjectUnpersistent(instanceID, UnpersistMode::Forget);
    DeleteObjectInternal(FindObject(instanceID));
}

void SetDestroyImmediateForbidden(bool forbidden)
{
    gIsDestroyImmediateForbidden = forbidden;
}

bool IsDestroyImmediateForbidden()
{
    return gIsDestroyImmediateForbidden;
}

Object* LoadObjectByInstanceID(int32_t instanceID)
{
    return instanceID > 0 && gStore ? gStore->ReadObject(instanceID) : nullptr;
}

bool IsInstanceIDAvailable(int32_t instanceID)
{
    return FindObject(instanceID) || (gStore && gStore->IsObjectAvailable(instanceID));
}

HeldObject::HeldObject(int32_t instanceID) : m_Lock(gInstanceIDLock), m_Object(FindIntactObject(instanceID)) {}

// The temporary gives up the lock on return, so the caller gets a plain pointer with no hold on
// the object.
Object* FindObjectThreadSafe(int32_t instanceID)
{
    return HeldObject(instanceID).Get();
}

Object* InstanceIDToObjectThreadSafe(int32_t instanceID)
{
    if (std::this_thread::get_id() == gMainThread)
        return InstanceIDToObject(instanceID);
    if (Object* object = FindObjectThreadSafe(instanceID))
        return object;
    return instanceID > 0 && gStore ? gStore->LoadObjectThreaded(instanceID) : nullptr;
}

std::vector<Object*> FindAllDerivedObjectPointers(ClassID base)
{
    std::vector<Object*> objects = gInstanceIDMap.GetObjects();
    std::erase_if(objects, [base](const Object* object) { return !object->IsDerivedFrom(base); });
    return objects;
}

std::vector<int32_t> FindAllDerivedObjects(ClassID base)
{
    const std::vector<Object*> objects = FindAllDerivedObjectPointers(base);
    std::vector<int32_t> instanceIDs(objects.size());
    std::ranges::transform(objects, instanceIDs.begin(), &Object::GetInstanceID);
    return instanceIDs;
}

} // namespace Vorna
