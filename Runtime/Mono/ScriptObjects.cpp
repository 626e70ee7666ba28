/*
 * Carries out what scripts ask of engine objects: making, destroying, comparing and finding them.
 * Both ways of making a scriptable object meet in one helper, which checks the script and builds a
 * MonoBehaviour, with or without a managed instance that already exists. Both ways of destroying
 * pass one filter that drops dying objects and managers, and then treat components apart, since
 * another component may require them. The search works on instance ids and turns them into
 * wrappers only at the end, as objects may vanish in between.
 */
#include "Runtime/Mono/ScriptObjects.h"

#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

/// Why there can be no instance of the script, or null. A script that constructs one itself may use an editor's class.
const char* FindFaultOfScriptAsset(const MonoScript* script, bool allowEditorScript)
{
    if (!script)
        return " because there is no script with that name.";
    const ScriptKind kind = script->GetKind();
    if (kind != ScriptKind::ScriptableObject && !(allowEditorScript && kind == ScriptKind::EditorScriptableObject))
        return ". The the script class needs to derive from ScriptableObject.";
    return script->GetClass() ? nullptr : ". All script needs to successfully compile first!";
}

MonoBehaviour* CreateScriptAsset(MonoScript* script, const char* className, MonoObject* instance)
{
    if (const char* fault = FindFaultOfScriptAsset(script, instance != nullptr)) {
        LogError(FormatString("Instance of %s couldn't be created%s", className, fault));
        return nullptr;
    }
    // Held through a reference that is resolved anew, since the asset may be gone after SetScript.
    // The result is looked up once more at the end, so it is null rather than dangling if the
    // asset has ended by then.
    const LazyPtr<MonoBehaviour> asset = CreateObject<MonoBehaviour>();
    asset->SetScript(script, instance);
    if (!asset.GetIfResolved())
        return nullptr;
    asset->Reset();
    asset->ResetForNewComponent();
    asset->OnAfterLoad(LoadMode::Copied);
    return asset.GetIfResolved();
}

/// Null, too, for a manager: a search by type hands those to scripts, but the engine cannot go on without them.
Object* FindDestructible(PPtr<Object> reference)
{
    Object* object = reference;
    // An object whose destruction has begun counts as gone, so destroying it again in the meantime
    // changes nothing.
    return object && !object->IsBeingDestroyed() && !object->IsDerivedFrom(ClassID::GameManager) ? object : nullptr;
}

// The cached pointer is tested first, so the lookup by id is made only for a wrapper without one.
// Such a wrapper is not null as long as its id still leads to an object.
bool IsNull(const ObjectWrapper* wrapper)
{
    return !wrapper || (!wrapper->cachedPtr && !InstanceIDToObject(wrapper->instanceID));
}

bool IsActiveInScene(const Object& object)
{
    if (object.IsPersistent())
        return false;
    if (const auto* gameObject = dynamic_pptr_cast<const GameObject*>(&object))
        return gameObject->IsActive();
    const auto* behaviour = dynamic_pptr_cast<const MonoBehaviour*>(&object);
    // A scriptable object is a MonoBehaviour too and counts as active without being asked, so this
    // test has to come before the one for components.
    if (behaviour && behaviour->GetScriptKind() == ScriptKind::ScriptableObject)
        return true;
    const auto* component = dynamic_pptr_cast<const Component*>(&object);
    // What is neither a game object nor a component has no active state, and counts as active once
    // it is known not to be persistent.
    return !component || component->IsActive();
}

bool IsFoundIn(FindMode mode, const Object& object)
{
    if (object.IsBeingDestroyed())
        return false;
    if (mode == FindMode::All)
        return true;
    return !HasAny(object.GetHideFlags(), HideFlags::DontSave) &&
           (mode != FindMode::ActiveInScene || IsActiveInScene(object));
}

} // namespace

GameObject& CreateGameObjectFromScript(const std::optional<std::string>& name)
{
    // Only a missing name gives the default; an empty string stays the name.
    return CreateGameObject(name.value_or("New Game Object"), {"Transform"});
}

Component* AddComponentFromScript(GameObject& gameObject, std::string_view className)
{
    std::string error;
    Component* component = AddComponentByName(gameObject, className, &error);
    if (!error.empty())
        LogError(error);
    return component;
}

MonoBehaviour* CreateScriptableObject(const std::string& className)
{
    return CreateScriptAsset(GetMonoManager()->FindScriptByClassName(className), className.c_str(), nullptr);
}

