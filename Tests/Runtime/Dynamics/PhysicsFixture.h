/*
 * Sets up physics tests on a clock that they drive by hand. The time manager reads a static time
 * that moves only when a test steps, so results don't depend on how fast the machine runs. The
 * helpers build boxes and bodies that the steps then simulate.
 */
#pragma once

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"

namespace Vorna {

/// An engine whose clock advances one fixed step for each `Step`, with the fixed behaviours before the physics.
class PhysicsFixture : public EngineFixture {
protected:
    // The first update takes in the starting time of 100, so that the first step sees an advance
    // of 0.02 and not a jump from zero.
    PhysicsFixture()
    {
        s_RealTime = 100;
        GetTimeManager().SetRealClock([] { return s_RealTime; });
        GetTimeManager().Update();
    }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            s_RealTime += 0.02;
            TimeManager& time = GetTimeManager();
            time.Update();
            bool first = true;
            while (time.StepFixed()) {
                // Interpolated transforms are reset once a frame, before the first fixed step, so
                // that behaviours and physics start from the reset poses.
                if (first)
                    manager.ResetInterpolatedTransforms();
                first = false;
                GetFixedBehaviourManager().Update();
                manager.FixedUpdate();
            }
            manager.Update();
        }
    }

    /// At a world position, under `parent` if there is one.
    GameObject& MakeBox(std::string_view name, const Vector3f& position, const Vector3f& size = Vector3f::kOne,
                        GameObject* parent = nullptr)
    {
        GameObject& gameObject = MakeGameObject<Transform>(name);
        // The parent is set before the position, which would otherwise be taken as world space and
        // then depend on how reparenting treats it.
        if (parent)
            gameObject.QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        AttachComponent<BoxCollider>(gameObject).SetSize(size);
        return gameObject;
    }

    GameObject& MakeBody(std::string_view name, const Vector3f& position, const Vector3f& size = Vector3f::kOne,
                         GameObject* parent = nullptr)
    {
        GameObject& gameObject = MakeBox(name, position, size, parent);
        AttachComponent<Rigidbody>(gameObject);
        return gameObject;
    }

    static Vector3f PositionOf(const GameObject& gameObject)
    {
        return gameObject.QueryComponent<Transform>()->GetPosition();
    }

    // Static because the clock is a lambda without captures; the constructor resets it for each
    // test.
    static inline double s_RealTime = 0;
    PhysicsManager& manager = GetPhysicsManager();
};

} // namespace Vorna
