/*
 * Converts an argument to what a script method expects, runs the method, and starts a coroutine if
 * it returned one. CallMethod takes a managed object; HandleScriptMessage takes a variant whose
 * held type picks the conversion. Both check that the behaviour survived before they touch it
 * again. In the helpers an empty optional means a mismatch and cancels the call, while a null
 * inside one is passed on as the argument.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cmath>

// Calls that carry an argument, or may start a coroutine: methods found by name, and the engine's messages.

namespace Vorna {
namespace {

/// A double holds any int and any float exactly.
std::optional<double> UnboxNumber(MonoObject& object)
{
    switch (GetTypeCode(mono_object_get_class(&object))) {
    case MonoTypeCode::Int32: return GetMonoObjectData<int32_t>(object);
    case MonoTypeCode::Single: return GetMonoObjectData<float>(object);
    case MonoTypeCode::Double: return GetMonoObjectData<double>(object);
    default: return {};
    }
}

template <class T> MonoObject* Box(MonoClass* managedClass, T value)
{
    return mono_value_box(mono_domain_get(), managedClass, &value);
}

// Casting a NaN or an out-of-range double to an int is undefined in C++, so both are dealt with
// first: 3e9 gives 2147483647, -2.7 gives -2 and NaN gives 0.
int32_t TruncateSaturated(double value)
{
    using Limits = std::numeric_limits<int32_t>;
    return std::isnan(value) ? 0 : static_cast<int32_t>(std::clamp<double>(value, Limits::min(), Limits::max()));
}

/// Ints, floats and doubles stand in for each other. Any other argument comes back as it is.
MonoObject* ConvertNumber(MonoObject& argument, MonoType* parameter)
{
    MonoClass* wanted = mono_class_from_mono_type(parameter);
    const std::optional<double> number = UnboxNumber(argument);
    // An argument of the right class already is passed on without a new box. Otherwise a boxed
    // float of 2.9 for an int parameter becomes a new boxed 2.
    if (!number || mono_object_get_class(&argument) == wanted)
        return &argument;
    switch (mono_type_get_type(parameter)) {
    case MonoTypeCode::Int32: return Box(wanted, TruncateSaturated(*number));
    case MonoTypeCode::Single: return Box(wanted, static_cast<float>(*number));
    case MonoTypeCode::Double: return Box(wanted, *number);
    default: return &argument;
    }
}

/// Nothing, and an error, when the method takes another class.
std::optional<void*> MatchScriptObject(MonoMethod* method, MonoObject& object, const Object& receiver)
{
    MonoType* parameter = GetParameterType(method, 0);
    const std::optional<void*> matched = MatchArgument(parameter, object);
    if (!matched) {
        LogError(FormatString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                              mono_method_get_name(method), mono_class_get_name(mono_object_get_class(&object)),
                              mono_class_get_name(mono_class_from_mono_type(parameter))),
                 &receiver);
    }
    return matched;
}

/// The method's parameter was checked against the message when the script was loaded. The result may point into `data`.
std::optional<void*> GetMessageArgument(MonoMethod* method, MessageData& data, const Object& receiver)
{
    // A number is passed by its address inside the variant, as Mono expects for values, and an
    // object by its managed pointer. A held type that none of the branches names gives null.
    const auto convert = [&]<class T>(T& value) -> std::optional<void*> {
        if constexpr (std::is_arithmetic_v<T>)
            return &value;
        else if constexpr (std::is_same_v<T, Object*>)
            return ObjectToScriptObject(value);
        else if constexpr (std::is_same_v<T, MonoObject*>)
            return value ? MatchScriptObject(method, *value, receiver) : nullptr;
        else if constexpr (std::is_same_v<T, const Collision*>)
            return value ? CollisionToScriptObject(*value) : nullptr;
        else
            return nullptr;
    };
    // A method without parameters gets a null argument, not an empty optional, so the call still
    // goes ahead.
    return GetParameterCount(method) == 0 ? nullptr : std::visit(convert, data);
}

} // namespace

Coroutine* MonoBehaviour::CallMethod(MonoMethod* method, MonoObject* argument)
{
    if (argument && GetParameterCount(method) == 1)
        argument = ConvertNumber(*argument, GetParameterType(method, 0));

    const LazyPtr<MonoBehaviour> self(this);
    MonoObject* result = CallMonoMethod(m_ScriptClass, GetInstance(), method, argument, this);
    return self.GetIfResolved() ? TryStartCoroutine(method, result) : nullptr;
}

bool MonoBehaviour::CallMethodByName(std::string_view name)
{
    // Searches the class itself rather than the method table. CallMethodInactive accepts the null
    // of a failed search, and starts no coroutine from the result.
    MonoMethod* method = GetInstance() ? FindParameterlessInstanceMethod(m_ScriptClass, name) : nullptr;
    CallMethodInactive(method);
    return method != nullptr;
}

bool MonoBehaviour::CanHandleScriptMessage(Object& receiver, MessageID message)
{
    return (*static_cast<MonoBehaviour&>(receiver).m_Methods)[message] != nullptr;
}

void MonoBehaviour::HandleScriptMessage(Object& receiver, MessageID message, const MessageData& data)
{
    auto& behaviour = static_cast<MonoBehaviour&>(receiver);
    MonoMethod* method = (*behaviour.m_Methods)[message];
    if (!method)
        return;
    // The argument may point into this copy, so it must outlive the call below.
    MessageData value = data;
    std::optional<void*> argument = GetMessageArgument(method, value, behaviour);
    if (!argument)
        return;

    const LazyPtr<MonoBehaviour> survivor(&behaviour);
    // Mono wants an array of argument pointers; the address of the one pointer serves as an array
    // of one.
    MonoObject* result = InvokeLogged(method, behaviour.GetInstance(), &*argument, &behaviour);
    if (survivor.GetIfResolved())
        behaviour.TryStartCoroutine(method, result);
}

} // namespace Vorna
