#pragma once

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/LayerWeights.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CullingAnimation.h"

#include <array>
#include <memory>
#include <set>
#include <vector>

namespace Vorna {

/// Which states a cross-fade or a play acts on: those of the target's layer, or all. `Play` also takes 1 for queuing.
enum class PlayMode : int32_t { StopSameLayer = 0, QueueOnLayer = 1, StopAll = 4 };
/// When a queued clip starts: once the others of its scope have stopped, or at once.
enum class QueueMode : int32_t { CompleteOthers = 0, PlayNow = 2 };

/// Plays clips on the transform hierarchy of its game object and on the properties of its components, through one
/// `AnimationState` for each clip, which it owns. The `AnimationManager` advances it once a frame or once a physics
/// step and has it sample its curves. Its states are built on first need. Main thread only.
class Animation final : public Behaviour, public CullingAnimation {
    VORNA_CLASS(Animation, Behaviour)

public:
    static constexpr int kMaxActiveStates = 32;
    static constexpr int32_t kUncutFirstFrame = AnimationClip::kUncutFirstFrame;
    static constexpr int32_t kUncutLastFrame = AnimationClip::kUncutLastFrame;

    /// A clone of a state waiting for its turn.
    struct QueuedAnimation {
        int32_t playMode = 0;
        float fadeLength = 0;
        AnimationState* state = nullptr;
    };

    static void InitializeClass();
    static void CleanupClass();

    ~Animation() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void OnAfterLoad(LoadMode mode) override;
    void ActivateComponent(ActivationMode mode) override;
    void DeactivateComponent(ActivationMode mode) override;

    // The component and its clips.
    void BuildAnimationStates();
    AnimationState* GetState(std::string_view name);
    AnimationState* CloneState(AnimationState& state);
    void AddClip(AnimationClip& clip, std::string_view newName, int32_t firstFrame, int32_t lastFrame,
                 bool addLoopFrame);
    void RemoveClip(AnimationClip& clip);
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(m_Animations.size()); }
    PPtr<AnimationClip> GetClip() const { return m_Animation; }
    void SetClip(PPtr<AnimationClip> clip);
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t mode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play);
    void DeleteStates();
    /// The states in their present order; building them first is the caller's part.
    size_t GetStateCount() const { return m_States.size(); }
    AnimationState& GetStateAtIndex(size_t index) const { return *m_States[index]; }
    bool HasState(const AnimationState& state) const;
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    void SetClips(std::vector<PPtr<AnimationClip>> clips) { m_Animations = std::move(clips); }

    // Playing.
    void CrossFade(AnimationState& target, float fadeLength, int32_t playMode, bool dropQueued);
    void CrossFade(std::string_view name, float fadeLength, int32_t playMode);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    void Blend(std::string_view name, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int32_t queueMode, int32_t playMode);
    AnimationState* QueueCrossFade(std::string_view name, float fadeLength, int32_t queueMode, int32_t playMode);
    /// False when no state has the name.
    bool Play(std::string_view name, int32_t playMode);
    bool PlayDefaultAnimation(int32_t playMode);
    void Stop(std::string_view name);
    void StopAll();
    void Rewind(std::string_view name);
    void RewindAll();
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name);
    void SyncLayer(int32_t layer);
    /// Keeps the layer in step at the start of every update from now on.
    void AddSyncedLayer(int32_t layer) { m_SyncedLayers.insert(layer); }
    const std::vector<QueuedAnimation>& GetQueue() const { return m_Queue; }

    // Sampling.
    void RebuildBindings();
    void ClearBindings();
    void Sample();
    void SampleInternal();
    const std::vector<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<BoundMaterial>& GetBoundMaterials() const { return m_BoundMaterials; }
    const std::vector<Transform*>& GetAnimatedTransforms() const { return m_AnimatedTransforms; }

    // Updating and culling.
    void UpdateAnimation(double now);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    bool GetAnimateOnlyIfVisible() const { return m_AnimateOnlyIfVisible; }
    void SetAnimateOnlyIfVisible(bool onlyIfVisible) override;
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    void RecomputeVisibility();
    void SetupVisibilityCulling();
    void ClearCullingRenderers();
    void RemoveCullingRenderer(Renderer& renderer) override;
    const std::vector<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }
    bool IsInManagerList() const { return m_ManagerNode.is_attached(); }

private:
    friend class AnimationManager;

    void AddToManager() override;
    void RemoveFromManager() override;
    void CullingRendererBecameVisible() override { SetVisible(true); }
    void CullingRendererVisibilityChanged() override { RecomputeVisibility(); }

    int32_t GetNewStateWrapMode(const AnimationClip& clip) const;
    AnimationState& AppendState(std::string_view name, AnimationClip& clip);
    /// Also drops the queue's entries for the state.
    void DestroyStateAt(size_t index);
    void DestroyState(AnimationState& state);
    void LogNotAttached(const AnimationState& state) const;
    void LogNotFound(std::string_view name) const;
    void StartQueuedAnimations(bool& startedAny);
    void SampleFinalFrame(AnimationState& state);
    void ApplyVisibility();
    void CollectCullingRenderers(Transform& transform);
    bool IsStillAlive(int32_t instanceID) const;
    /// The state's place in the present order, or the count of states when it is none of them.
    size_t FindStateIndex(const AnimationState& state) const;
    /// Where an update walk goes on: the first state that it has not reached yet, or the count of states.
    size_t FindFirstUnwalkedState(uint32_t walk) const;

    // Sampling, in AnimationSampling.cpp.
    void SortStates();
    bool CollectActiveStates(bool& useGeneralMixing);
    void RecomputeStateMasks();
    void MixMasked();
    void MixGeneral();
    void AddAdditiveStates();
    void NotifyAnimatedTransforms();
    void RunAfterLoadCalls();

    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = false;
    bool m_AnimateOnlyIfVisible = false;
    std::vector<Transform*> m_AnimatedTransforms;
    uint32_t m_AnimatedParts = 0;
    std::vector<Renderer*> m_CullingRenderers;
    std::vector<BoundCurve> m_BoundCurves;
    std::vector<BoundMaterial> m_BoundMaterials;
    std::vector<std::unique_ptr<AnimationState>> m_States;
    std::array<AnimationState*, kMaxActiveStates> m_ActiveStates{};
    int32_t m_ActiveStateCount = 0;
    AnimationDirty m_Dirty = AnimationDirty::None;
    ListNode<Animation> m_ManagerNode{this};
    std::set<int32_t> m_SyncedLayers;
    uint32_t m_UpdateWalks = 0;
    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    std::vector<QueuedAnimation> m_Queue;
    // Scratch of the sample, kept so that a warm frame allocates nothing.
    std::vector<LayeredWeight> m_Layered;
    std::vector<float> m_Shares;
    std::vector<AnimationState*> m_AdditiveStates;
    std::vector<int32_t> m_ChangedObjects;
};

/// Writes one clip at one time onto a game object's hierarchy, without any `Animation`.
void SampleAnimation(GameObject& gameObject, AnimationClip& clip, float time, int32_t wrapMode);

} // namespace Vorna
