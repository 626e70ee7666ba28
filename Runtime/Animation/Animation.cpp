/*
 * Keeps a component's list of clips and the playing states made from them in step. States are
 * built from the clips on first need, and later changes to the list add or destroy single states.
 * Work that follows from a change is only marked in m_Dirty here. Queue entries and shared curves
 * point into the states, so whatever destroys a state must deal with those pointers too. Calls
 * into the base class or the culling setup may end the component's life, so the code checks its
 * instance ID again before it goes on.
 */
#include "Runtime/Animation/Animation.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Serialize/Compatibility.h"

#include "Runtime/Math/Scalar.h"

#include <algorithm>

namespace Vorna {

// Fields are found by these names in stored data, so renaming one also needs an entry in
// InitializeClass.
template <class Visitor> void Animation::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Animation, "m_Animation", MetaFlags::Simple);
    transfer.Transfer(m_Animations, "m_Animations", MetaFlags::Simple);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    // The three flags are stored one byte each, with nothing after them.
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", MetaFlags::Simple);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Transfer(m_AnimateOnlyIfVisible, "m_AnimateOnlyIfVisible");
}

VORNA_REGISTER_CLASS(Animation);

void Animation::InitializeClass()
{
    AnimationClip::SetClipChangedCallback(&AnimationState::OnClipChanged);
    // The names of older files.
    RegisterRenamedField("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterRenamedField("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationBinder::ClearCache();
}

Animation::~Animation()
{
    ClearCullingRenderers();
    // Queue entries refer to states, so they go before them.
    m_Queue.clear();
    m_States.clear();
    ClearBindings();
    m_ManagerNode.remove_from_list();
}

void Animation::Reset()
{
    Super::Reset();
    m_WrapMode = 0;
    m_PlayAutomatically = true;
    m_AnimatePhysics = false;
    m_AnimateOnlyIfVisible = false;
}

void Animation::OnAfterLoad(LoadMode mode)
{
    // Taken while the component surely exists, to be looked up again after the calls that may
    // destroy it.
    const int32_t self = GetInstanceID();
    Super::OnAfterLoad(mode);
    if (!IsStillAlive(self))
        return;
    // States exist here only if they were built before this load. Otherwise BuildAnimationStates
    // sets up the culling when it makes them.
    if (!m_States.empty())
        SetupVisibilityCulling();
    // A component that is inactive when loaded starts in ActivateComponent instead.
    if (IsStillAlive(self) && m_PlayAutomatically && HasAny(mode, LoadMode::FromDisk) && IsActive() && IsWorldPlaying())
        PlayDefaultAnimation(ToUnderlying(PlayMode::StopAll));
}

void Animation::ActivateComponent(ActivationMode mode)
{
    const int32_t self = GetInstanceID();
    Super::ActivateComponent(mode);
    if (IsStillAlive(self) && m_PlayAutomatically && IsWorldPlaying())
        PlayDefaultAnimation(ToUnderlying(PlayMode::StopAll));
}

void Animation::DeactivateComponent(ActivationMode mode)
{
    // An internal deactivation leaves the states playing and the bindings in place.
    if (mode != ActivationMode::Internal) {
        StopAll();
        ClearBindings();
    }
    // Leaving the manager comes last, as the behaviour's own step.
    Super::DeactivateComponent(mode);
}

// An uncut end stands for the clip's first or last frame, so that a loop frame lands just after the last key.
bool Animation::IsStillAlive(int32_t instanceID) const
{
    // Compares addresses and reads no member. The answer is false once the ID no longer leads to
    // this object.
    return FindObject(instanceID) == this;
}

int32_t Animation::GetNewStateWrapMode(const AnimationClip& clip) const
{
    // A clip's mode of 0 defers to the component: clip 0 with component 2 gives 2, while clip 1
    // stays 1.
    return clip.GetWrapMode() != 0 ? clip.GetWrapMode() : m_WrapMode;
}

AnimationState& Animation::AppendState(std::string_view name, AnimationClip& clip)
{
    // The vector holds pointers, so the returned reference outlasts its growth, though not the
    // state's removal.
    AnimationState& state = *m_States.emplace_back(std::make_unique<AnimationState>());
    state.Init(name, &clip, GetTimeManager().GetCurTime(), GetNewStateWrapMode(clip), false);
    return state;
}

// Does nothing once a state exists, so callers that need states can call it each time.
void Animation::BuildAnimationStates()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    DeleteStates();
    m_States.reserve(m_Animations.size());
    for (const PPtr<AnimationClip>& reference : m_Animations) {
        // References that lead to no clip are skipped, so there may be fewer states than entries.
        // If none resolves, the list stays empty and the next call tries again.
        if (AnimationClip* clip = reference.Get())
            AppendState(clip->GetName(), *clip);
    }
    const int32_t self = GetInstanceID();
    SetupVisibilityCulling();
    if (!IsStillAlive(self))
        return;
    m_Dirty |= AnimationDirty::Bindings;
    AddToManager();
}

