#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Scene/SceneFixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Counts what the whole program takes from the heap through `new`. Every plain form is replaced, so that each pair
// of taking and giving back goes through the same functions.
namespace {
std::atomic<int64_t> gAllocations = 0;

void* Allocate(size_t size) noexcept
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(size_t size)
{
    if (void* memory = Allocate(size))
        return memory;
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

namespace Vorna {
namespace {

/// Cubes in a row, each turned before every frame, lit by one light and all in view.
class WarmFrame : public SceneFixture {
protected:
    WarmFrame() : SceneFixture({64, 64}) { AddLight(LightType::Directional, {}, 0.5f); }

    /// The allocations of the first and of the third frame of so many cubes.
    std::pair<int64_t, int64_t> CountAllocationsOfAColdAndAWarmFrame(int32_t cubeCount)
    {
        std::vector<Transform*> cubes;
        for (int32_t i = 0; i < cubeCount; ++i) {
            const Vector3f place{-0.9f + 1.8f * static_cast<float>(i) / static_cast<float>(cubeCount), 0, 0};
            cubes.push_back(&TransformOf(AddPrimitive(PrimitiveType::Cube, m_Material, place, Vector3f::kOne * 0.02f)));
        }
        int64_t allocations[3] = {};
        for (int32_t frame = 0; frame < 3; ++frame) {
            for (Transform* cube : cubes)
                cube->SetLocalEulerAngles({0, 10.0f * static_cast<float>(frame), 0});
            const int64_t before = gAllocations.load();
            RenderScene();
            allocations[frame] = gAllocations.load() - before;
        }
        for (Transform* cube : cubes)
            DestroyObject(cube->GetGameObjectPtr());
        return {allocations[0], allocations[2]};
    }

    Material& m_Material = MakeBuiltinMaterial("VertexLit");
};
VORNA_ON_EVERY_BACK_END(WarmFrame);

TEST_P(WarmFrame, AllocatesNothingForAnObjectThatTurnsAndIsDrawn)
{
    const auto [cold, warmFew] = CountAllocationsOfAColdAndAWarmFrame(4);
    const int64_t warmMany = CountAllocationsOfAColdAndAWarmFrame(64).second;
    // What the engine sets up at its first draw is counted.
    EXPECT_GT(cold, warmFew);
    EXPECT_EQ(warmMany, warmFew);
}

} // namespace
} // namespace Vorna
