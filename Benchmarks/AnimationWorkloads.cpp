/*
 * Measures skeletal animation in two ways. One plays a scripted game in batch mode and takes the
 * figure from it; the other builds a skeleton and forty looping clips in this process and times
 * how long it takes to sample all their states together. In the second, the clips must exist
 * before the skeleton, whose states are built from the clip list. Curves and bones are matched by
 * name, so both sides take their names from one helper. An empty figure means failure in both.
 */
#include "Benchmarks/PlayedFigure.h"
#include "Benchmarks/Timing.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <cmath>
#include <string>

namespace Vorna {
namespace {

constexpr int kBoneCount = 60;
constexpr int kKeyCount = 30;

std::string BoneName(int bone)
{
    return "Bone" + std::to_string(bone);
}

/// Every bone turns, moves and scales along curves of `kKeyCount` keys, each clip at its own pace.
AnimationClip& MakeSkeletonClip(std::string_view name, float pace)
{
    static constexpr const char* kParts[] = {
        "m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z", "m_LocalRotation.w", "m_LocalPosition.x",
        "m_LocalPosition.y", "m_LocalPosition.z", "m_LocalScale.x",    "m_LocalScale.y",    "m_LocalScale.z"};
    AnimationClip& clip = MakeObject<AnimationClip>();
    clip.SetName(name);
    clip.SetWrapMode(ToUnderlying(AnimationWrapMode::Loop));
    for (int bone = 0; bone < kBoneCount; ++bone) {
        for (int part = 0; part < 10; ++part) {
            std::vector<Keyframe<float>> keys(kKeyCount);
            for (int k = 0; k < kKeyCount; ++k) {
                // Keys lie a thirtieth of a second apart, from 0 to 29/30, so a clip is about
                // 0.967 seconds long.
                const float time = static_cast<float>(k) / 30;
                const float wave = std::sin(time * pace + static_cast<float>(bone + part));
                // Part 3, the rotation's w, and parts 7 to 9, the scale, swing between 0.9 and
                // 1.1; the rest stay within 0.3 of zero. So no scale collapses to zero, and no
                // quaternion has zero length.
                keys[static_cast<size_t>(k)] = {time, part == 3 || part >= 7 ? 1 + 0.1f * wave : 0.3f * wave, 0, 0};
            }
            AnimationCurve<float> curve;
            curve.SetKeys(keys);
            clip.SetCurve(BoneName(bone), ToUnderlying(ClassID::Transform), 0, kParts[part], &curve);
        }
    }
    // Needs the finished rotation curves of every bone: q and -q are the same turn, but blending
    // between keys of opposite sign would swing the wrong way.
    clip.EnsureQuaternionContinuity();
    return clip;
}

Animation& MakeSkeleton(std::span<AnimationClip* const> clips)
{
    GameObject& root = MakeGameObject<Transform>("Skeleton");
    for (int bone = 0; bone < kBoneCount; ++bone) {
        GameObject& child = MakeGameObject<Transform>(BoneName(bone));
        child.QueryComponent<Transform>()->SetParent(root.QueryComponent<Transform>());
    }
    Animation& animation = AttachComponent<Animation>(root);
    std::vector<PPtr<AnimationClip>> references(clips.begin(), clips.end());
    animation.SetClips(std::move(references));
    animation.BuildAnimationStates();
    return animation;
}

void Enable(AnimationState& state, float weight, int32_t layer)
{
    state.SetEnabled(true);
    state.SetWeight(weight);
    state.SetLayer(layer);
}

} // namespace

Figure MeasureAnimation()
{
    const PrivateHome home;
    TestGame game(home);
    if (!AddScriptedObject(game, "Skeletons"))
        return std::nullopt;
    return PlayForFigure(game, {"-batchmode"});
}

Figure MeasureAnimationMixing()
{
    const ScopedEngine engine;
    std::vector<AnimationClip*> clips;
    for (int i = 0; i < 40; ++i)
        clips.push_back(&MakeSkeletonClip("clip" + std::to_string(i), 2 + static_cast<float>(i) / 10));
    Animation& animation = MakeSkeleton(clips);
    // Layers repeat 0, 1, 2, 3, so the states are spread evenly and each layer has several clips
    // to blend at equal weight.
    for (size_t i = 0; i < animation.GetStateCount(); ++i)
        Enable(animation.GetStateAtIndex(i), 0.3f, static_cast<int32_t>(i % 4));
    float time = 0;
    const Figure nanoseconds = TimeCall([&] {
        time += 1.0f / 60;
        // Folding at 0.95 keeps the time before the last key at 0.967, so the sampled time stays
        // inside every clip's keys.
        for (size_t i = 0; i < animation.GetStateCount(); ++i)
            animation.GetStateAtIndex(i).SetWrappedTime(std::fmod(time, 0.95f));
        animation.SampleInternal();
    });
    // From nanoseconds to microseconds for each sample.
    return nanoseconds ? Figure(*nanoseconds / 1e3) : std::nullopt;
}

} // namespace Vorna