// Builds the states if need be. When two share a name, the first in the list is found.
AnimationState* Animation::GetState(std::string_view name)
{
    BuildAnimationStates();
    for (const auto& state : m_States) {
        if (state->GetName() == name)
            return state.get();
    }
    return nullptr;
}

bool Animation::HasState(const AnimationState& state) const
{
    return FindStateIndex(state) < m_States.size();
}

size_t Animation::FindStateIndex(const AnimationState& state) const
{
    // Gives m_States.size() for a state that is not in the list, which HasState relies on.
    return static_cast<size_t>(std::ranges::find_if(m_States, [&](const auto& own) { return own.get() == &state; }) -
                               m_States.begin());
}

// Finds the next state whose m_LastWalk differs from `walk`, or m_States.size() when none is left.
// It searches from the front each time, so the result holds even if states came or went since the
// last call.
size_t Animation::FindFirstUnwalkedState(uint32_t walk) const
{
    return static_cast<size_t>(
        std::ranges::find_if(m_States, [walk](const auto& own) { return own->m_LastWalk != walk; }) - m_States.begin());
}

// Adds a second state for the source's clip, named "Walk - Queued Clone" for a source named
// "Walk". A state of another component gives null.
AnimationState* Animation::CloneState(AnimationState& source)
{
    BuildAnimationStates();
    if (!HasState(source))
        return nullptr;
    AnimationState& clone = *m_States.emplace_back(std::make_unique<AnimationState>());
    std::string name = source.GetName() + " - Queued Clone";
    clone.Init(name, source.GetClip(), GetTimeManager().GetCurTime(), source.GetWrapMode(), true);
    if (!source.GetClip())
        clone.SetName(name);
    clone.SetParentName(source.GetName());
    clone.m_Layer = source.GetLayer();
    // The clone points at curves that the source already uses, so only the order is marked as
    // changed. DestroyStateAt looks after the case where the owner of the curves goes first.
    clone.ShareCurves(source);
    m_Dirty |= AnimationDirty::Order;
    return &clone;
}

void Animation::AddClip(AnimationClip& clip, std::string_view newName, int32_t firstFrame, int32_t lastFrame,
                        bool addLoopFrame)
{
    const bool cuts = firstFrame != kUncutFirstFrame || lastFrame != kUncutLastFrame;
    AnimationClip* added = &clip;
    // A cut, a loop frame or a new name would alter the clip, so they are applied to a copy and
    // the caller's clip stays as it is. A range of 10 to 20 makes a copy even under the same name.
    if (addLoopFrame || cuts || newName != clip.GetName()) {
        added = CreateObject<AnimationClip>();
        CopySerializedState(clip, *added);
        added->SetName(newName);
        if (addLoopFrame || cuts)
            added->ExtractFrameRange(firstFrame, lastFrame, addLoopFrame);
    }

    // A clip of the same name is replaced in its place, so the list keeps its order and does not
    // grow.
    auto sameName = std::ranges::find_if(m_Animations, [&](const PPtr<AnimationClip>& reference) {
        const AnimationClip* existing = reference.Get();
        return existing && existing->GetName() == newName;
    });
    if (sameName != m_Animations.end())
        *sameName = added;
    else
        m_Animations.emplace_back(added);

    // With no states yet, the first BuildAnimationStates will make one for this clip along with
    // the others.
    if (m_States.empty())
        return;
    m_Dirty |= AnimationDirty::Bindings;
    for (size_t i = 0; i < m_States.size(); ++i) {
        if (m_States[i]->GetName() == newName) {
            DestroyStateAt(i);
            break;
        }
    }
    // The new state goes to the end, even where the clip took over an earlier place in
    // m_Animations.
    AppendState(newName, *added);
}

