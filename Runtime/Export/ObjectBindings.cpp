/*
 * Registers the base object class for scripts, with its flags, cloning, destruction and searches
 * by type, plus the creation of scriptable objects and the release of ref-counted records. Both
 * cloning calls send their source through CheckCloneable before anything is copied. Most other
 * entries are thin adapters that fix an argument or handle null before calling the engine.
 */
#include "Runtime/Application/Levels.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Export/RefCountedRecord.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptObjects.h"

namespace Vorna {
namespace {

/// A search by type hands managers to scripts, but the engine runs with one of each.
Object& CheckCloneable(Object& source)
{
    // The test goes by class hierarchy, so a class derived from GameManager is refused as well.
    // Callers use the returned reference at once, which relies on the raise not returning.
    if (source.IsDerivedFrom(ClassID::GameManager))
        RaiseMonoException("A %s can't be instantiated.", source.GetClassName().c_str());
    return source;
}

// Copies the source without a placement of its own; Instantiate below is the variant that passes
// on a position and rotation.
Object* Clone(Object& source)
{
    return CloneObject(CheckCloneable(source));
}

Object* Instantiate(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    return InstantiateObject(CheckCloneable(source), position, rotation);
}

// The PPtr is passed on as it came, without being resolved or checked for null here.
void DestroyImmediate(PPtr<Object> object, bool /*allowDestroyingAssets*/)
{
    DestroyObjectImmediateFromScript(object);
}

// The mode is a template argument, so each script method binds its own instantiation and the
// script passes nothing but the type.
template <FindMode kMode> MonoArray* FindObjects(MonoClass* type)
{
    return FindAllObjectsOfType(type, kMode);
}

void KeepAcrossLevels(Object* target)
{
    // DontDestroyOnLoad takes a reference, so a null target has to be stopped before the
    // dereference; the call then does nothing.
    if (target)
        DontDestroyOnLoad(*target);
}

void BindObject(ScriptApi& api)
{
    api.Enum<HideFlags>("HideFlags")
        .Values({
            {"None", HideFlags::None},
            {"HideInHierarchy", HideFlags::HideInHierarchy},
            {"HideInInspector", HideFlags::HideInInspector},
            {"DontSave", HideFlags::DontSave},
            {"NotEditable", HideFlags::NotEditable},
            {"HideAndDontSave", HideFlags::HideAndDontSave},
        });

    // Some entries are second names for one function: Destroy and DestroyObject share
    // DestroyObjectFromScript, and FindObjectsOfType and FindSceneObjectsOfType both search with
    // ActiveInScene. A change to the shared function alters both names.
    api.Class("class Object")
        .Members({
            StaticMethod<[](ObjectWrapper* a, ObjectWrapper* b) { return CompareBaseObjects(a, b); }>(
                "CompareBaseObjects(lhs, rhs)"),
            StaticMethod<&Clone>("Internal_CloneSingle(original)"),
            StaticMethod<&Instantiate>("Internal_InstantiateSingle(original, position, rotation)"),
            StaticMethod<&DestroyObjectFromScript>("Destroy(target, delay = 0)"),
            StaticMethod<&DestroyObjectFromScript>("DestroyObject(target, delay = 0)"),
            StaticMethod<&DestroyImmediate>("DestroyImmediate(target, allowDestroyingAssets = false)"),
            StaticMethod<&KeepAcrossLevels>("DontDestroyOnLoad(target)"),

            StaticMethod<&FindObjects<FindMode::ActiveInScene>>("Object[] FindObjectsOfType(type)"),
            StaticMethod<&FindObjects<FindMode::ActiveInScene>>("Object[] FindSceneObjectsOfType(type)"),
            StaticMethod<&FindObjects<FindMode::IncludingAssets>>("Object[] FindObjectsOfTypeIncludingAssets(type)"),
            StaticMethod<&FindObjects<FindMode::All>>("Object[] FindObjectsOfTypeAll(type)"),

            Property<&Object::GetName, &Object::SetName>("name"),
            Property<&Object::GetHideFlags, &Object::SetHideFlags>("hideFlags"),
        });

    // There are two ways to make one: the constructor builds the native part for a managed object
    // that already exists, while CreateInstance starts from a class name and returns the new
    // object.
    api.Class("class ScriptableObject : Object")
        .Members({
            Initializer<[](MonoObject* self) { CreateNativeScriptableObject(*self); }>(".ctor()"),
            StaticMethod<[](const std::string& name) -> Object* { return CreateScriptableObject(name); }>(
                "ScriptableObject CreateInstance(className)"),
            Method<&Object::SetDirty>("SetDirty()"),
        });

    api.Class("static class Application")
        .Members({
            StaticMethod<&KeepAcrossLevels>("DontDestroyOnLoad(target)"),
        });

    // ReleaseScriptReference is passed to DeleteHandled explicitly, so the handle goes through
    // that function on release.
    api.Handle<RefCountedRecord>("class RefCounted")
        .Members({
            Method<&DeleteHandled<RefCountedRecord, ReleaseScriptReference>>("Internal_ReleaseRefCounted()"),
        });
}

const BindingGroup kGroup(BindObject);

} // namespace
} // namespace Vorna
