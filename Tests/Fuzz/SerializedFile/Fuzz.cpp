#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"

namespace Vorna {
namespace {

void WalkHierarchies()
{
    for (const int32_t instanceID : FindAllDerivedObjects(ClassID::Transform)) {
        if (Transform* transform = PPtr<Transform>(instanceID)) {
            transform->GetLocalToWorldMatrix();
            transform->SendTransformChanged(TransformChange::All);
        }
    }
}

} // namespace
} // namespace Vorna

/// Loads the input once as assets, and once as the loader thread loads a scene.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    PlayInputAsLevel(std::span(data, size), WalkHierarchies, {ReadingThread::Main, ReadingThread::Loader});
    return 0;
}
