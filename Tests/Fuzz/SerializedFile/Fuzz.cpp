#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"

namespace Vorna {
namespace {

constexpr std::string_view kName = "input";

void WalkHierarchies()
{
    for (const int32_t instanceID : FindAllDerivedObjects(ClassID::Transform)) {
        if (Transform* transform = PPtr<Transform>(instanceID)) {
            transform->GetLocalToWorldMatrix();
            transform->SendTransformChanged(TransformChange::All);
        }
    }
}

void LoadAndUnload(std::span<const uint8_t* const> blocks, int32_t length, ReadingThread thread)
{
    const HeadlessEngine engine;
    PersistentManager& manager = GetPersistentManager();
    manager.LoadMemoryStream(kName, blocks, length);

    if (thread == ReadingThread::Main) {
        manager.LoadFileCompletely(kName);
    } else {
        manager.LoadFileCompletelyThreaded(kName, ActivationQueue::Deferred, FileBinding::Preallocated);
        manager.IntegrateAllThreadedObjects();
    }
    WalkHierarchies();
    manager.UnloadStream(kName);
}

} // namespace
} // namespace Vorna

/// Loads the input once as assets, and once as the loader thread loads a scene.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    // Most inputs end here, and are not worth starting an engine for.
    if (!SerializedFile::Open(std::make_unique<SpanCacher>(std::span(data, size))))
        return 0;

    const std::vector<const uint8_t*> blocks = MemoryBlockCacher::BlocksOf(std::span(data, size));
    for (const ReadingThread thread : {ReadingThread::Main, ReadingThread::Loader})
        LoadAndUnload(blocks, static_cast<int32_t>(size), thread);
    return 0;
}
