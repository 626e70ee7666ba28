/*
 * Checks the camera-facing strips of lines and trails and the renderers that hold their points.
 * The strip tests hand points straight to the building functions; the others put a renderer on a
 * game object and read back points, bounds and visibility. A trail takes its points from the
 * transform, so a test moves the object, lets time pass and then updates the renderer, in that
 * order. The destruction of a trail's object is a delayed call, which has to be run before the
 * object is gone.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/ColoredVertex.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Tests/Runtime/Dynamics/PhysicsFixture.h"
#include "Tests/Runtime/Serialize/Streams.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

std::vector<ColoredVertex> Build(LineParameters parameters, std::span<const Vector3f> points)
{
    // The builder writes through a raw pointer, so room for two vertices per point has to be there
    // first.
    std::vector<ColoredVertex> vertices(2 * points.size());
    parameters.vertices = reinterpret_cast<std::byte*>(vertices.data());
    BuildCameraFacingStrip(parameters, points);
    return vertices;
}

TEST(LineStrips, RunSidewaysWithTheWidthAndAlongWithTheTexture)
{
    // Seen from the origin, looking along -z of the camera's space, as the view matrix's identity has it.
    LineParameters parameters;
    // A width of 2 puts the first pair 1 to either side of its point, at y = -1 and y = 1; a width
    // of 0 lets the last pair fall together.
    parameters.startWidth = 2;
    parameters.endWidth = 0;
    parameters.m_StartColor = {255, 0, 0, 255};
    parameters.m_EndColor = {0, 0, 255, 255};
    MinMaxAABB bounds;
    parameters.bounds = &bounds;
    const Vector3f points[] = {{-1, 0, -5}, {1, 0, -5}};
    const std::vector<ColoredVertex> strip = Build(parameters, points);
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_EQ(strip[0].position, Vector3f(-1, -1, -5));
    EXPECT_EQ(strip[1].position, Vector3f(-1, 1, -5));
    EXPECT_EQ(strip[2].position, Vector3f(1, 0, -5));
    EXPECT_EQ(strip[3].position, strip[2].position);
    EXPECT_EQ(strip[0].uv, Vector2f(0, 1));
    EXPECT_EQ(strip[3].uv, Vector2f(1, 0));
    EXPECT_EQ(strip[0].color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(strip[2].color, ColorRGBA32(0, 0, 255, 255));
    // The largest y is 0 although a vertex reaches 1: the box holds the points, not the widened
    // strip.
    EXPECT_EQ(bounds.m_Max, Vector3f(1, 0, -5));

    // A segment straight at the eye has no side.
    const Vector3f away[] = {{0, 0, -1}, {0, 0, -2}};
    const std::vector<ColoredVertex> pointed = Build(parameters, away);
    EXPECT_EQ(pointed[0].position, pointed[1].position);
}

TEST(LineStrips, WalkTheGradientAlmostToItsLastKey)
{
    const ColorGradient gradient = {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(10, 10, 10, 10), ColorRGBA32(20, 20, 20, 20),
                                    ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255)};
    EXPECT_EQ(EvaluateGradient(gradient, 0), gradient[0]);
    EXPECT_EQ(EvaluateGradient(gradient, 1), ColorRGBA32(254, 254, 254, 254)) << "255 / 256 of the way";
    // Five keys make four spans: 0.625 * 4 = 2.5 lies half way between the third key's 20 and the
    // fourth's 0.
    EXPECT_EQ(EvaluateGradient(gradient, 0.625f), ColorRGBA32(10, 10, 10, 10)) << "half way back down";
}

class Lines : public PhysicsFixture {
protected:
    LogCapture m_Log;
};

TEST_F(Lines, ShowFromTwoPointsAndRefusePointsOutsideThem)
{
    LineRenderer& line = AttachComponent<LineRenderer>(MakeGameObject<Transform>());
    line.SetVertexCount(1);
    EXPECT_FALSE(line.GetVisible());
    line.SetVertexCount(3);
    EXPECT_TRUE(line.GetVisible());
    EXPECT_FALSE(line.SetPosition(3, {1, 1, 1}));
    EXPECT_FALSE(line.SetPosition(-1, {1, 1, 1}));
    EXPECT_THAT(m_Log.Take(), ElementsAre("LineRenderer.SetPosition index out of bounds!",
                                          "LineRenderer.SetPosition index out of bounds!"));
    EXPECT_THAT(line.GetPositions(), ElementsAre(Vector3f::kZero, Vector3f::kZero, Vector3f::kZero));
    // A negative count empties the line; turned into a size unchecked, it would be huge.
    line.SetVertexCount(-4);
    EXPECT_TRUE(line.GetPositions().empty());
}

TEST_F(Lines, BoundTheirPointsInTheWorldOrUnderTheirTransform)
{
    LineRenderer& line = AttachComponent<LineRenderer>(MakeGameObject<Transform>());
    line.GetTransform()->SetPosition({5, 0, 0});
    // A box is a centre and a half size, so this one spans z from 0 to 1. The points are in the
    // world, so the move to x = 5 does not show.
    EXPECT_EQ(line.GetWorldAABB(), (AABB{{0, 0, 0.5f}, {0, 0, 0.5f}})) << "the width is left out";

    bool worldSpace = false;
    ReadStoredFields("LineRenderer", [&](auto& transfer) { transfer.Transfer(worldSpace, "m_WorldSpace"); }, line);
    EXPECT_FALSE(line.GetUseWorldSpace());
    EXPECT_EQ(line.GetWorldAABB(), (AABB{{5, 0, 0.5f}, {0, 0, 0.5f}}));
}

TEST_F(Lines, TrailsRecordPastTheMinimumDistanceAgeOutAndDestroyTheirObject)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    TrailRenderer& trail = AttachComponent<TrailRenderer>(gameObject);
    trail.m_Time = 0.1f;
    trail.SetAutodestruct(true);
    Transform& transform = *gameObject.QueryComponent<Transform>();
    const auto moveTo = [&](float x) {
        transform.SetPosition({x, 0, 0});
        Step();
        trail.UpdateRenderer();
    };
    moveTo(0);
    moveTo(0.1f);
    EXPECT_EQ(trail.GetPointCount(), 1u) << "a move of exactly the minimum distance";
    // 0.2001 is measured from the last recorded point at 0, as 0.1 was not recorded, and 0.4 is
    // 0.1999 further on.
    moveTo(0.2001f);
    moveTo(0.4f);
    EXPECT_EQ(trail.GetPointCount(), 3u);
    EXPECT_TRUE(trail.GetVisible());

    const LazyPtr<GameObject> alive(&gameObject);
    Step(10);
    trail.UpdateRenderer();
    EXPECT_EQ(trail.GetPointCount(), 0u);
    EXPECT_FALSE(trail.GetVisible());
    GetDelayedCallManager().Update(DelayedCallMode::AfterUpdate);
    EXPECT_EQ(alive.GetIfResolved(), nullptr);
}

TEST_F(Lines, TrailsDisarmWhenAutodestructIsSetAgain)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    TrailRenderer& trail = AttachComponent<TrailRenderer>(gameObject);
    trail.m_Time = 0.1f;
    trail.SetAutodestruct(true);
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f}) {
        gameObject.QueryComponent<Transform>()->SetPosition({x, 0, 0});
        Step();
        trail.UpdateRenderer();
    }
    // Setting the flag a second time undoes the arming by the points recorded so far. The object
    // then stays where it is, so the trail runs empty without being armed again.
    trail.SetAutodestruct(true);
    const LazyPtr<GameObject> alive(&gameObject);
    Step(10);
    trail.UpdateRenderer();
    GetDelayedCallManager().Update(DelayedCallMode::AfterUpdate);
    EXPECT_NE(alive.GetIfResolved(), nullptr);
}

} // namespace
} // namespace Vorna
