/*
 * Gives animation tests an engine whose clock stands still until the test moves it, plus builders
 * for clips, curves and components. A test builds clips with MakeClip and MoveX, hands them to a
 * component through AddAnimation, then calls Advance to run a frame. The builders return
 * references, so that calls can be nested.
 */
#pragma once

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"

#include <initializer_list>
#include <utility>

namespace Vorna {

/// An engine whose clock the test moves, with clips made of straight curves.
class AnimationFixture : public EngineFixture {
protected:
    AnimationFixture()
    {
        s_RealTime = 100;
        GetTimeManager().SetRealClock([] { return s_RealTime; });
        // Lets the time manager read the starting value before a test takes its first step.
        GetTimeManager().Update();
    }

    /// Moves the clock by `seconds` and runs the frame's animation update.
    static void Advance(double seconds)
    {
        s_RealTime += seconds;
        // The time manager goes first, since the animation update works from the time it has just
        // set.
        GetTimeManager().Update();
        GetAnimationManager().Update();
    }

    /// Straight from key to key.
    static AnimationCurve<float> Line(std::initializer_list<std::pair<float, float>> points)
    {
        std::vector<Keyframe<float>> keys;
        for (const auto& [time, value] : points)
            keys.push_back({time, value, 0, 0});
        // The keys {0, 0} and {2, 4} give a slope of 2, leaving the first and entering the second.
        // Lists of no or one key skip the loop and keep zero slopes. Neighbouring keys need
        // different times, as their distance is the divisor.
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            const float slope = (keys[i + 1].value - keys[i].value) / (keys[i + 1].time - keys[i].time);
            keys[i].outSlope = keys[i + 1].inSlope = slope;
        }
        AnimationCurve<float> curve;
        curve.SetKeys(keys);
        return curve;
    }

    static AnimationClip& MakeClip(std::string_view name, int32_t wrapMode = 0)
    {
        AnimationClip& clip = MakeObject<AnimationClip>();
        clip.SetName(name);
        clip.SetWrapMode(wrapMode);
        return clip;
    }

    /// The local x position of `path` follows the line.
    static AnimationClip& MoveX(AnimationClip& clip, std::string_view path,
                                std::initializer_list<std::pair<float, float>> points)
    {
        const AnimationCurve<float> curve = Line(points);
        clip.SetCurve(path, ToUnderlying(ClassID::Transform), 0, "m_LocalPosition.x", &curve);
        return clip;
    }

    static Animation& AddAnimation(GameObject& gameObject, std::initializer_list<AnimationClip*> clips)
    {
        Animation& animation = AttachComponent<Animation>(gameObject);
        std::vector<PPtr<AnimationClip>> references;
        // A null clip is passed on as an entry of its own, which lets tests cover lists with gaps.
        for (AnimationClip* clip : clips)
            references.emplace_back(clip);
        animation.SetClips(std::move(references));
        return animation;
    }

    /// An animation for states that a test makes by hand.
    Animation& Owner()
    {
        // Made at the first call and shared by the later calls of the same test.
        if (!m_Owner)
            m_Owner = &AttachComponent<Animation>(MakeGameObject<Transform>("Owner"));
        return *m_Owner;
    }

    static Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }

    // Static because the clock's lambda captures nothing. The constructor sets it back to 100 for
    // each test.
    static inline double s_RealTime = 0;

private:
    Animation* m_Owner = nullptr;
};

} // namespace Vorna
