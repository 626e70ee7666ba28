/*
 * Ties managed wrappers to engine objects and to other native records. An engine object's wrapper
 * is allocated on first request and bound under a lock, so threads that race end up with the same
 * one. A native record is followed by a weak handle instead, which leaves its wrapper to the
 * collector. The remaining functions make managed objects, run constructors and give the object
 * model its handle operations.
 */
#include "Runtime/Mono/ScriptWrappers.h"

#include "Runtime/BaseClasses/HeldObject.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/ScriptHandles.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptError.h"
#include "Runtime/Mono/ScriptLog.h"

#include <mutex>

namespace Vorna {
namespace {

constexpr const char* kConstructorName = ".ctor";

/// The loader thread wraps the objects that script fields refer to, while the main thread may wrap the same ones.
std::mutex gBindingMutex;

class MonoHandles final : public ScriptHandles {
    uint32_t CreatePinned(MonoObject& object) override { return mono_gchandle_new(&object, true); }
    // The flag lets the handle follow its target through finalization, so an object brought back
    // to life is still found.
    uint32_t CreateWeak(MonoObject& object) override { return mono_gchandle_new_weakref(&object, true); }
    MonoObject* GetTarget(uint32_t handle) override { return mono_gchandle_get_target(handle); }
    void Free(uint32_t handle) override { mono_gchandle_free(handle); }
    void ClearCachedPointer(MonoObject& object) override { static_cast<ObjectWrapper&>(object).cachedPtr = nullptr; }
};

MonoObject* NewObject(MonoClass* managedClass)
{
    return mono_object_new(mono_domain_get(), managedClass);
}

} // namespace

MonoObject* Detail::CreateWrapper(Object& object)
{
    // A script component's wrapper is its script instance, which it makes itself.
    if (object.GetClassID() == ClassID::MonoBehaviour)
        return nullptr;
    MonoVTable* vtable = GetCommonScriptingClasses().GetWrapperClass(object.GetClassID()).vtable;
    // When another thread has bound a wrapper first, that one is returned and the new one is left
    // to the collector.
    return vtable ? BindScriptObject(*mono_object_new_alloc_specific(vtable), object) : nullptr;
}

Object& Detail::FindUnboundObject(MonoObject* wrapper)
{
    Object* object = wrapper ? InstanceIDToObject(static_cast<ObjectWrapper*>(wrapper)->instanceID) : nullptr;
    if (!object)
        RaiseNullException();
    // Reached only with an object, since raising the exception leaves the function.
    return *object;
}

MonoObject* InstanceIDToScriptObjectAnyThread(int32_t instanceID)
{
    // The main thread may destroy a loaded object while the loader thread is giving it a wrapper.
    if (const HeldObject loaded(instanceID); loaded.Get())
        return ObjectToScriptObject(loaded.Get());
    return ObjectToScriptObject(InstanceIDToObjectThreadSafe(instanceID));
}

MonoObject* BindScriptObject(MonoObject& wrapper, Object& object)
{
    const std::scoped_lock lock(gBindingMutex);
    // Tested under the lock, so the first caller wins and a later one gets that wrapper back, its
    // own left unbound.
    if (!object.GetScriptObject()) {
        auto& fields = static_cast<ObjectWrapper&>(wrapper);
        fields.instanceID = object.GetInstanceID();
        fields.cachedPtr = &object;
        // Comes after the fields are filled, because ObjectToScriptObject asks for the wrapper
        // without taking this lock.
        object.SetScriptObject(&wrapper);
    }
    return object.GetScriptObject();
}

MonoObject* GetOrCreateWeakScriptObject(void* native, uint32_t& weakHandle, MonoClass* managedClass)
{
    if (!native)
        return nullptr;
    if (weakHandle != 0) {
        if (MonoObject* living = mono_gchandle_get_target(weakHandle))
            return living;
        // The wrapper was collected but its handle still takes up a slot, so it is freed before a
        // new one replaces it.
        mono_gchandle_free(weakHandle);
    }
    auto* wrapper = static_cast<PointerWrapper*>(NewObject(managedClass));
    wrapper->ptr = native;
    weakHandle = mono_gchandle_new_weakref(wrapper, true);
    return wrapper;
}

void ClearWeakScriptObject(uint32_t& weakHandle)
{
    if (weakHandle == 0)
        return;
    // A script may hold the wrapper for longer than the record lives. Its pointer is cleared
    // first, as the handle is the way to reach it.
    if (auto* living = static_cast<PointerWrapper*>(mono_gchandle_get_target(weakHandle)))
        living->ptr = nullptr;
    mono_gchandle_free(std::exchange(weakHandle, 0));
}

uint32_t CreateScriptObjectWithPointer(void* native, MonoClass* managedClass)
{
    MonoObject* object = NewObject(managedClass);
    // The runtime expects the address of each argument's value, and here the value is itself a
    // pointer.
    void* arguments[] = {&native};
    if (MonoMethod* constructor = mono_class_get_method_from_name(managedClass, kConstructorName, 1))
        InvokeLogged(constructor, object, arguments);
    return mono_gchandle_new(object, false);
}

MonoObject* NewScriptObjectByClassName(const char* className, const char* nameSpace)
{
    const MonoManager* manager = GetMonoManager();
    MonoClass* managedClass = manager ? manager->FindClassInAnyAssembly(className, nameSpace) : nullptr;
    return managedClass ? NewObject(managedClass) : nullptr;
}

MonoObject* InvokeDefaultConstructor(MonoObject& object)
{
    MonoObject* exception = nullptr;
    if (MonoMethod* constructor = mono_class_get_method_from_name(mono_object_get_class(&object), kConstructorName, 0))
        MonoRuntimeInvokeProfiled(constructor, &object, nullptr, &exception);
    return exception;
}

void InvokeDefaultConstructorLogged(MonoObject& object)
{
    if (MonoObject* exception = InvokeDefaultConstructor(object))
        LogMonoException(exception);
}

void InstallScriptHandles()
{
    // Static, so the address handed over stays valid after this function returns.
    static MonoHandles handles;
    SetScriptHandles(&handles);
}

namespace {
CollisionConverter gCollisionConverter = nullptr;
} // namespace

void SetCollisionConverter(CollisionConverter converter)
{
    gCollisionConverter = converter;
}

MonoObject* CollisionToScriptObject(const Collision& collision)
{
    return gCollisionConverter ? gCollisionConverter(collision) : nullptr;
}

} // namespace Vorna
