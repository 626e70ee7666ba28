#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Utilities/List.h"

#include <vector>

namespace Vorna {

class ComponentWalk;

/// The scene object: a named set of components, with a layer, a tag and an active flag. It destroys its components with
/// itself, unless it belongs to a file. Any call that reaches the components may run a script that destroys it.
class GameObject final : public EditorExtension {
    VORNA_CLASS(GameObject, EditorExtension)

public:
    /// Starts active, unless it is created to be read from a file.
    explicit GameObject(ObjectCreation creation);
    ~GameObject() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    /// Drops the components that are missing or belong to another game object.
    void CheckConsistency() override;
    void Reset() override;
    void ClearReferences() override;
    /// Also sets them on the components.
    void SetHideFlags(HideFlags flags) override;

    const std::string& GetName() const override { return m_Name; }
    void SetName(std::string_view name) override;

    /// From 0 to 31.
    uint32_t GetLayer() const { return m_Layer; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }
    /// Logs an error and changes nothing for a layer above 31.
    void SetLayer(uint32_t layer);

    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);

    bool IsActive() const { return m_IsActive; }
    /// A script that switches the object back in mid-call has the last word.
    void Activate(ActivationMode mode = ActivationMode::Default);
    void Deactivate(ActivationMode mode = ActivationMode::Default);
    /// Makes it inactive without telling the components.
    void ClearActiveFlag();

    size_t GetComponentCount() const { return m_Component.size(); }
    ClassID GetComponentClassIDAtIndex(size_t index) const { return m_Component[index].classID; }
    /// Loads nothing.
    int32_t GetComponentInstanceIDAtIndex(size_t index) const { return m_Component[index].component.GetInstanceID(); }
    /// Null when the component cannot be loaded, or is not of the class stored beside it.
    Component* GetComponentAtIndex(size_t index) const;
    /// -1 when it is not one of this object's.
    int GetComponentIndex(const Component* component) const;

    /// The first component of the class or a derived one, or null.
    Component* QueryComponent(ClassID classID) const;
    template <class T> T* QueryComponent() const { return static_cast<T*>(QueryComponent(T::kClassID)); }
    int CountDerivedComponents(ClassID classID) const;

    /// Attaches a component without asking whether it is allowed or what it requires.
    void AddComponentInternal(Component& component);
    /// Sends `OnDidRemoveComponent`, then detaches the component. The caller destroys it.
    void RemoveComponent(Component& component);
    void RemoveComponentAtIndex(size_t index);
    /// Mends a stored list without loading anything, so the loader thread may call it. Each entry that goes is logged.
    void DropUnavailableComponents(bool (*isAvailable)(int32_t instanceID));
    /// The same for components that belong to another game object. Call it once they are loaded.
    void DropForeignComponents();

    /// What the components want between them, as last worked out.
    CallbackMask GetCallbackMask() const { return m_CallbackMask; }
    CallbackMask CalculateCallbackMask();
    /// Tells the components if the mask has changed. It stays invalid while the object is inactive.
    void UpdateCallbackMask();

    /// Hands the message to each component that handles it, in order.
    void SendMessageAny(MessageID message, const MessageData& data = {});
    bool WillHandleMessage(MessageID message);

private:
    friend class Component;
    friend class ComponentWalk;

    struct ComponentEntry {
        ClassID classID = ClassID::Undefined;
        LazyPtr<Component> component;

        static constexpr const char* kTypeName = "pair";
        template <class Visitor> void Transfer(Visitor& transfer);
    };

    /// False when a call destroyed this object.
    template <class Function> bool ForEachComponent(Function function);
    void EraseEntry(size_t index);
    void ForgetComponent(const Component& component);
    void DestroyComponents();
    void UpdateActiveList();

    std::vector<ComponentEntry> m_Component;
    uint32_t m_Layer = 0;
    CallbackMask m_CallbackMask = CallbackMask::None;
    uint16_t m_Tag = 0;
    uint8_t m_IsActive = false; ///< Files store it as a number.
    std::string m_Name;
    ListNode<GameObject> m_ActiveNode{this};
    List<ComponentWalk> m_Walks; ///< Those under way.
};

/// The active game objects, the most recently activated or tagged first.
struct GameObjectLists {
    List<GameObject> tagged;
    List<GameObject> untagged;
};

GameObjectLists& GetGameObjectLists();

inline Component* GameObject::GetComponentAtIndex(size_t index) const
{
    // The stored class id comes from a file, and callers cast on the strength of it.
    const ComponentEntry& entry = m_Component[index];
    const ClassID storedClassID = entry.classID;
    Component* component = entry.component.Get();
    // Every object is of a registered class, which derives from itself: the usual case needs no look-up.
    const bool isOfStoredClass =
        component && (component->GetClassID() == storedClassID || component->IsDerivedFrom(storedClassID));
    return isOfStoredClass ? component : nullptr;
}

inline Component* GameObject::QueryComponent(ClassID classID) const
{
    for (size_t i = 0; i < m_Component.size(); ++i) {
        if (!IsDerivedFromClassID(m_Component[i].classID, classID))
            continue;
        if (Component* component = GetComponentAtIndex(i)) [[likely]]
            return component;
    }
    return nullptr;
}

inline GameObject* Component::GetGameObjectPtr() const
{
    return m_GameObject.Get();
}

inline GameObject& Component::GetGameObject() const
{
    return *m_GameObject;
}

inline bool Component::IsActive() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject && gameObject->IsActive();
}

template <class T> T* Component::QueryComponent() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->QueryComponent<T>() : nullptr;
}

} // namespace Vorna
