/*
 * Allocates slots from one shared pool, and on freeing one unlinks it from its node and tells its
 * renderer.
 */
#include "Runtime/Camera/SceneSlot.h"

#include "Runtime/Camera/Scene.h"
#include "Runtime/Utilities/MemoryPool.h"

namespace Vorna {

namespace {

MemoryPool& GetSlotPool()
{
    constexpr size_t kBlockSize = 64 * 1024;
    static MemoryPool pool(sizeof(SceneSlot), kBlockSize);
    return pool;
}

} // namespace

SceneSlot& AllocateSceneSlot(BaseRenderer& renderer)
{
    return *new (GetSlotPool().AllocateElement()) SceneSlot{.renderer = &renderer, .refCount = 1};
}

void FreeSceneSlot(SceneSlot& slot)
{
    // Read before the memory goes back to the pool. The node is cleared before the renderer hears
    // of it, so scripts find no freed slot.
    BaseRenderer* renderer = slot.renderer;
    if (Detail::gCurrentSceneSlot == &slot)
        SetCurrentSceneSlot(nullptr);
    GetSlotPool().Deallocate(&slot);

    if (renderer) {
        renderer->m_Scene->GetNode(*renderer).slot = nullptr;
        renderer->RendererBecameInvisible();
    }
}

} // namespace Vorna
