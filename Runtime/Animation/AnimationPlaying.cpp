/*
 * Starts, fades, queues, stops and aligns the states of one animation. The calls by name look a
 * state up, log when there is none, and pass it on; playing then ends in the state form of
 * CrossFade, which walks the state list once and sets the weight of each state it concerns. A
 * queued request works on a clone of the state, which either fades in at once or waits in m_Queue.
 * Stopping therefore has to deal with three things: the original states, their clones, and the
 * queue entries that point at clones.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>

namespace Vorna {
namespace {

// A fade no longer than this is done at once, so a length of 0 switches without a fade.
constexpr float kFadeLengthEpsilon = 0.001f;
// Below this total weight SyncLayer has nothing to average and would divide by almost nothing.
constexpr float kWeightSumEpsilon = 0.0001f;

bool ActsOnAllLayers(int32_t playMode)
{
    return (playMode & ToUnderlying(PlayMode::StopAll)) != 0;
}

} // namespace

void Animation::LogNotAttached(const AnimationState& state) const
{
    LogError(FormatString("The animation state %s could not be played because it is not attached to the animation "
                          "component!\nYou have to provide an animation state that is attached to the same animation "
                          "component.",
                          state.GetName().c_str()),
             this);
}

void Animation::LogNotFound(std::string_view name) const
{
    const std::string text(name);
    LogError(FormatString("The animation state %s could not be played because it couldn't be found!\nPlease attach an "
                          "animation clip with the name '%s' or call this function only for existing animations.",
                          text.c_str(), text.c_str()),
             this);
}

// The target goes to weight 1 and the other states that the play mode reaches go to 0, over the
// fade or at once. Whether the target belongs to this animation is only known after the walk,
// hence the check at the end.
void Animation::CrossFade(AnimationState& target, float fadeLength, int32_t playMode, bool dropQueued)
{
    const bool allLayers = ActsOnAllLayers(playMode);
    bool found = false;
    for (const auto& own : m_States) {
        AnimationState& state = *own;
        // Without the all-layers bit, a target on layer 0 leaves the states of layer 1 playing as
        // they were.
        if (!allLayers && state.GetLayer() != target.GetLayer())
            continue;
        if (&state == &target) {
            found = true;
            state.SetEnabled(true);
            if (fadeLength > kFadeLengthEpsilon)
                state.SetupFade(1, fadeLength, false);
            else
                state.SetWeightImmediate(1, false);
            state.SetFadeOutLength(fadeLength);
        } else if (fadeLength > kFadeLengthEpsilon)
            state.SetupFade(0, fadeLength, true);
        else {
            state.Stop();
            state.SetWeight(0);
        }
    }

    // Waiting requests go by the same layer rule. Only the queue entry is erased here; the clone
    // itself is stopped and flagged for destruction at the next update, so pointers to it outlast
    // this call.
    if (dropQueued) {
        std::erase_if(m_Queue, [&](const QueuedAnimation& queued) {
            AnimationState& clone = *queued.state;
            if (!allLayers && clone.GetLayer() != target.GetLayer())
                return false;
            clone.Stop();
            clone.SetFlag(StateFlags::QueuedClone | StateFlags::DestroyAtNextUpdate, true);
            return true;
        });
    }
    if (!found)
        LogNotAttached(target);
}

void Animation::CrossFade(std::string_view name, float fadeLength, int32_t playMode)
{
    if (AnimationState* state = GetState(name))
        CrossFade(*state, fadeLength, playMode, true);
    else
        LogNotFound(name);
}

// Unlike CrossFade this leaves every other state alone, so several states can be blended to
// weights of their own. Membership is checked first, and a foreign state is not changed.
void Animation::Blend(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!HasState(state)) {
        LogNotAttached(state);
        return;
    }
    state.SetEnabled(true);
    state.SetupFade(targetWeight, fadeLength, false);
    state.SetFadeOutLength(fadeLength);
}

void Animation::Blend(std::string_view name, float targetWeight, float fadeLength)
{
    if (AnimationState* state = GetState(name))
        Blend(*state, targetWeight, fadeLength);
    else
        LogNotFound(name);
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int32_t queueMode, int32_t playMode)
{
    AnimationState* clone = CloneState(state);
    if (!clone) {
        LogNotAttached(state);
        return nullptr;
    }
    clone->SetFlag(StateFlags::QueuedClone, true);
    // The clone is not in the queue yet, so the dropping of queued entries in this CrossFade
    // cannot hit the clone that it starts.
    if (queueMode != ToUnderlying(QueueMode::CompleteOthers))
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queue.push_back({.playMode = playMode, .fadeLength = fadeLength, .state = clone});
    return clone;
}

AnimationState* Animation::QueueCrossFade(std::string_view name, float fadeLength, int32_t queueMode, int32_t playMode)
{
    if (AnimationState* state = GetState(name))
        return QueueCrossFade(*state, fadeLength, queueMode, playMode);
    LogNotFound(name);
    return nullptr;
}

// Queueing becomes a fade of length 0 that waits for the others on the layer; each other mode is
// an immediate CrossFade, since 0 is below the fade epsilon.
bool Animation::Play(std::string_view name, int32_t playMode)
{
    if (playMode == ToUnderlying(PlayMode::QueueOnLayer))
        return QueueCrossFade(name, 0, ToUnderlying(QueueMode::CompleteOthers),
                              ToUnderlying(PlayMode::StopSameLayer)) != nullptr;
    AnimationState* state = GetState(name);
    if (!state) {
        LogNotFound(name);
        return false;
    }
    CrossFade(*state, 0, playMode, true);
    return true;
}

// Picks the first state whose clip is the default clip, whatever the state's name. False without a
// default clip, or when no state plays it.
bool Animation::PlayDefaultAnimation(int32_t playMode)
{
    AnimationClip* clip = m_Animation.Get();
    if (!clip)
        return false;
    BuildAnimationStates();
    for (const auto& state : m_States) {
        if (state->GetClip() != clip)
            continue;
        if (playMode == ToUnderlying(PlayMode::QueueOnLayer))
            QueueCrossFade(*state, 0, ToUnderlying(QueueMode::CompleteOthers), ToUnderlying(PlayMode::StopSameLayer));
        else
            CrossFade(*state, 0, playMode, true);
        // Leaves the walk at once: queueing makes a clone, and the state list holds clones too, so
        // the iterator must not be used again.
        return true;
    }
    LogMessage("Default clip could not be found in attached animations list.", LogMode::Log, this);
    return false;
}

// Clones are matched by the name of the state they were made from, so stopping a name also stops
// the copies queued from it.
void Animation::Stop(std::string_view name)
{
    for (const auto& state : m_States) {
        const bool isClone = state->HasFlag(StateFlags::IsClone);
        if ((isClone && state->GetParentName() == name) || (!isClone && state->GetName() == name))
            state->Stop();
    }
    // Clones that never started would stay in the list for good: they go with their entries.
    for (size_t i = 0; i < m_Queue.size();) {
        // The index stays put after DestroyState: the loop relies on that call to take the entry
        // out of m_Queue, which moves the next one to this place.
        if (m_Queue[i].state->GetParentName() == name)
            DestroyState(*m_Queue[i].state);
        else
            ++i;
    }
}

void Animation::StopAll()
{
    for (const auto& state : m_States)
        state->Stop();
    // Ends only because DestroyState also removes the queue entry of the state.
    while (!m_Queue.empty())
        DestroyState(*m_Queue.front().state);
}

void Animation::Rewind(std::string_view name)
{
    if (m_States.empty())
        return;
    if (AnimationState* state = GetState(name))
        state->SetTime(0);
}

void Animation::RewindAll()
{
    for (const auto& state : m_States)
        state->SetTime(0);
}

bool Animation::IsPlaying() const
{
    return std::ranges::any_of(m_States, [](const auto& state) { return state->IsEnabled(); });
}

// A playing clone answers to its own name and to its parent's.
bool Animation::IsPlaying(std::string_view name)
{
    for (const auto& state : m_States) {
        if (!state->IsEnabled())
            continue;
        if (state->GetName() == name)
            return true;
        if (state->HasFlag(StateFlags::IsClone) && state->GetParentName() == name)
            return true;
    }
    return false;
}

void Animation::SyncLayer(int32_t layer)
{
    float weightSum = 0, speedSum = 0, timeSum = 0;
    auto inLayer = [&](const AnimationState& state) {
        // A state of no length, or of an empty clip, has no normalised time to agree on.
        const float length = state.GetLength();
        return state.IsEnabled() && state.GetLayer() == layer && length != 0 && std::isfinite(length);
    };
    for (const auto& state : m_States) {
        if (!inLayer(*state))
            continue;
        // A negative weight counts as 0, or it could cancel the others in the sum.
        const float weight = std::max(state->GetWeight(), 0.0f);
        const float length = state->GetLength();
        weightSum += weight;
        speedSum += weight * state->GetSpeed() / length;
        timeSum += weight * static_cast<float>(state->GetTime()) / length;
    }
    // Written as a negation so that a sum that is not a number returns here too.
    if (!(weightSum > kWeightSumEpsilon))
        return;
    const float speed = speedSum / weightSum;
    const float time = timeSum / weightSum;
    for (const auto& state : m_States) {
        if (!inLayer(*state))
            continue;
        const float length = state->GetLength();
        state->SetEffectiveSpeed(length * speed);
        state->SetTime(length * time);
    }
}

} // namespace Vorna
