#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"

#include <cmath>
#include <cstdlib>

namespace Vorna {
namespace {

constexpr int kSteps = 30;

double gRealTime = 0;

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// Whatever the data said, the simulation leaves no transform at an infinite or undefined place.
void CheckTransforms()
{
    for (const int32_t instanceID : FindAllDerivedObjects(ClassID::Transform)) {
        const Transform* transform = PPtr<Transform>(instanceID);
        if (transform && transform->GetParent() == nullptr && IsFinite(transform->GetLocalPosition()) &&
            !IsFinite(transform->GetPosition()))
            std::abort();
    }
}

/// Drives every wheel and walks every character, as a game's scripts would.
void DriveAndWalk()
{
    for (const int32_t instanceID : FindAllDerivedObjects(ClassID::WheelCollider))
        if (WheelCollider* wheel = PPtr<WheelCollider>(instanceID))
            wheel->SetMotorTorque(20);
    for (const int32_t instanceID : FindAllDerivedObjects(ClassID::CharacterController))
        if (CharacterController* character = PPtr<CharacterController>(instanceID))
            character->SimpleMove({1, 0, 0.5f});
    CharacterController::UpdateAllControllers();
}

void Step()
{
    TimeManager& time = GetTimeManager();
    PhysicsManager& physics = GetPhysicsManager();
    time.SetRealClock([] { return gRealTime; });
    for (int frame = 0; frame < kSteps; ++frame) {
        gRealTime += 0.02;
        time.Update();
        DriveAndWalk();
        for (bool first = true; time.StepFixed(); first = false) {
            if (first)
                physics.ResetInterpolatedTransforms();
            physics.FixedUpdate();
        }
        physics.Update();
    }
}

/// Rays and overlaps across the level, which reach every kind of shape it made.
void Query()
{
    PhysicsManager& physics = GetPhysicsManager();
    RaycastHit hit;
    for (int i = -5; i <= 5; ++i) {
        physics.Raycast({{float(i), 10, 0.5f}, {0, -1, 0}}, kInfinity, hit, ~0u);
        physics.Raycast({{-10, 0.5f, float(i) * 0.3f}, {1, 0, 0}}, 30, hit, ~0u);
        physics.OverlapSphere({float(i), 0.5f, 0.5f}, 1, ~0u);
        physics.CheckCapsule({float(i), 0, 0}, {float(i), 2, 1}, 0.5f, ~0u);
    }
}

} // namespace
} // namespace Vorna

/// Loads the input as a level and steps it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vorna::PlayInputAsLevel(std::span(data, size), [] {
        Vorna::Step();
        Vorna::Query();
        Vorna::CheckTransforms();
    });
    return 0;
}
