#pragma once

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"

// Which class handles which message. A class says so in its `InitializeClass`:
//     RegisterMessageCallback<&Light::OnTransformChanged>(MessageID::OnTransformChanged);
// and its derived classes inherit the handler unless they register their own. Main thread only.

namespace Vorna {

class Component;

using MessageCallback = void (*)(Object& receiver, MessageID message, const MessageData& data);
using CanHandleMessageCheck = bool (*)(Object& receiver, MessageID message);

/// A callback that names a parameter type other than the message's is reported, and never called.
void RegisterMessageCallback(ClassID classID, MessageID message, MessageCallback callback,
                             MessageParameter parameter = MessageParameter::None);

/// For script components: takes every message open to scripts for which the class has no callback.
void RegisterDefaultMessageCallback(ClassID classID, MessageCallback callback, CanHandleMessageCheck canHandle);

/// Hands the registered callbacks down to derived classes. Follows `InitializeAllClasses`.
void BuildMessageHandlerTables();
/// Lets the message reach the class again, or keeps it away for now. A class without a handler for it stays without.
void SetMessageSupported(ClassID classID, MessageID message, bool supported);
void CleanupMessageHandlers();

namespace Detail {

/// For each class, one bit for each message.
extern uint64_t gSupportedMessages[kClassIDLimit];
static_assert(kMessageCount <= 64);

template <class Method> struct MessageMethod;

template <class Class> struct MessageMethod<void (Class::*)()> {
    using Receiver = Class;
    static constexpr MessageParameter kParameter = MessageParameter::None;
    static void Call(Class& receiver, void (Class::*method)(), const MessageData&) { (receiver.*method)(); }
};

template <class Class, class Argument> struct MessageMethod<void (Class::*)(Argument)> {
    static constexpr bool kTakesComponent = std::is_same_v<Argument, Component*>;
    static_assert(kTakesComponent || std::is_same_v<Argument, int32_t> || std::is_enum_v<Argument>);

    using Receiver = Class;
    static constexpr MessageParameter kParameter =
        kTakesComponent ? MessageParameter::Component : MessageParameter::Int;
    static void Call(Class& receiver, void (Class::*method)(Argument), const MessageData& data)
    {
        const auto* value = std::get_if<std::conditional_t<kTakesComponent, Object*, int32_t>>(&data);
        (receiver.*method)(value ? static_cast<Argument>(*value) : Argument{});
    }
};

} // namespace Detail

/// Registers a member function for the class that declares it. It takes nothing, an `int32_t`, an enumeration (sent as
/// an `int32_t`) or a `Component*`.
template <auto kMethod> void RegisterMessageCallback(MessageID message)
{
    using Method = Detail::MessageMethod<decltype(kMethod)>;
    using Receiver = typename Method::Receiver;
    const MessageCallback callback = [](Object& receiver, MessageID, const MessageData& data) {
        Method::Call(static_cast<Receiver&>(receiver), kMethod, data);
    };
    RegisterMessageCallback(Receiver::kClassID, message, callback, Method::kParameter);
}

inline bool ClassSupportsMessage(ClassID classID, MessageID message)
{
    const size_t index = ToIndex(classID);
    return index < kClassIDLimit && (Detail::gSupportedMessages[index] >> ToUnderlying(message) & 1);
}

/// Whether this very object would act on the message: a script component does only if its script has the method.
bool CanHandleMessage(Object& receiver, MessageID message);

/// Does nothing when the object's class has no handler for the message.
void SendMessageToObject(Object& receiver, MessageID message, const MessageData& data = {});

} // namespace Vorna
