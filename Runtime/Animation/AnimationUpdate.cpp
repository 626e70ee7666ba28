/*
 * Drives an `Animation` from frame to frame: whether it stands in one of the manager's lists, how
 * its states advance and when its pose is sampled. `UpdateAnimation` updates the enabled states,
 * starts queued animations that no longer wait, and samples if anything is blended. The culling
 * methods claim the renderers below the component, and their visibility decides through
 * `ApplyVisibility` whether it stays in a list. Updating can run scripts that destroy the
 * component or its states, so instance IDs, watches and walk numbers are used to find the way
 * back.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <optional>

namespace Vorna {
namespace {

constexpr float kWeightEpsilon = 0.0001f;

bool IsBlended(const AnimationState& state)
{
    // `Stop` leaves the weight as it was, so the weight alone does not tell that a state is
    // playing.
    return state.GetClip() && state.IsEnabled() && state.GetWeight() > kWeightEpsilon;
}

} // namespace

void Animation::AddToManager()
{
    // Leaving first makes this a fresh decision: a component that no longer qualifies ends up in
    // no list.
    m_ManagerNode.remove_from_list();
    AnimationManager* manager = FindManager<AnimationManager>();
    if (!manager || !IsActive())
        return;
    // The checks for enabled, culled and empty count only in a playing world; otherwise an active
    // component always joins the frame list.
    if (IsWorldPlaying()) {
        const bool culled = m_AnimateOnlyIfVisible && !m_Visible;
        if (!GetEnabled() || culled || m_States.empty())
            return;
    }
    List<Animation>& list = IsWorldPlaying() && m_AnimatePhysics ? manager->GetPhysicsList() : manager->GetFrameList();
    list.push_front(m_ManagerNode);
}

void Animation::RemoveFromManager()
{
    m_ManagerNode.remove_from_list();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    SetDirty();
    AnimationManager* manager = FindManager<AnimationManager>();
    if (!manager || !m_ManagerNode.is_attached())
        return;
    // The list that the flag names, whether or not the flag changed.
    (animatePhysics ? manager->GetPhysicsList() : manager->GetFrameList()).push_front(m_ManagerNode);
}

void Animation::SetAnimateOnlyIfVisible(bool onlyIfVisible)
{
    m_AnimateOnlyIfVisible = onlyIfVisible;
    SetDirty();
    if (m_States.empty())
        return;
    // Setting up the culling can update the animation and so run event functions, which may
    // destroy it. The ID can still be asked afterwards.
    const int32_t self = GetInstanceID();
    SetupVisibilityCulling();
    // No longer culled, it must join a list again: nothing else would put it back.
    if (!onlyIfVisible && IsStillAlive(self))
        AddToManager();
}

void Animation::UpdateAnimation(double now)
{
    const int32_t self = GetInstanceID();
    for (const int32_t layer : m_SyncedLayers)
        SyncLayer(layer);

    int blendedBefore = 0;
    bool anyBlends = false;
    std::optional<AnimationState::Watch> stopped;
    // Marks the states that this walk has reached. If an event function destroys the current
    // state, its index means nothing any more, and the walk goes on at the first state without
    // this number.
    const uint32_t walk = ++m_UpdateWalks;
    for (size_t i = 0; i < m_States.size();) {
        AnimationState* state = m_States[i].get();
        state->m_LastWalk = walk;
        if (IsBlended(*state))
            ++blendedBefore;
        if (state->IsEnabled()) {
            const AnimationState::Watch watch(*state);
            const bool fadeStopped = state->Update(now, *this);
            // Event functions may have destroyed this animation, this state or any others around it.
            if (!IsStillAlive(self))
                return;
            if (!watch.Get()) {
                i = FindFirstUnwalkedState(walk);
                continue;
            }
            // A script may also have sampled, which re-sorts the states.
            if (i >= m_States.size() || m_States[i].get() != state)
                i = FindStateIndex(*state);
            // Only the last state that a fade stopped is remembered, and by a watch, since event
            // functions of later states may destroy it.
            if (fadeStopped && !state->HasFlag(StateFlags::DestroyAtNextUpdate)) {
                stopped.reset();
                stopped.emplace(*state);
            }
        }
        // Asked after the update, unlike `blendedBefore`, so a state that has just stopped no
        // longer counts.
        anyBlends |= IsBlended(*state);
        m_Dirty |= state->TakeDirtyFlags();
        // The index stays where it is after the removal, because the next state moves into this
        // place.
        if (state->HasFlag(StateFlags::DestroyAtNextUpdate)) {
            DestroyStateAt(i);
            m_Dirty |= AnimationDirty::Order;
            continue;
        }
        ++i;
    }

    // Sets `anyBlends` when it starts something, so that the new animation is sampled in this same
    // update.
    StartQueuedAnimations(anyBlends);
    if (anyBlends)
        SampleInternal();
    else if (blendedBefore == 1 && stopped && stopped->Get())
        SampleFinalFrame(*stopped->Get());
}

void Animation::StartQueuedAnimations(bool& startedAny)
{
    for (size_t i = 0; i < m_Queue.size();) {
        // A copy, because the entry is erased before `CrossFade` uses it.
        const QueuedAnimation queued = m_Queue[i];
        const bool allLayers = (queued.playMode & ToUnderlying(PlayMode::StopAll)) != 0;
        bool waits = false;
        for (const auto& state : m_States) {
            // With the `StopAll` bit any enabled state holds the entry back, without it only one
            // on the same layer.
            if (state->IsEnabled() && (allLayers || state->GetLayer() == queued.state->GetLayer())) {
                waits = true;
                break;
            }
        }
        if (waits) {
            ++i;
            continue;
        }
        // Erasing moves the next entry to `i`, so the index is not advanced. That entry is then
        // checked against the states as `CrossFade` left them.
        m_Queue.erase(m_Queue.begin() + static_cast<ptrdiff_t>(i));
        CrossFade(*queued.state, queued.fadeLength, queued.playMode, false);
        startedAny = true;
    }
}

// A clip that ended while it alone was blended is written at its end once more, so that its targets keep that pose.
void Animation::SampleFinalFrame(AnimationState& state)
{
    // The stop has reset the time, disabled the state and left the weight at the fade's target.
    // For one sample it gets its end time and full weight: a `Once` clip of length 2 that steps
    // from 1.99 to 2.01 is written at 2.
    const float wrappedTime = state.GetWrappedTime();
    const float weight = state.GetWeight();
    state.SetWrappedTime(state.GetStoppedWrappedTime());
    // The bare flag, as `SetEnabled` would also restart the state's clock.
    state.SetFlag(StateFlags::Enabled, true);
    state.SetWeight(1);
    const AnimationState::Watch watch(state);
    SampleInternal();
    if (!watch.Get())
        return;
    state.SetWrappedTime(wrappedTime);
    state.SetWeight(weight);
    state.SetFlag(StateFlags::Enabled, false);
}

void Animation::ClearCullingRenderers()
{
    // Each renderer points back at this animation, so both sides of the link are cut.
    for (Renderer* renderer : m_CullingRenderers)
        renderer->SetCullingAnimation(nullptr);
    m_CullingRenderers.clear();
}

void Animation::RemoveCullingRenderer(Renderer& renderer)
{
    for (size_t i = 0; i < m_CullingRenderers.size(); ++i) {
        if (m_CullingRenderers[i] == &renderer) {
            // The last entry fills the gap, as the order of the renderers does not matter.
            m_CullingRenderers[i] = m_CullingRenderers.back();
            m_CullingRenderers.pop_back();
            return;
        }
    }
}

void Animation::CollectCullingRenderers(Transform& transform)
{
    if (Renderer* renderer = transform.QueryComponent<Renderer>()) {
        // A renderer can serve one animation only. Own claims were released before the walk, so
        // this one is another's. Clearing the flag also ends the loops of all callers up the
        // hierarchy.
        if (renderer->GetCullingAnimation()) {
            m_AnimateOnlyIfVisible = false;
            return;
        }
        m_CullingRenderers.push_back(renderer);
        renderer->SetCullingAnimation(this);
    }
    for (size_t i = 0; i < transform.GetChildCount() && m_AnimateOnlyIfVisible; ++i) {
        if (Transform* child = transform.GetChild(i))
            CollectCullingRenderers(*child);
    }
}

void Animation::SetupVisibilityCulling()
{
    ClearCullingRenderers();
    if (!m_AnimateOnlyIfVisible)
        return;
    if (Transform* root = QueryComponent<Transform>())
        CollectCullingRenderers(*root);
    // The flag is also the walk's result: still set, it means that no renderer was claimed
    // already.
    if (m_AnimateOnlyIfVisible) {
        RecomputeVisibility();
        return;
    }
    // Gives back the renderers claimed before the conflict was met.
    ClearCullingRenderers();
    LogMessage(FormatString("Multiple visibility culling animations in the same hierarchy, animation culling for "
                            "animation component in %s will be turned off.",
                            GetName().c_str()),
               LogMode::Log, this);
    AddToManager();
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    ApplyVisibility();
}

void Animation::RecomputeVisibility()
{
    // Without any renderer this is false, so in a playing world such an animation is culled.
    m_Visible = std::ranges::any_of(m_CullingRenderers, [](const Renderer* renderer) { return renderer->IsVisible(); });
    ApplyVisibility();
}

// An animation that is seen again catches up at once, by the whole time that it stood still.
void Animation::ApplyVisibility()
{
    if (!IsWorldPlaying())
        return;
    // Must be read before `AddToManager`, which detaches the node in any case.
    const bool wasInList = m_ManagerNode.is_attached();
    AddToManager();
    // Has to stay the last step, since event functions may destroy this animation. A state last
    // updated at 4 and seen again at 9 advances by 5 seconds times its speed.
    if (!wasInList && m_ManagerNode.is_attached())
        UpdateAnimation(GetTimeManager().GetCurTime());
}

} // namespace Vorna