void CreateNativeScriptableObject(MonoObject& instance)
{
    // A set id shows that the instance already belongs to an engine object; going on would make a
    // second one for it.
    if (static_cast<ObjectWrapper&>(instance).instanceID != 0)
        return;
    if (MonoClass* managedClass = mono_object_get_class(&instance))
        CreateScriptAsset(GetMonoManager()->FindScriptByClass(managedClass), mono_class_get_name(managedClass),
                          &instance);
    else
        LogError("Instance couldn't be created because type was null.");
}

Object* GetBuiltinResourceFromScript(MonoClass* managedClass, std::string_view name)
{
    Object* resource = GetBuiltinResourceManager().GetResource(GetClassIDOfScriptClass(managedClass), name);
    // The lookup goes by engine class, which can be broader than the managed class asked for, so
    // the wrapper's own class has the last word.
    return IsInstanceOf(ObjectToScriptObject(resource), managedClass) ? resource : nullptr;
}

void DestroyObjectFromScript(PPtr<Object> reference, float delay)
{
    if (!IsWorldPlaying()) {
        LogError("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                 "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = FindDestructible(reference);
    // A component goes through DestroyComponentChecked when the delay has passed, so what requires
    // it is judged at that moment and not when the script makes the call.
    if (dynamic_pptr_cast<Component*>(object)) {
        const DelayedCallback destroy = [](Object* component, void*) {
            DestroyComponentChecked(*static_cast<Component*>(component));
        };
        // The call is scheduled by instance id, so no pointer has to stay valid during the delay.
        ScheduleDelayedCall(destroy, object->GetInstanceID(), delay, nullptr, 0, nullptr,
                            DelayedCallMode::AfterFixedStepOrUpdate);
    } else if (object) {
        DestroyObjectDelayed(object, delay);
    }
}

void DestroyObjectImmediateFromScript(PPtr<Object> reference)
{
    Object* object = FindDestructible(reference);
    // Tested before the kind of object, so the error appears even for a reference that leads to
    // nothing.
    if (IsDestroyImmediateForbidden()) {
        LogError("Destroying object immediately is not permitted during physics trigger and contact callbacks. You "
                 "must use Destroy instead.",
                 object);
    } else if (auto* component = dynamic_pptr_cast<Component*>(object)) {
        DestroyComponentChecked(*component);
    } else {
        VORNA_PROFILE("Destroy", Other);
        DestroyObject(object);
    }
}

void DestroyComponentChecked(Component& component)
{
    VORNA_PROFILE("Destroy", Other);
    // The component may be gone when the removal returns. The destruction and the log entry
    // therefore resolve it again instead of using the reference.
    const LazyPtr<Component> survivor(&component);
    std::string error;
    if (RemoveComponentChecked(component, &error))
        DestroyObject(survivor.GetIfResolved());
    if (!error.empty())
        LogError("Can't remove component.\n" + error, survivor.GetIfResolved());
}

bool CompareBaseObjects(const ObjectWrapper* a, const ObjectWrapper* b)
{
    const bool isANull = IsNull(a);
    const bool isBNull = IsNull(b);
    // Two nulls are equal, and one null equals nothing else. The wrapper of a destroyed object
    // compared with a null pointer sets both flags and gives true; two living wrappers are
    // compared by id.
    return isANull || isBNull ? isANull && isBNull : a->instanceID == b->instanceID;
}

MonoArray* FindAllObjectsOfType(MonoClass* managedClass, FindMode mode)
{
    const ClassID classID = GetClassIDOfScriptClass(managedClass);
    if (classID == ClassID::Undefined) {
        LogError(FormatString("FindAllObjectsOfType: The type has to be derived from Object. Type is %s.",
                              managedClass ? mono_class_get_name(managedClass) : "null"));
        return nullptr;
    }

    // Asking a component may load its game object, whose scripts may destroy anything.
    std::vector<int32_t> found = FindAllDerivedObjects(classID);
    // Each id is looked up afresh, so an object destroyed while an earlier one was tested drops
    // out here.
    std::erase_if(found, [mode](int32_t id) { return !FindObject(id) || !IsFoundIn(mode, *FindObject(id)); });

    // The objects keep their wrappers alive.
    std::vector<MonoObject*> wrappers;
    for (const int32_t instanceID : found) {
        // To the engine all script classes are one class, so the search by ClassID cannot tell
        // them apart; the wrapper's managed class does.
        if (MonoObject* wrapper = ObjectToScriptObject(FindObject(instanceID)); IsInstanceOf(wrapper, managedClass))
            wrappers.push_back(wrapper);
    }
    return CreateMonoArray(wrappers.data(), wrappers.size(), managedClass);
}

} // namespace Vorna
