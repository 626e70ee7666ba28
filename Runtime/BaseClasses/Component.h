#pragma once

#include "Runtime/BaseClasses/LazyPtr.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

namespace Vorna {

class GameObject;

/// Why a game object is switched on or off; passed on to its components.
enum class ActivationMode : uint32_t {
    Default = 0,
    Internal = 1, ///< The engine wakes a clone, or carries a kept object across a level load.
};

/// Extra work that a component wants from the engine.
enum class CallbackMask : int32_t {
    None = 0,
    CollisionStay = 0x1,
    CollisionEnterOrExit = 0x2,
    TransformChanged = 0x8,
    WillRenderObject = 0x10,
    Invalid = -1, ///< Not worked out. It has every bit set.
};
template <> inline constexpr bool kIsFlagEnum<CallbackMask> = true;

/// A part of a game object. Its destruction is announced through the notification manager.
/// The inline members that reach into the game object are defined in GameObject.h.
class Component : public EditorExtension {
    VORNA_CLASS(Component, EditorExtension)

public:
    ~Component() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void ClearReferences() override;

    /// The game object's name; without one, the class name.
    const std::string& GetName() const override;
    void SetName(std::string_view name) override;

    /// Null while the component is not attached.
    inline GameObject* GetGameObjectPtr() const;
    inline GameObject& GetGameObject() const;
    int32_t GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    /// Only the game object calls this. Null detaches.
    void SetGameObjectInternal(GameObject* gameObject);

    inline bool IsActive() const;
    /// A sibling, or null.
    template <class T> T* QueryComponent() const;
    /// Sends to all components of the game object, if there is one.
    void SendMessageAny(MessageID message, const MessageData& data = {});

    /// The extra work that this component wants from the engine.
    virtual CallbackMask GetCallbackMask() { return CallbackMask::None; }
    /// What the game object's components want between them has changed.
    virtual void CallbackMaskChanged(CallbackMask) {}
    /// The game object became active, or the component was added to an active one.
    virtual void ActivateComponent(ActivationMode) {}
    /// The game object became inactive, or the component is being removed from an active one.
    virtual void DeactivateComponent(ActivationMode) {}

private:
    LazyPtr<GameObject> m_GameObject;
};

} // namespace Vorna
