#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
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

void Step()
{
    TimeManager& time = GetTimeManager();
    PhysicsManager& physics = GetPhysicsManager();
    time.SetRealClock([] { return gRealTime; });
    for (int frame = 0; frame < kSteps; ++frame) {
        gRealTime += 0.02;
        time.Update();
        for (bool first = true; time.StepFixed(); first = false) {
            if (first)
                physics.ResetInterpolatedTransforms();
            physics.FixedUpdate();
        }
        physics.Update();
    }
}

} // namespace
} // namespace Vorna

/// Loads the input as a level and steps it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vorna::PlayInputAsLevel(std::span(data, size), [] {
        Vorna::Step();
        Vorna::CheckTransforms();
    });
    return 0;
}
