#include "Tests/Support/Allocations/AllocationCount.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Scene/SceneFixture.h"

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
            const int64_t before = CountAllocations();
            RenderScene();
            allocations[frame] = CountAllocations() - before;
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
