#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <map>

namespace Vorna {

/// The messages that go to observers instead of to a game object's components.
enum class Notification { OnDestroyedComponent };

/// Tells one object when another posts a notification. A receiver removes its observers before it is destroyed.
class NotificationManager final : public GlobalGameManager {
    VORNA_CLASS(NotificationManager, GlobalGameManager)

public:
    using Callback = void (*)(Object* sender, Object& receiver);

    void AddObserver(Notification notification, Callback callback, Object& receiver, const Object* sender);
    /// For all senders. False when the receiver observed none.
    bool RemoveObserver(Notification notification, const Object& receiver);
    /// Calls the sender's observers in the order they were added. A callback may add and remove observers: those added
    /// are not called for this post.
    void PostNotification(Notification notification, Object* sender);

private:
    struct Key {
        Notification notification;
        int32_t senderID;
        uint64_t sequence;

        auto operator<=>(const Key&) const = default;
    };
    struct Observer {
        Object* receiver;
        Callback callback;
    };

    std::map<Key, Observer> m_Observers;
    uint64_t m_NextSequence = 0;
};

NotificationManager& GetNotificationManager();

} // namespace Vorna
