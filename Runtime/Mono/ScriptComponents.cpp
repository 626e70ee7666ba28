/*
 * Finds components by managed class or by name, and calls script methods by name on a game object,
 * its descendants or its ancestors. A lookup first turns the managed class into an engine class
 * ID, which settles the matter for engine classes; for scripts the managed class is compared as
 * well. Messages all go through SendMonoMessage. The called scripts may destroy or move objects,
 * so the broadcasts hold transforms as LazyPtr and look at them again after each call.
 */
#include "Runtime/Mono/ScriptComponents.h"

#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/ComponentWalk.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptWrappers.h"

namespace Vorna {
namespace {

bool IsClassOrInterface(MonoClass* managedClass)
{
    // Value types, arrays, strings and System.Object have type codes of their own and are refused
    // here, as is null.
    return managedClass && GetTypeCode(managedClass) == MonoTypeCode::Class;
}

/// `ClassID::MonoBehaviour` for whatever only a script can be, and `ClassID::Undefined` for what nothing can.
ClassID GetWantedClassID(MonoClass* managedClass)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // MonoBehaviour and what derives from it are excluded, even inside the engine's own library,
    // because their instances are told apart by script class and not by class ID.
    const bool isEngineClass =
        mono_class_get_image(managedClass) == common.engineImage && !IsSubclassOf(managedClass, common.monoBehaviour);
    return isEngineClass ? ClassNameToID(mono_class_get_name(managedClass)) : ClassID::MonoBehaviour;
}

std::vector<LazyPtr<Transform>> GetChildren(const Transform& parent)
{
    // A copy, so that a script which adds or removes children during a broadcast does not disturb
    // the loop over them.
    std::vector<LazyPtr<Transform>> children(parent.GetChildCount());
    for (size_t i = 0; i < children.size(); ++i)
        children[i] = parent.GetChild(i);
    return children;
}

} // namespace

Component* GetComponentOfScriptType(const GameObject& gameObject, MonoClass* managedClass)
{
    if (!IsClassOrInterface(managedClass))
        return nullptr;
    return QueryComponentWithScriptClass(gameObject, GetWantedClassID(managedClass), managedClass);
}

MonoArray* GetComponentsOfScriptType(const GameObject& gameObject, MonoClass* managedClass, bool typedArray)
{
    if (!IsClassOrInterface(managedClass))
        return nullptr;

    const ClassID classID = GetWantedClassID(managedClass);
    std::vector<MonoObject*> wrappers;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i) {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (!component || !component->IsDerivedFrom(classID))
            continue;
        MonoObject* wrapper = ObjectToScriptObject(component);
        // For an engine class the class ID test above is enough. For scripts it has only shown
        // that this is some MonoBehaviour, so the wrapper's managed class decides.
        if (classID != ClassID::MonoBehaviour || IsInstanceOf(wrapper, managedClass))
            wrappers.push_back(wrapper);
    }
    return CreateMonoArray(wrappers.data(), wrappers.size(),
                           typedArray ? managedClass : GetCommonScriptingClasses().component);
}

Component* GetComponentByClassName(const GameObject& gameObject, std::string_view className)
{
    // An engine component wins over a script of the same name. A name that belongs to no engine
    // component goes on to the script lookup.
    if (const ClassID classID = ClassNameToID(className); IsDerivedFromClassID(classID, ClassID::Component))
        return gameObject.QueryComponent(classID);
    const MonoScript* script = GetMonoManager()->FindScriptByClassName(className);
    return script ? QueryComponentWithScriptClass(gameObject, ClassID::MonoBehaviour, script->GetClass()) : nullptr;
}

bool SendMonoMessage(GameObject& gameObject, std::string_view methodName, MonoObject* argument)
{
    if (!gameObject.IsActive())
        return false;

    bool wasReceived = false;
    for (ComponentWalk walk(gameObject); walk.Advance();) {
        auto* behaviour = dynamic_pptr_cast<MonoBehaviour*>(walk.GetComponent());
        // Other components leave the pointer null and are passed over, like scripts without the
        // method. Received means that a method was found and called, whatever came of the call.
        if (MonoMethod* method = behaviour ? behaviour->FindMethod(methodName) : nullptr) {
            behaviour->CallMethod(method, argument);
            wasReceived = true;
        }
    }
    return wasReceived;
}

bool BroadcastMonoMessage(GameObject& gameObject, std::string_view methodName, MonoObject* argument)
{
    // Looked up before the message goes out, because a receiver may destroy the game object; after
    // the call, only this pointer is consulted.
    const LazyPtr<Transform> transform = gameObject.QueryComponent<Transform>();
    bool wasReceived = SendMonoMessage(gameObject, methodName, argument);
    if (!transform.GetIfResolved())
        return wasReceived;
    for (const LazyPtr<Transform>& child : GetChildren(*transform)) {
        // An earlier receiver may have destroyed this child or moved it to another parent, and
        // then it is skipped. Children added meanwhile are not in the copy and miss the message.
        if (child.GetIfResolved() && child->GetParent() == transform.GetIfResolved() && child->GetGameObjectPtr())
            wasReceived |= BroadcastMonoMessage(child->GetGameObject(), methodName, argument);
    }
    return wasReceived;
}

bool SendMonoMessageUpwards(GameObject& gameObject, std::string_view methodName, MonoObject* argument)
{
    bool wasReceived = false;
    for (GameObject* receiver = &gameObject; receiver;) {
        const LazyPtr<Transform> transform = receiver->QueryComponent<Transform>();
        wasReceived |= SendMonoMessage(*receiver, methodName, argument);
        // The parent is read after the call, so a receiver that moves its object also changes the
        // way up. If the transform is gone, the climb ends here.
        const Transform* parent = transform.GetIfResolved() ? transform->GetParent() : nullptr;
        receiver = parent ? parent->GetGameObjectPtr() : nullptr;
    }
    return wasReceived;
}

} // namespace Vorna
