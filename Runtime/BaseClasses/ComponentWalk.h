#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"

namespace Vorna {

/// Goes through a game object's components, each once and in order, while scripts add and remove components or destroy
/// the game object itself:
///     for (ComponentWalk walk(gameObject); walk.Advance();) ...
class ComponentWalk {
public:
    explicit ComponentWalk(GameObject& gameObject) : m_GameObject(gameObject) { gameObject.m_Walks.push_back(m_Node); }

    /// False after the last component, and once the game object is gone.
    bool Advance() { return IsGameObjectAlive() && m_Next++ < m_GameObject.GetComponentCount(); }
    /// The same, passing over the entries whose stored class has no handler for the message. Nothing can change the
    /// list while it looks, so it looks at the entries themselves.
    bool AdvanceToHandlerOf(MessageID message)
    {
        if (!IsGameObjectAlive())
            return false;
        const std::vector<GameObject::ComponentEntry>& entries = m_GameObject.m_Component;
        if (m_Next >= entries.size())
            return false;
        const GameObject::ComponentEntry* const end = entries.data() + entries.size();
        for (const GameObject::ComponentEntry* entry = entries.data() + m_Next; entry != end; ++entry) {
            if (ClassSupportsMessage(entry->classID, message)) {
                m_Next = static_cast<size_t>(entry - entries.data()) + 1;
                return true;
            }
        }
        m_Next = entries.size();
        return false;
    }
    bool IsGameObjectAlive() const { return m_Node.is_attached(); }

    // Of the entry that `Advance` has just reached.
    ClassID GetClassID() const { return m_GameObject.GetComponentClassIDAtIndex(m_Next - 1); }
    Component* GetComponent() const { return m_GameObject.GetComponentAtIndex(m_Next - 1); }

private:
    friend class GameObject;

    GameObject& m_GameObject;
    size_t m_Next = 0;
    ListNode<ComponentWalk> m_Node{this};
};

} // namespace Vorna
