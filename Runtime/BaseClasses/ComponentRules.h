#pragma once

#include "Runtime/BaseClasses/GameObject.h"

#include <span>

// Adding and removing components under the rules of what a game object may and must hold. A refusal is explained in
// `error`, if one is given, and is the caller's to report. Main thread only.

namespace Vorna {

struct ScriptClass;

/// The classes of which a game object must hold a component before it gets one of this class.
std::span<const ClassID> GetRequiredComponentClasses(ClassID classID);
bool DoesComponentAllowMultiple(ClassID classID);

/// Adds what the component requires, then the component. `script` is the `MonoScript` for a script component.
/// Null when it is refused; also null, with no explanation, when a script destroyed it on the way.
Component* AddComponentChecked(GameObject& gameObject, ClassID classID, Object* script = nullptr,
                               std::string* error = nullptr);

template <class T> T* AddComponent(GameObject& gameObject)
{
    return static_cast<T*>(AddComponentChecked(gameObject, T::kClassID));
}

/// The name is that of an engine class, with or without its namespace, or else of a script class.
Component* AddComponentByName(GameObject& gameObject, std::string_view name, std::string* error = nullptr);

/// Detaches the component unless another depends on it. After a true result the caller destroys it, if the scripts that
/// ran meanwhile have not.
bool RemoveComponentChecked(Component& component, std::string* error = nullptr);

/// The first component of the class. Script components must also have an instance of `scriptClass` or a subclass.
Component* QueryComponentWithScriptClass(const GameObject& gameObject, ClassID classID, ScriptClass* scriptClass);
bool IsComponentOfManagedClass(Component& component, ScriptClass& managedClass);
/// "Transform", or "Player (Script)".
std::string GetComponentDisplayName(Component& component);

} // namespace Vorna
