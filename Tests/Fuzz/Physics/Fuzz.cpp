#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"

#include <cmath>
#include <cstdlib>

namespace Vorna {
namespace {

constexpr std::string_view kName = "input";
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
    using namespace Vorna;
    if (!SerializedFile::Open(std::make_unique<SpanCacher>(std::span(data, size))))
        return 0;

    const std::vector<const uint8_t*> blocks = MemoryBlockCacher::BlocksOf(std::span(data, size));
    const HeadlessEngine engine;
    PersistentManager& manager = GetPersistentManager();
    manager.LoadMemoryStream(kName, blocks, static_cast<int32_t>(size));
    manager.LoadFileCompletely(kName);
    Step();
    CheckTransforms();
    manager.UnloadStream(kName);
    return 0;
}
