/*
 * Collects the message callbacks that classes register, builds one dispatch table for each class,
 * and sends messages through these tables. Registration fills `gRegistrations`;
 * `BuildMessageHandlerTables` then merges every class with its ancestors into `gTables` and
 * derives the bit masks in `gSupportedMessages`. Checking and sending test the mask first: a set
 * bit promises that the class has a table, with either a callback for the message or a default
 * one. Callbacks therefore have to be registered before the build.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

namespace Vorna {

uint64_t Detail::gSupportedMessages[kClassIDLimit];

namespace {

// Both arrays are indexed by message id. A null callback means that the class has none of its own
// for that message.
struct MessageCallbackTable {
    std::array<MessageCallback, kMessageCount> callbacks{};
    std::array<MessageParameter, kMessageCount> parameters{};
    MessageCallback defaultCallback = nullptr;
    CanHandleMessageCheck canHandle = nullptr;

    /// Fills what is still empty.
    void Inherit(const MessageCallbackTable& base)
    {
        for (size_t i = 0; i < kMessageCount; ++i) {
            // The parameter type describes the callback beside it, so the two are taken over
            // together or not at all.
            if (!callbacks[i]) {
                callbacks[i] = base.callbacks[i];
                parameters[i] = base.parameters[i];
            }
        }
        // `canHandle` answers for this very default callback, so it is never inherited alone.
        if (!defaultCallback) {
            defaultCallback = base.defaultCallback;
            canHandle = base.canHandle;
        }
    }
};

std::map<ClassID, MessageCallbackTable> gRegistrations;
/// With what is inherited. Null for a class that handles nothing.
std::array<std::unique_ptr<MessageCallbackTable>, kClassIDLimit> gTables;

std::unique_ptr<MessageCallbackTable> CollectCallbacks(ClassID classID)
{
    std::unique_ptr<MessageCallbackTable> table;
    // Goes from the class up towards the root. As `Inherit` fills only gaps, the most derived
    // registration wins. The walk ends before `Object`, whose own registrations are not collected.
    for (ClassID source = classID; source != ClassID::Object; source = GetSuperClassID(source)) {
        const auto registered = gRegistrations.find(source);
        if (registered == gRegistrations.end())
            continue;
        if (!table)
            table = std::make_unique<MessageCallbackTable>();
        table->Inherit(registered->second);
    }
    return table;
}

bool Supports(ClassID classID, const MessageCallbackTable& table, const MessageIdentifier& message)
{
    // The default callback stands in for script messages only: with nothing else registered, a
    // class supports OnBecameVisible but not OnTransformChanged.
    if (!table.callbacks[ToUnderlying(message.id)])
        return table.defaultCallback && message.audience == MessageAudience::Scripts;

    const MessageParameter parameter = table.parameters[ToUnderlying(message.id)];
    // A callback without a parameter fits any message. One that takes an Int is refused for
    // OnTriggerEnter, which carries a Collider.
    if (parameter == MessageParameter::None || parameter == message.parameter)
        return true;
    LogError(FormatString("The message: %s in the class with classID: %d uses a parameter type that is different from "
                          "the messages parameter type.",
                          message.name, ToUnderlying(classID)));
    return false;
}

} // namespace

void RegisterMessageCallback(ClassID classID, MessageID message, MessageCallback callback, MessageParameter parameter)
{
    MessageCallbackTable& table = gRegistrations[classID];
    table.callbacks[ToUnderlying(message)] = callback;
    table.parameters[ToUnderlying(message)] = parameter;
}

void RegisterDefaultMessageCallback(ClassID classID, MessageCallback callback, CanHandleMessageCheck canHandle)
{
    MessageCallbackTable& table = gRegistrations[classID];
    table.defaultCallback = callback;
    table.canHandle = canHandle;
}

void BuildMessageHandlerTables()
{
    for (const ClassID classID : CollectDerivedClassIDs(ClassID::Object)) {
        const auto& table = gTables[ToIndex(classID)] = CollectCallbacks(classID);
        uint64_t supported = 0;
        for (const MessageIdentifier& message : GetMessageIdentifiers()) {
            if (table && Supports(classID, *table, message))
                supported |= uint64_t{1} << ToUnderlying(message.id);
        }
        Detail::gSupportedMessages[ToIndex(classID)] = supported;
    }
    // The tables hold copies, so the registrations are no longer needed. Another build would see
    // only what is registered after this.
    gRegistrations.clear();
}

void SetMessageSupported(ClassID classID, MessageID message, bool supported)
{
    const size_t index = ToIndex(classID);
    if (index >= kClassIDLimit)
        return;
    const MessageCallbackTable* table = gTables[index].get();
    const uint64_t bit = uint64_t{1} << ToUnderlying(message);
    // Support is checked again before the bit is set, as senders call through the table without
    // testing for null. Clearing a bit needs no such check.
    if (supported && table && Supports(classID, *table, GetMessageIdentifier(message)))
        Detail::gSupportedMessages[index] |= bit;
    else if (!supported)
        Detail::gSupportedMessages[index] &= ~bit;
}

void CleanupMessageHandlers()
{
    gRegistrations.clear();
    gTables = {};
    // The masks go together with the tables, because a bit left set would lead a sender to a null
    // table.
    std::ranges::fill(Detail::gSupportedMessages, 0);
}

bool CanHandleMessage(Object& receiver, MessageID message)
{
    if (!ClassSupportsMessage(receiver.GetClassID(), message))
        return false;
    const MessageCallbackTable& table = *gTables[ToIndex(receiver.GetClassID())];
    // Without a callback of its own, the message got its bit through the default callback, so the
    // answer depends on the single object.
    return table.callbacks[ToUnderlying(message)] || table.canHandle(receiver, message);
}

void SendMessageToObject(Object& receiver, MessageID message, const MessageData& data)
{
    if (!ClassSupportsMessage(receiver.GetClassID(), message))
        return;
    const MessageCallbackTable& table = *gTables[ToIndex(receiver.GetClassID())];
    const MessageCallback callback = table.callbacks[ToUnderlying(message)];
    (callback ? callback : table.defaultCallback)(receiver, message, data);
}

} // namespace Vorna
