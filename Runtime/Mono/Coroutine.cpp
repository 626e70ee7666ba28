/*
 * Drives a managed enumerator as a coroutine. Start runs the first step at once; a step calls
 * MoveNext, and WaitFor turns the yielded value into a delayed call, an operation's callback or a
 * link to another coroutine, through which control later comes back to Step. A pending wait holds
 * a reference, and the coroutine ends when the last one is released. Script handles hold only the
 * record, so its memory can outlast the coroutine; a null m_Owner marks one that has stopped.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptLog.h"
#include "Runtime/Mono/YieldedDownload.h"
#include "Runtime/Persistence/AsyncOperation.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

// C# iterator classes implement the untyped Current explicitly, which gives its getter the full
// interface name. Call uses both methods unchecked, so they must be found before Start.
Coroutine::Steps::Steps(MonoObject& object)
    : enumerator(&object),
      moveNext(FindParameterlessInstanceMethod(mono_object_get_class(&object), "MoveNext")),
      getCurrent(
          FindParameterlessInstanceMethod(mono_object_get_class(&object), "System.Collections.IEnumerator.get_Current"))
{
}

// The handle is pinned, so the collector neither frees nor moves the enumerator, and the raw
// pointer in m_Steps stays valid until the handle is freed.
Coroutine::Coroutine(MonoBehaviour& owner, const Steps& steps, MonoMethod* method)
    : m_Steps(steps), m_EnumeratorHandle(mono_gchandle_new(steps.enumerator, true)), m_Method(method), m_Owner(&owner)
{
}

Coroutine::~Coroutine()
{
    if (m_Node.is_attached())
        LogMessage("coroutine->m_Node.is_attached()", LogMode::Assert);
}

Coroutine* Coroutine::Start(MonoBehaviour& owner, List<Coroutine>& running, const Steps& steps, MonoMethod* method)
{
    auto* coroutine = new Coroutine(owner, steps, method);
    running.push_back(coroutine->m_Node);
    coroutine->Step();
    // One reference is this function's own and a pending wait holds another: a count of 2 means
    // that the coroutine is waiting, 1 that it has ended and Release may delete it.
    const bool goesOn = coroutine->m_ReferenceCount > 1;
    coroutine->Release();
    return goesOn ? coroutine : nullptr;
}

void Coroutine::StopByName(const MonoBehaviour& owner, const std::string& methodName)
{
    const DelayedCallMatcher hasName = [](void* coroutine, const void* name) {
        MonoMethod* method = static_cast<Coroutine*>(coroutine)->m_Method;
        return method && mono_method_get_name(method) == *static_cast<const std::string*>(name);
    };
    GetDelayedCallManager().CancelCallDelayed(owner.GetInstanceID(), Continue, hasName, &methodName);
}

void Coroutine::StopAll(const MonoBehaviour& owner, List<Coroutine>& running)
{
    if (auto* delayedCalls = FindManager<DelayedCallManager>()) {
        delayedCalls->CancelCallDelayed(owner.GetInstanceID(), Continue);
        if (const DelayedCallback downloadPoll = GetYieldedDownloadHook().poll)
            delayedCalls->CancelCallDelayed(owner.GetInstanceID(), downloadPoll);
    }
    // Stop unlinks the front element, which moves the loop on. If the coroutine waits for another,
    // that link is cut and its reference dropped, which may free the coroutine.
    while (!running.empty()) {
        Coroutine& coroutine = running.front();
        coroutine.Stop();
        if (coroutine.m_WaitingFor)
            coroutine.m_WaitingFor->TakeWaiter()->Release();
    }
}

MonoObject* Coroutine::CreateScriptObject()
{
    // Counted apart from m_ReferenceCount: the handle keeps the record's memory, but does not keep
    // the coroutine going.
    ++m_RecordHolders;
    MonoObject* handle = mono_object_new(mono_domain_get(), GetCommonScriptingClasses().coroutine);
    static_cast<PointerWrapper*>(handle)->ptr = this;
    return handle;
}

// The caller holds a reference, so the record outlives whatever the script does.
void Coroutine::Step()
{
    // No value means that the call threw. Nothing is scheduled then, so the coroutine ends once
    // the caller releases it, and a waiter is released without being stepped.
    const std::optional<MonoObject*> hasMore = Call(m_Steps.moveNext);
    if (!hasMore)
        return;
    if (!IsBoxedBooleanTrue(*hasMore))
        return Finish();
    // The script may have stopped this coroutine during MoveNext; Stop clears m_Owner, which Call
    // needs.
    if (!m_Owner)
        return;
    if (const std::optional<MonoObject*> yielded = Call(m_Steps.getCurrent); yielded && m_Owner)
        WaitFor(*yielded);
}

std::optional<MonoObject*> Coroutine::Call(MonoMethod* method) const
{
    // The methods of a struct, such as a list's enumerator, want the value and not its box.
    const bool isStruct = mono_class_is_valuetype(mono_method_get_class(method));
    // Unboxing yields a pointer into the box, so what MoveNext changes in a struct is still there
    // at the next step.
    void* self = isStruct ? mono_object_unbox(m_Steps.enumerator) : m_Steps.enumerator;
    const ScriptCallContext owner(m_Owner);
    MonoObject* exception;
    MonoObject* result = MonoRuntimeInvokeProfiled(method, self, nullptr, &exception, m_Owner->GetScriptClass());
    if (!exception)
        return result;
    LogMonoException(exception, owner.Find());
    return {};
}

void Coroutine::Finish()
{
    // Stopped before the waiter runs: if the waiter yields this coroutine again, WaitForCoroutine
    // finds no owner and waits for the next frame.
    Stop();
    if (Coroutine* waiter = TakeWaiter()) {
        if (waiter->m_Owner)
            waiter->Step();
        waiter->Release();
    }
}

void Coroutine::WaitFor(MonoObject* yielded)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // Null and values of other classes, such as a boxed number, reach the last branch and wait for
    // the next frame.
    MonoClass* yieldedClass = yielded ? mono_object_get_class(yielded) : nullptr;
    if (IsSubclassOf(yieldedClass, common.waitForSeconds))
        WaitForNextFrame(GetMonoObjectData<float>(*yielded));
    else if (IsSubclassOf(yieldedClass, common.waitForFixedUpdate))
        Schedule(0, DelayedCallMode::AfterFixedStep);
    else if (IsSubclassOf(yieldedClass, common.waitForEndOfFrame))
        Schedule(0, DelayedCallMode::EndOfFrame);
    else if (IsSubclassOf(yieldedClass, common.coroutine))
        WaitForCoroutine(GetMonoObjectData<Coroutine*>(*yielded));
    else if (IsSubclassOf(yieldedClass, common.asyncOperation))
        WaitForOperation(GetMonoObjectData<AsyncOperation*>(*yielded));
    else if (IsSubclassOf(yieldedClass, common.www))
        WaitForDownload(GetMonoObjectData<void*>(*yielded));
    else
        WaitForNextFrame();
}

void Coroutine::WaitForCoroutine(Coroutine* other)
{
    if (!other || !other->m_Owner)
        return WaitForNextFrame();
    // There is room for one waiter. A second one schedules nothing and takes no reference, so it
    // ends when its caller releases it.
    if (other->m_Waiter) {
        LogInfo("Another coroutine is already waiting for this coroutine!\n"
                "Currently only one coroutine can wait for another coroutine!",
                m_Owner);
        return;
    }
    // This reference belongs to the link; whoever calls TakeWaiter has to release it.
    ++m_ReferenceCount;
    other->m_Waiter = this;
    m_WaitingFor = other;
}

void Coroutine::WaitForOperation(AsyncOperation* operation)
{
    if (!operation || operation->IsDone())
        return WaitForNextFrame();
    if (operation->HasFinishCallback()) {
        WaitForNextFrame();
        LogError("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                 "operation can only be yielded once.",
                 m_Owner);
        return;
    }
    ++m_ReferenceCount;
    operation->SetFinishCallback(Continue, m_Owner, this, ReleaseContinuation);
}

void Coroutine::WaitForDownload(void* download)
{
    const YieldedDownloadHook& hook = GetYieldedDownloadHook();
    if (!download || !hook.callWhenDone)
        return WaitForNextFrame();
    ++m_ReferenceCount;
    hook.callWhenDone(download, Continue, m_Owner, this, ReleaseContinuation);
}

void Coroutine::WaitForNextFrame(float delay)
{
    Schedule(delay, DelayedCallMode::AfterUpdate | DelayedCallMode::WaitForNextFrame);
}

void Coroutine::Schedule(float delay, DelayedCallMode mode)
{
    ++m_ReferenceCount;
    ScheduleDelayedCall(Continue, m_Owner->GetInstanceID(), delay, this, 0, ReleaseContinuation, mode);
}

namespace {
constinit YieldedDownloadHook gYieldedDownloadHook;
} // namespace

void SetYieldedDownloadHook(const YieldedDownloadHook& hook)
{
    gYieldedDownloadHook = hook;
}

const YieldedDownloadHook& GetYieldedDownloadHook()
{
    return gYieldedDownloadHook;
}

void Coroutine::Continue(Object* behaviour, void* coroutine)
{
    // A stopped coroutine has no owner and must not step. The reference is dropped in
    // ReleaseContinuation, not here.
    if (auto* self = static_cast<Coroutine*>(coroutine); self->m_Owner == behaviour)
        self->Step();
    else
        LogError("Coroutine continue failure");
}

void Coroutine::ReleaseContinuation(void* coroutine)
{
    static_cast<Coroutine*>(coroutine)->Release();
}

Coroutine* Coroutine::TakeWaiter()
{
    // Both ends of the link are cleared together, so m_WaitingFor never points to a freed
    // coroutine.
    if (m_Waiter)
        m_Waiter->m_WaitingFor = nullptr;
    return std::exchange(m_Waiter, nullptr);
}

void Coroutine::Stop()
{
    m_Node.remove_from_list();
    m_Owner = nullptr;
}

void Coroutine::Release()
{
    if (--m_ReferenceCount > 0)
        return;
    Stop();
    if (Coroutine* waiter = TakeWaiter())
        waiter->Release();

    // Now, and not with the record: the enumerator may hold the very handle whose finalizer would free it.
    mono_gchandle_free(m_EnumeratorHandle);
    ReleaseRecord();
}

void Coroutine::ReleaseRecord()
{
    // The coroutine itself is one holder, dropped by Release, and each script handle is another:
    // with one handle the count goes from 2 to 0, and whichever lets go last deletes the record.
    if (--m_RecordHolders == 0)
        delete this;
}

} // namespace Vorna
