/*
 * Builds, finds, messages and unloads whole game objects. Searches by tag read the list of tagged
 * active objects, while a message to all goes through a snapshot of instance ids. Unloading first
 * collects the ids of the hierarchy, parents before children, and then deletes in reverse.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

void CollectHierarchy(const GameObject& gameObject, std::vector<int32_t>& instanceIDs)
{
    // A parent's id precedes those of its components and children. DeleteGameObjectHierarchy
    // relies on this order.
    instanceIDs.push_back(gameObject.GetInstanceID());
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i) {
        if (const Component* component = gameObject.GetComponentAtIndex(i))
            instanceIDs.push_back(component->GetInstanceID());
    }

    const Transform* transform = gameObject.QueryComponent<Transform>();
    for (size_t i = 0; transform && i < transform->GetChildCount(); ++i) {
        // In a damaged file a child may name a game object further up as its own.
        if (const Transform* child = transform->GetChild(i); child && child->QueryComponent<Transform>() == child)
            CollectHierarchy(child->GetGameObject(), instanceIDs);
    }
}

} // namespace

GameObject& CreateGameObject(std::string_view name, std::initializer_list<std::string_view> componentNames)
{
    GameObject& gameObject = *CreateObject<GameObject>();
    // Gives the new object its default layer and tag before components are added, so they do not
    // meet unset values.
    gameObject.Reset();
    gameObject.SetName(name);
    for (const std::string_view componentName : componentNames) {
        if (std::string error; !AddComponentByName(gameObject, componentName, &error))
            LogError(error);
    }
    return gameObject;
}

void SendMessageToAllGameObjects(MessageID message, const MessageData& data)
{
    // The ids are fixed before the first message, and each is looked up again because a receiver
    // may have destroyed a later object.
    for (const int32_t instanceID : FindAllDerivedObjects(ClassID::GameObject)) {
        auto* gameObject = static_cast<GameObject*>(FindObject(instanceID));
        if (gameObject && gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}

GameObject* FindGameObjectWithTag(uint32_t tag)
{
    for (GameObject& gameObject : GetGameObjectLists().tagged) {
        if (gameObject.GetTag() == tag)
            return &gameObject;
    }
    return nullptr;
}

std::vector<GameObject*> FindGameObjectsWithTag(uint32_t tag)
{
    std::vector<GameObject*> found;
    // The result holds plain pointers, valid only while the objects live, so look again after
    // running scripts.
    for (GameObject& gameObject : GetGameObjectLists().tagged) {
        if (gameObject.GetTag() == tag)
            found.push_back(&gameObject);
    }
    return found;
}

std::vector<int32_t> CollectHierarchyObjects(const GameObject& root)
{
    std::vector<int32_t> instanceIDs;
    CollectHierarchy(root, instanceIDs);
    return instanceIDs;
}

void DeleteGameObjectHierarchy(GameObject& root)
{
    // Backwards, so that nothing outlives what it refers to and loads it again.
    const std::vector<int32_t> instanceIDs = CollectHierarchyObjects(root);
    // With ids 10 for the root, 12 for its Transform, 14 for a child and 16 for the child's
    // Transform, the deletions run 16, 14, 12, 10.
    for (size_t i = instanceIDs.size(); i-- > 0;)
        DeleteObjectInternal(FindObject(instanceIDs[i]));
}

} // namespace Vorna
