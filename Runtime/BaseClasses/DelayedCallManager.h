#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/NodePools.h"

namespace Vorna {

/// The points of the frame at which a delayed call may run.
enum class DelayedCallMode : uint32_t {
    AfterFixedStep = 0x1,
    AfterUpdate = 0x2, ///< After the behaviours' `Update`, and again after their `LateUpdate`.
    BeforeFixedSteps = 0x4,
    WaitForNextFrame = 0x8, ///< No point of its own: never run in the frame of being scheduled, or twice in one.
    AfterLevelLoad = 0x10,
    EndOfFrame = 0x20,
    AfterFixedStepOrUpdate = AfterFixedStep | AfterUpdate,
};
template <> inline constexpr bool kIsFlagEnum<DelayedCallMode> = true;

using DelayedCallback = void (*)(Object* object, void* userData);
using DelayedCleanup = void (*)(void* userData);
using DelayedCallMatcher = bool (*)(void* userData, const void* compareData);

/// Calls back on the object with that instance id once `delay` seconds of game time have passed; calls due together run
/// in the order of scheduling. The call is dropped when its object is gone by then.
///
/// With a `repeatRate` it runs once for every period that passes, until it is cancelled. A negative rate with
/// `WaitForNextFrame` polls once a frame. `cleanup` frees a non-null `userData` when the call ends, however it ends.
void ScheduleDelayedCall(DelayedCallback callback, int32_t object, float delay, void* userData, float repeatRate,
                         DelayedCleanup cleanup, DelayedCallMode mode);

/// Destroys the object after the first fixed step or update that comes `delay` seconds from now.
void DestroyObjectDelayed(Object* object, float delay);

/// The engine's one timer. Callbacks and cleanups may schedule and cancel freely; what they schedule waits for the next
/// pass. Main thread only.
class DelayedCallManager final : public GlobalGameManager {
    VORNA_CLASS(DelayedCallManager, GlobalGameManager)

public:
    ~DelayedCallManager() override;

    /// Runs the due calls whose mode shares a bit with `mask`.
    void Update(DelayedCallMode mask);

    /// Cancels the object's calls of that callback: all of them, or those whose user data `matcher` accepts.
    void CancelCallDelayed(int32_t object, DelayedCallback callback, DelayedCallMatcher matcher = nullptr,
                           const void* compareData = nullptr);
    /// Cancels the object's calls of either callback.
    void CancelCallDelayed2(int32_t object, DelayedCallback first, DelayedCallback second);
    bool HasDelayedCall(int32_t object, DelayedCallback callback, DelayedCallMatcher matcher = nullptr,
                        const void* compareData = nullptr) const;
    void ClearAll();

private:
    friend void ScheduleDelayedCall(DelayedCallback, int32_t, float, void*, float, DelayedCleanup, DelayedCallMode);

    /// A call's place in the queue.
    struct Turn {
        float time;
        uint64_t sequence;
        auto operator<=>(const Turn&) const = default;
    };

    struct DelayedCall {
        int32_t frame;     ///< The first frame in which it may run.
        float periodStart; ///< What the next repeat counts from: the due time, unless a zero delay has moved that.
        float repeatRate;
        void* userData;
        DelayedCallback callback;
        DelayedCleanup cleanup;
        int32_t object;
        DelayedCallMode mode;
        uint32_t pass; ///< The pass that must not run it.

        bool Matches(DelayedCallback wanted, DelayedCallMatcher matcher, const void* compareData) const;
        void CleanUp() const;
    };

    using Calls = PooledMap<Turn, DelayedCall>;
    using CallsByObject = PooledMap<std::pair<int32_t, Turn>, Calls::iterator>;

    Calls::iterator Insert(float time, DelayedCall call);
    DelayedCall Remove(Calls::iterator position);
    void Run(Calls::iterator position);
    void Repeat(DelayedCall call);
    CallsByObject::const_iterator FindFirstCallOf(int32_t object) const;
    template <class Predicate> void CancelIf(int32_t object, Predicate shouldCancel);

    Calls m_Calls;
    CallsByObject m_CallsByObject;
    Calls::iterator m_Next = m_Calls.end(); ///< What the running pass examines next. Removal steps it forward.
    uint64_t m_Sequence = 0;
    uint32_t m_Pass = 0;
};

inline DelayedCallManager& GetDelayedCallManager()
{
    return GetManager<DelayedCallManager>();
}

} // namespace Vorna
