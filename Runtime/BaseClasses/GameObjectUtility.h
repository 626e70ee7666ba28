#pragma once

#include "Runtime/BaseClasses/GameObject.h"

#include <initializer_list>

// Making, finding and unloading whole game objects. Main thread only.

namespace Vorna {

/// An active game object with components of the named engine classes, and those that they require. One that cannot be
/// added is logged and left out.
GameObject& CreateGameObject(std::string_view name, std::initializer_list<std::string_view> componentNames);

/// Sends to the active game objects in order of instance id. Those that the receivers create are left out.
void SendMessageToAllGameObjects(MessageID message, const MessageData& data = {});

/// Among the active game objects, the most recently activated first. Untagged ones are never found.
GameObject* FindGameObjectWithTag(uint32_t tag);
std::vector<GameObject*> FindGameObjectsWithTag(uint32_t tag);

/// The game object, its components, and then the same for each game object below it, depth first.
std::vector<int32_t> CollectHierarchyObjects(const GameObject& root);

/// Unloads a game object that belongs to a file, with its components and everything below it.
void DeleteGameObjectHierarchy(GameObject& root);

} // namespace Vorna
