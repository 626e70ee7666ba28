/*
 * Keeps delayed calls in a queue sorted by due time and runs those that are due. A second map
 * sorts the same calls by object, so that cancelling need not search the whole queue; `Insert` and
 * `Remove` change both maps together. `Update` walks the queue through the member `m_Next`, which
 * removals and repeats adjust while callbacks change the queue under it. Pass numbers keep newly
 * scheduled calls out of the running pass.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Profiler/ProfilerSample.h"

namespace Vorna {
namespace {

constexpr int32_t kAnyFrame = -1;
/// Stands in for a delay of zero, so that the call is due on the fixed clock too, which trails the frame's.
constexpr float kOverdue = -1;

} // namespace

VORNA_REGISTER_CLASS(DelayedCallManager);

void ScheduleDelayedCall(DelayedCallback callback, int32_t object, float delay, void* userData, float repeatRate,
                         DelayedCleanup cleanup, DelayedCallMode mode)
{
    DelayedCallManager& manager = GetDelayedCallManager();
    const double now = GetTimeManager().GetCurTime();
    const auto time = static_cast<float>(now + delay);
    // Only the place in the queue moves back, not the start of the period. At time 10 with no
    // delay and a rate of 2, the call is queued at 9 but repeats at 12.
    manager.Insert(delay == 0 ? static_cast<float>(now + kOverdue) : time,
                   {kAnyFrame, time, repeatRate, userData, callback, cleanup, object, mode, manager.m_Pass});
}

void DestroyObjectDelayed(Object* object, float delay)
{
    const DelayedCallback destroy = [](Object* doomed, void*) {
        VORNA_PROFILE("Destroy", Other);
        DestroyObject(doomed);
    };
    // Only the id is stored, so an object destroyed earlier by other means is simply not found
    // when the call comes due.
    ScheduleDelayedCall(destroy, object ? object->GetInstanceID() : 0, delay, nullptr, 0, nullptr,
                        DelayedCallMode::AfterFixedStepOrUpdate);
}

bool DelayedCallManager::DelayedCall::Matches(DelayedCallback wanted, DelayedCallMatcher matcher,
                                              const void* compareData) const
{
    return callback == wanted && (!matcher || matcher(userData, compareData));
}

void DelayedCallManager::DelayedCall::CleanUp() const
{
    if (cleanup && userData)
        cleanup(userData);
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

DelayedCallManager::Calls::iterator DelayedCallManager::Insert(float time, DelayedCall call)
{
    if (HasAny(call.mode, DelayedCallMode::WaitForNextFrame))
        call.frame = GetTimeManager().GetFrameCount() + 1;
    // A time that compares with nothing would break the queue's order.
    const Turn turn{std::isnan(time) ? kInfinity : time, m_Sequence++};
    const auto position = m_Calls.emplace_hint(m_Calls.end(), turn, call);
    m_CallsByObject.emplace(std::pair(call.object, turn), position);
    return position;
}

DelayedCallManager::DelayedCall DelayedCallManager::Remove(Calls::iterator position)
{
    // Erasing the element that the pass will look at next would leave `m_Next` invalid.
    if (m_Next == position)
        ++m_Next;
    const DelayedCall call = position->second;
    // This must come first, because its key is read from the element that the next line erases.
    m_CallsByObject.erase({call.object, position->first});
    m_Calls.erase(position);
    return call;
}

void DelayedCallManager::Update(DelayedCallMode mask)
{
    const auto now = static_cast<float>(GetTimeManager().GetCurTime());
    const int32_t frame = GetTimeManager().GetFrameCount();
    // Calls scheduled from now on carry this number and are skipped below; those scheduled between
    // passes carry an older one and may run.
    ++m_Pass;
    for (m_Next = m_Calls.begin(); m_Next != m_Calls.end() && m_Next->first.time <= now;) {
        // `m_Next` moves on before the call runs, since `Run` erases the current element. Calls
        // that fail the test below stay queued.
        const auto position = m_Next++;
        const DelayedCall& call = position->second;
        if (HasAny(call.mode, mask) && call.pass != m_Pass && call.frame <= frame)
            Run(position);
    }
}

void DelayedCallManager::Run(Calls::iterator position)
{
    // Taken out before the callback, which may therefore change the queue freely.
    const DelayedCall call = Remove(position);
    Object* object = InstanceIDToObject(call.object);
    if (object && call.repeatRate != 0) {
        // Queued again before the callback runs, so that the callback can cancel its own repeats.
        // The queued copy keeps the user data, hence no cleanup on this path.
        Repeat(call);
        call.callback(object, call.userData);
        return;
    }
    if (object)
        call.callback(object, call.userData);
    call.CleanUp();
}

void DelayedCallManager::Repeat(DelayedCall call)
{
    // Counts from the last period and not from now, so missed periods are made up. With a start of
    // 1, a rate of 0.5 and the clock at 2.2, one pass runs the calls for 1, 1.5 and 2, and leaves
    // 2.5 queued.
    const float time = call.periodStart + call.repeatRate;
    // A call that gets no later would never catch up with the clock.
    const bool advances = time > std::exchange(call.periodStart, time);
    if (!advances)
        call.pass = m_Pass;
    const auto position = Insert(time, call);
    // The repeat may sort before the element that the pass would look at next, and would be missed
    // unless `m_Next` steps back to it.
    if (advances && (m_Next == m_Calls.end() || position->first < m_Next->first))
        m_Next = position;
}

DelayedCallManager::CallsByObject::const_iterator DelayedCallManager::FindFirstCallOf(int32_t object) const
{
    // No turn sorts before this one, so the search lands on the object's earliest call.
    return m_CallsByObject.lower_bound({object, {-kInfinity, 0}});
}

template <class Predicate> void DelayedCallManager::CancelIf(int32_t object, Predicate shouldCancel)
{
    // A cleanup may change the queue, so none runs until the walk is over.
    PooledList<DelayedCall> cancelled;
    for (auto entry = FindFirstCallOf(object); entry != m_CallsByObject.end() && entry->first.first == object;) {
        // The iterator moves on first, because `Remove` erases the entry that it pointed to.
        const Calls::iterator position = (entry++)->second;
        if (shouldCancel(position->second))
            cancelled.push_back(Remove(position));
    }
    for (const DelayedCall& call : cancelled)
        call.CleanUp();
}

bool DelayedCallManager::HasDelayedCall(int32_t object, DelayedCallback callback, DelayedCallMatcher matcher,
                                        const void* compareData) const
{
    for (auto entry = FindFirstCallOf(object); entry != m_CallsByObject.end() && entry->first.first == object;
         ++entry) {
        if (entry->second->second.Matches(callback, matcher, compareData))
            return true;
    }
    return false;
}

void DelayedCallManager::CancelCallDelayed(int32_t object, DelayedCallback callback, DelayedCallMatcher matcher,
                                           const void* compareData)
{
    CancelIf(object, [&](const DelayedCall& call) { return call.Matches(callback, matcher, compareData); });
}

void DelayedCallManager::CancelCallDelayed2(int32_t object, DelayedCallback first, DelayedCallback second)
{
    CancelIf(object, [&](const DelayedCall& call) { return call.callback == first || call.callback == second; });
}

void DelayedCallManager::ClearAll()
{
    // Starts from the front each time, since a cleanup may itself change the queue.
    while (!m_Calls.empty())
        Remove(m_Calls.begin()).CleanUp();
}

} // namespace Vorna
