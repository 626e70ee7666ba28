/*
 * Starts and stops a behaviour's coroutines for the engine and for scripts. Starts end in
 * StartCoroutine, which a start by name reaches through CallMethod and TryStartCoroutine. The
 * method travels along that path, so StopCoroutine can match it by name; a bare enumerator from a
 * script comes without one.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptError.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

std::string DescribeFailedStart(const char* methodName)
{
    return methodName ? FormatString("Coroutine '%s' couldn't be started!", methodName)
                      : "Coroutine couldn't be started!";
}

MonoObject* ToScriptObject(Coroutine* coroutine)
{
    return coroutine ? coroutine->CreateScriptObject() : nullptr;
}

} // namespace

Coroutine* MonoBehaviour::StartCoroutine(MonoObject* enumerator, MonoMethod* method)
{
    // Without both methods the enumerator can't be driven, so nothing joins the list and the
    // failure is logged.
    if (const Coroutine::Steps steps(*enumerator); steps.AreComplete())
        return Coroutine::Start(*this, m_Coroutines, steps, method);
    LogInfo(DescribeFailedStart(method ? mono_method_get_name(method) : nullptr), this);
    return nullptr;
}

Coroutine* MonoBehaviour::TryStartCoroutine(MonoMethod* method, MonoObject* result)
{
    // A result alone isn't enough: a method that returns a string, say, gives an object that must
    // not be stepped.
    return result && IsCoroutine(method) ? StartCoroutine(result, method) : nullptr;
}

MonoObject* MonoBehaviour::StartCoroutineManaged(MonoObject* enumerator)
{
    // StartCoroutine dereferences the enumerator, so null has to end here.
    if (!enumerator)
        RaiseNullException();
    if (IsActive())
        return ToScriptObject(StartCoroutine(enumerator, nullptr));
    LogError(
        FormatString("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName().c_str()),
        this);
    return nullptr;
}

MonoObject* MonoBehaviour::StartCoroutineByNameManaged(const std::string& name, MonoObject* argument)
{
    return ToScriptObject(StartCoroutineByName(name, argument));
}

Coroutine* MonoBehaviour::StartCoroutineByName(const std::string& name, MonoObject* argument)
{
    if (!IsActive()) {
        LogError(FormatString("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                              name.c_str(), GetName().c_str()),
                 this);
        return nullptr;
    }
    // Null can also mean that the method ran but returned no enumerator, or ended in its first
    // step.
    if (MonoMethod* method = FindMethod(name))
        return CallMethod(method, argument);
    LogError(DescribeFailedStart(name.c_str()), this);
    return nullptr;
}

void MonoBehaviour::StopCoroutine(const std::string& name)
{
    Coroutine::StopByName(*this, name);
}

void MonoBehaviour::StopAllCoroutines()
{
    if (!m_Coroutines.empty())
        Coroutine::StopAll(*this, m_Coroutines);
}

} // namespace Vorna
