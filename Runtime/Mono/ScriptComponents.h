#pragma once

#include "Runtime/Mono/MonoTypes.h"

// The components of a game object as scripts reach them: by managed class, by name, and with calls by method name.
// Main thread only.

namespace Vorna {

class Component;
class GameObject;

/// The first one of an engine class, or else the first script of a class or an interface. Null for any other type.
Component* GetComponentOfScriptType(const GameObject& gameObject, MonoClass* managedClass);
/// All of them, in an array of that class or else of Component.
MonoArray* GetComponentsOfScriptType(const GameObject& gameObject, MonoClass* managedClass, bool typedArray);
/// The name is that of an engine class or of a script.
Component* GetComponentByClassName(const GameObject& gameObject, std::string_view className);

// These call the method on the scripts of active game objects, disabled scripts included, and say whether any had it.
// The argument may be null.

bool SendMonoMessage(GameObject& gameObject, std::string_view methodName, MonoObject* argument);
/// Then to all game objects below it, depth first.
bool BroadcastMonoMessage(GameObject& gameObject, std::string_view methodName, MonoObject* argument);
/// Then to each of its ancestors.
bool SendMonoMessageUpwards(GameObject& gameObject, std::string_view methodName, MonoObject* argument);

} // namespace Vorna
