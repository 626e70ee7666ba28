#pragma once

#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Utilities/List.h"

#include <optional>
#include <string>

namespace Vorna {

class AsyncOperation;
class MonoBehaviour;
enum class DelayedCallMode : uint32_t;

/// Drives a managed enumerator for a behaviour: each step runs it to its next yield, and what it yields says when the
/// next step comes.
///
/// It runs for as long as something is going to step it, and each of those holds a reference: its starter, a delayed
/// call, an operation, or the coroutine that it waits for. After that a script's handle may keep the bare record.
/// Main thread only.
class Coroutine {
public:
    /// An enumerator and the two methods that drive it.
    struct Steps {
        explicit Steps(MonoObject& object);
        bool AreComplete() const { return moveNext && getCurrent; }

        MonoObject* enumerator;
        MonoMethod* moveNext;
        MonoMethod* getCurrent;
    };

    /// Joins the owner's list, and takes the first step. Null when there is to be no other. `method` is the one that
    /// gave the enumerator, if the engine called it.
    static Coroutine* Start(MonoBehaviour& owner, List<Coroutine>& running, const Steps& steps, MonoMethod* method);
    static void StopByName(const MonoBehaviour& owner, const std::string& methodName);
    static void StopAll(const MonoBehaviour& owner, List<Coroutine>& running);

    /// A new VornaEngine.Coroutine, whose finalizer queues `ReleaseFromScript`.
    MonoObject* CreateScriptObject();
    void ReleaseFromScript() { ReleaseRecord(); }

private:
    Coroutine(MonoBehaviour& owner, const Steps& steps, MonoMethod* method);
    ~Coroutine();

    void Step();
    /// Nothing when the method threw, which is logged.
    std::optional<MonoObject*> Call(MonoMethod* method) const;
    void Finish();

    void WaitFor(MonoObject* yielded);
    void WaitForCoroutine(Coroutine* other);
    void WaitForOperation(AsyncOperation* operation);
    /// A native download, held by a script's WWW.
    void WaitForDownload(void* download);
    void WaitForNextFrame(float delay = 0);
    void Schedule(float delay, DelayedCallMode mode);

    // For those who call back later.
    static void Continue(Object* behaviour, void* coroutine);
    static void ReleaseContinuation(void* coroutine);

    /// Null when none waits. The caller takes over the reference to it.
    Coroutine* TakeWaiter();
    void Stop();
    void Release();
    void ReleaseRecord();

    Steps m_Steps;
    uint32_t m_EnumeratorHandle;
    MonoMethod* m_Method;
    MonoBehaviour* m_Owner; ///< Null once it has finished or been stopped.
    int32_t m_ReferenceCount = 1;
    int32_t m_RecordHolders = 1; ///< The engine while references remain, and the script's handle.
    Coroutine* m_Waiter = nullptr;
    Coroutine* m_WaitingFor = nullptr;
    ListNode<Coroutine> m_Node{this};
};

} // namespace Vorna
