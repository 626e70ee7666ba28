/*
 * Ties a component to its game object through a lazy pointer, and passes name changes and messages
 * on to that object. While none is attached, such requests do nothing and the class name stands in
 * for the name. The destructor takes a component that is not persistent out of its loaded game
 * object before it announces the destruction.
 */
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(Component);

Component::~Component()
{
    // One that still belongs to a file keeps its entry, through which it is read again.
    GameObject* gameObject = PPtr<GameObject>(GetGameObjectInstanceID()).GetIfLoaded();
    if (gameObject && !IsPersistent())
        gameObject->ForgetComponent(*this);

    // A null result is allowed for, so a component can also be destroyed while there is no such
    // manager.
    if (NotificationManager* notifications = FindManager<NotificationManager>())
        notifications->PostNotification(Notification::OnDestroyedComponent, this);
}

template <class Visitor> void Component::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    // A `PPtrWalker` is shown the link even when the option keeps it out of other transfers.
    if (std::is_same_v<Visitor, PPtrWalker> || !transfer.HasOption(TransferOptions::OmitComponentLinks))
        transfer.Transfer(m_GameObject, "m_GameObject", kOwnershipLink);
}

void Component::ClearReferences()
{
    Super::ClearReferences();
    m_GameObject = nullptr;
}

const std::string& Component::GetName() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject ? gameObject->GetName() : GetClassName();
}

void Component::SetName(std::string_view name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
}

void Component::SetGameObjectInternal(GameObject* gameObject)
{
    m_GameObject = gameObject;
}

void Component::SendMessageAny(MessageID message, const MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
}

} // namespace Vorna
