/*
 * Keeps observers in a map ordered by notification, sender id and a rising sequence number, so
 * those of one post lie together in the order they were added. A null sender counts as id 0, and
 * its observers hear only posts without a sender.
 */
#include "Runtime/BaseClasses/NotificationManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterClass.h"

namespace Vorna {

VORNA_REGISTER_CLASS(NotificationManager);

NotificationManager& GetNotificationManager()
{
    return GetManager<NotificationManager>();
}

void NotificationManager::AddObserver(Notification notification, Callback callback, Object& receiver,
                                      const Object* sender)
{
    const Key key{notification, sender ? sender->GetInstanceID() : 0, m_NextSequence++};
    m_Observers.emplace(key, Observer{&receiver, callback});
}

bool NotificationManager::RemoveObserver(Notification notification, const Object& receiver)
{
    // Searches the whole map, since the receiver is not part of the key.
    return 0 != std::erase_if(m_Observers, [&](const auto& entry) {
               return entry.first.notification == notification && entry.second.receiver == &receiver;
           });
}

void NotificationManager::PostNotification(Notification notification, Object* sender)
{
    const int32_t senderID = sender ? sender->GetInstanceID() : 0;
    // Observers added by a callback get this sequence number or a higher one, and so fall outside
    // the range.
    const Key end{notification, senderID, m_NextSequence};

    // No iterator is kept across a callback, which may erase any entry.
    auto next = m_Observers.lower_bound({notification, senderID, 0});
    while (next != m_Observers.end() && next->first < end) {
        // Copied, because the callback may erase this entry; `upper_bound` finds the successor
        // even when the key is gone.
        const auto [key, observer] = *next;
        observer.callback(sender, *observer.receiver);
        next = m_Observers.upper_bound(key);
    }
}

} // namespace Vorna
