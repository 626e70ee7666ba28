#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoTypes.h"

#include <optional>

// Making, ending, comparing and finding objects on behalf of scripts. A failure is logged, and gives null or does
// nothing. Main thread only.

namespace Vorna {

class Component;
class GameObject;
class MonoBehaviour;

/// Active, and with a transform.
GameObject& CreateGameObjectFromScript(const std::optional<std::string>& name);
Component* AddComponentFromScript(GameObject& gameObject, std::string_view className);

MonoBehaviour* CreateScriptableObject(const std::string& className);
/// For the constructor of a scriptable object: gives it an engine object, unless the engine is constructing it.
void CreateNativeScriptableObject(MonoObject& instance);

/// Null unless the resource is of that class.
Object* GetBuiltinResourceFromScript(MonoClass* managedClass, std::string_view name);

/// After the first fixed step or update that comes `delay` seconds from now.
void DestroyObjectFromScript(PPtr<Object> object, float delay);
void DestroyObjectImmediateFromScript(PPtr<Object> object);
/// Refuses a component that another one requires.
void DestroyComponentChecked(Component& component);

/// A wrapper whose object is gone equals null.
bool CompareBaseObjects(const ObjectWrapper* a, const ObjectWrapper* b);

enum class FindMode {
    IncludingAssets = 0, ///< All but those with `HideFlags::DontSave`.
    ActiveInScene = 1,
    All = 2,
};

/// An array of the class, with the wrappers of the loaded objects that are of it, in order of instance id.
MonoArray* FindAllObjectsOfType(MonoClass* managedClass, FindMode mode);

} // namespace Vorna
