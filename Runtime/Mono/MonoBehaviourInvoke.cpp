/*
 * Schedules script methods to be called by name, and cancels or finds those requests, through the
 * delayed call manager. A request is filed under the behaviour's instance ID and `InvokeCallback`,
 * with the name as its data, so cancelling and asking must pass that same callback to meet what
 * was scheduled here.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Mono/ScriptError.h"

// Each request is one delayed call, which owns the method's name.

namespace Vorna {
namespace {

constexpr float kRepeatRateLimit = 0.00001f;

void InvokeCallback(Object* behaviour, void* name)
{
    static_cast<MonoBehaviour*>(behaviour)->CallMethodByName(*static_cast<std::string*>(name));
}

// Compares contents, since the pending call holds its own copy of the name at another address.
bool InvokeNameEquals(void* name, const void* wanted)
{
    return *static_cast<std::string*>(name) == *static_cast<const std::string*>(wanted);
}

void FreeName(void* name)
{
    delete static_cast<std::string*>(name);
}

} // namespace

void MonoBehaviour::InvokeRepeating(std::string name, float delay, float repeatRate)
{
    // Written as a negation so that NaN is refused too. 0 and 0.00002 pass; 0.000005 and negative
    // rates raise.
    if (!(repeatRate > kRepeatRateLimit || repeatRate == 0))
        RaiseMonoException("Invoke repeat rate has to be larger than 0.00001F)");
    ScheduleDelayedCall(InvokeCallback, GetInstanceID(), delay, new std::string(std::move(name)), repeatRate, FreeName,
                        DelayedCallMode::AfterFixedStepOrUpdate);
}

void MonoBehaviour::CancelInvoke(const std::string& name)
{
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), InvokeCallback, InvokeNameEquals, &name);
}

void MonoBehaviour::CancelAllInvokes()
{
    GetDelayedCallManager().CancelCallDelayed(GetInstanceID(), InvokeCallback);
}

bool MonoBehaviour::IsInvoking(const std::string& name) const
{
    return GetDelayedCallManager().HasDelayedCall(GetInstanceID(), InvokeCallback, InvokeNameEquals, &name);
}

bool MonoBehaviour::IsInvokingAny() const
{
    return GetDelayedCallManager().HasDelayedCall(GetInstanceID(), InvokeCallback);
}

} // namespace Vorna
