/*
 * Counts an operation's references and keeps its one finish callback, whose cleanup runs whether
 * the callback is invoked, replaced or cancelled.
 */
#include "Runtime/Persistence/AsyncOperation.h"

#include "Runtime/BaseClasses/PPtr.h"

#include <utility>

namespace Vorna {

void AsyncOperation::Release()
{
    if (--m_ReferenceCount == 0)
        delete this;
}

void AsyncOperation::SetFinishCallback(FinishCallback callback, Object* object, void* userData, Cleanup cleanup)
{
    std::exchange(m_Waiter, {callback, cleanup, userData, PPtr<Object>(object).GetInstanceID()}).CleanUp();
}

void AsyncOperation::InvokeFinishCallback()
{
    // Emptied first, so that a callback set during the call is kept. If the object is gone the
    // callback is skipped, but not the cleanup.
    const Waiter waiter = std::exchange(m_Waiter, {});
    if (Object* object = waiter.callback ? InstanceIDToObject(waiter.instanceID) : nullptr)
        waiter.callback(object, waiter.userData);
    waiter.CleanUp();
}

void AsyncOperation::CancelFinishCallback()
{
    std::exchange(m_Waiter, {}).CleanUp();
}

void AsyncOperation::Waiter::CleanUp() const
{
    if (callback && cleanup)
        cleanup(userData);
}

} // namespace Vorna