void Animation::RemoveClip(AnimationClip& clip)
{
    bool removed = false;
    // Counting down lets an erase shift only entries already visited. The test comes before the
    // decrement, so an empty list never enters the loop and index 0 is still reached.
    for (size_t i = m_Animations.size(); i-- > 0;) {
        if (m_Animations[i].Get() == &clip) {
            m_Animations.erase(m_Animations.begin() + static_cast<ptrdiff_t>(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    // States are matched by clip here, so queued clones of it go as well.
    for (size_t i = m_States.size(); i-- > 0;) {
        if (m_States[i]->GetClip() == &clip)
            DestroyStateAt(i);
    }
    m_Dirty |= AnimationDirty::Bindings;
}

void Animation::RemoveClip(std::string_view name)
{
    bool removed = false;
    for (size_t i = m_Animations.size(); i-- > 0;) {
        const AnimationClip* clip = m_Animations[i].Get();
        if (clip && clip->GetName() == name) {
            m_Animations.erase(m_Animations.begin() + static_cast<ptrdiff_t>(i));
            removed = true;
        }
    }
    if (!removed)
        return;
    // States are matched by their own name here, not by their clip.
    for (size_t i = m_States.size(); i-- > 0;) {
        if (m_States[i]->GetName() == name)
            DestroyStateAt(i);
    }
    m_Dirty |= AnimationDirty::Bindings;
}

void Animation::DestroyStateAt(size_t index)
{
    const AnimationState* state = m_States[index].get();
    // Must come before the erase, while the pointer still identifies the state.
    std::erase_if(m_Queue, [state](const QueuedAnimation& queued) { return queued.state == state; });
    // A state that shares its curves with this one keeps a pointer to them until the next binding.
    if (state->HasFlag(StateFlags::OwnsCurves)) {
        for (const auto& other : m_States) {
            if (other.get() != state && other->GetCurves() == state->GetCurves())
                m_Dirty |= AnimationDirty::Bindings;
        }
    }
    m_States.erase(m_States.begin() + static_cast<ptrdiff_t>(index));
    // The positions behind the erased state have shifted, so the count starts again from 0 rather
    // than being adjusted.
    m_ActiveStateCount = 0;
}

void Animation::DestroyState(AnimationState& state)
{
    for (size_t i = 0; i < m_States.size(); ++i) {
        if (m_States[i].get() == &state) {
            DestroyStateAt(i);
            return;
        }
    }
}

void Animation::SetClip(PPtr<AnimationClip> clip)
{
    // Only the reference changes: the clip is not added to m_Animations and gets no state here.
    m_Animation = clip;
    SetDirty();
}

void Animation::SetWrapMode(int32_t mode)
{
    m_WrapMode = mode;
    // Overrides even states whose clip has a mode of its own. With a clip mode of 1, setting 2
    // turns an existing state to 2, while a state made later starts with 1 again.
    for (const auto& state : m_States)
        state->SetWrapMode(mode);
    SetDirty();
}

void Animation::SetPlayAutomatically(bool play)
{
    SetDirty();
    m_PlayAutomatically = play;
}

// The clips stay in m_Animations, so the next BuildAnimationStates makes fresh states from them.
void Animation::DeleteStates()
{
    m_Queue.clear();
    m_States.clear();
    m_ActiveStateCount = 0;
}

} // namespace Vorna
