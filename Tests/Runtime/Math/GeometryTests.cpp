/*
 * Checks boxes, rays, segments, frustum planes and frustum clipping against results worked out by
 * hand. Many cases share kBox, which spans (9, -2, -3) to (11, 2, 3), so expected numbers can be
 * read off its faces. The frustum cases use a 90 degree projection that looks down negative z,
 * where half the width equals the distance from the eye. MakeFrustum turns such a projection back
 * into corners for the slice and clipper tests.
 */
#include "Runtime/Math/FrustumClipper.h"
#include "Runtime/Math/Intersection.h"
#include "Tests/Support/MathMatchers.h"

namespace Vorna {
namespace {

constexpr AABB kBox{{10, 0, 0}, {1, 2, 3}};

TEST(AABB, GrowsFromEmpty)
{
    // A default box is empty: it is not valid, and it is neutral on either side of a combine, so
    // it can start off a running union.
    MinMaxAABB box;
    EXPECT_FALSE(CombineMinMaxAABB(box, box).IsValid());
    box.Encapsulate({1, 2, 3});
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(CombineMinMaxAABB(box, {}), box);
    EXPECT_EQ(CombineMinMaxAABB({}, box), box);
    EXPECT_EQ(CombineMinMaxAABB(box, MinMaxAABB::FromAABB(kBox)), (MinMaxAABB{{1, -2, -3}, {11, 2, 3}}));

    // The x range 9 to 11 stretches to 9 to 15, which gives centre 12 and half-size 3; y and z
    // already hold the point.
    AABB grown = kBox;
    grown.Encapsulate({15, 0, 0});
    EXPECT_EQ(grown, (AABB{{12, 0, 0}, {3, 2, 3}}));
}

TEST(AABB, TransformsAlikeOnEveryPath)
{
    const Quaternionf quarterTurn = AxisAngleToQuaternion(Vector3f::kZAxis, kHalfPi);
    const Vector3f position(0, 0, 5);
    // The quarter turn takes the centre from x = 10 to y = 10 and swaps the x and y half-sizes;
    // the position then adds 5 to z.
    const AABB turned{{0, 10, 5}, {2, 1, 3}};
    EXPECT_THAT(TransformAABBByRotation(kBox, quarterTurn, position), IsNear(turned));
    // The way back gives the first box exactly only because a quarter turn keeps its faces along
    // the axes. At other angles each transform would enlarge it.
    EXPECT_THAT(InverseTransformAABB(turned, quarterTurn, position), IsNear(kBox));
    for (const TransformType type : {TransformType::NoScale, TransformType::NonUniformScale})
        EXPECT_THAT(TransformAABB(kBox, Matrix4x4f().SetTR(position, quarterTurn), type), IsNear(turned));
}

TEST(AABB, MeasuresToItsNearestPoint)
{
    // The point clamps to (11, -2, 1), which is 3 and 4 away along x and y, so the second value is
    // the squared distance 25.
    EXPECT_THAT(ClosestPointOnAABB({14, -6, 1}, kBox), IsNear(ClosestPoint{{11, -2, 1}, 25}));
    EXPECT_THAT(ClosestPointOnAABB({10.1f, 1, 1}, kBox), IsNear(ClosestPoint{{10.1f, 1, 1}, 0}, 0));
}

TEST(Intersection, TouchingCountsForPointsButNotForVolumes)
{
    EXPECT_TRUE(kBox.IsInside({11, -2, 3}));
    EXPECT_FALSE(kBox.IsInside({11, -2, 3.1f}));
    EXPECT_FALSE(IntersectAABBAABB(kBox, {{12, 0, 0}, {1, 1, 1}}));
    EXPECT_TRUE(IntersectAABBAABB(kBox, {{11.9f, 0, 0}, {1, 1, 1}}));
    // The box point nearest to the centre (14, 6, 0) is (11, 2, 0), at distance 5, so a radius of
    // exactly 5 only touches.
    EXPECT_FALSE(IntersectAABBSphere(kBox, {14, 6, 0, 5}));
    EXPECT_TRUE(IntersectAABBSphere(kBox, {14, 6, 0, 5.1f}));
}

TEST(Intersection, RaysEnterAndLeaveBoxes)
{
    struct Case {
        Ray ray;
        std::optional<RayInterval> hit;
    };
    // The interval counts in lengths of the ray's direction, which need not be 1: with direction
    // (2, 0, 0) the faces at 9 and 11 are met at 4.5 and 5.5. A start inside the box gives a
    // negative entry, and a ray that runs within a face still counts as a hit.
    const Case cases[] = {
        {{{0, 0, 0}, {2, 0, 0}}, {{4.5f, 5.5f}}},
        {{{10, 0, 1}, {0, 0, -1}}, {{-2, 4}}}, // from inside
        {{{0, 2, 0}, {1, 0, 0}}, {{9, 11}}},   // along the top face
        {{{0, -2, 0}, {1, 0, 0}}, {{9, 11}}},  // along the bottom face
        {{{0, 0, 0}, {-1, 0, 0}}, {}},
        {{{0, 3, 0}, {1, 0, 0}}, {}},
        {{{0, 0, 0}, {1, 1, 0}}, {}},
    };
    for (const auto& [ray, hit] : cases) {
        const std::optional<RayInterval> interval = IntersectRayAABB(ray, kBox);
        // Both functions must agree on whether the ray hits, and the exit point must be the one at
        // tMax.
        const std::optional<Vector3f> exit = IntersectRayBoxExit(ray, MinMaxAABB::FromAABB(kBox));
        ASSERT_EQ(interval.has_value(), hit.has_value());
        ASSERT_EQ(exit.has_value(), hit.has_value());
        if (hit) {
            EXPECT_THAT(*interval, IsNear(*hit));
            EXPECT_THAT(*exit, IsNear(ray.GetPoint(hit->tMax)));
        }
    }
}

TEST(Intersection, SegmentsMeetPlanesUpToTheirEnds)
{
    // This is the plane y = 2. A segment rising to y = 8 crosses it a quarter of the way along, at
    // x = 1; an end that just reaches it counts, but a segment lying in it gives no point.
    const Plane floor{{0, 1, 0}, -2};
    EXPECT_EQ(IntersectSegmentPlane({0, 0, 0}, {4, 8, 0}, floor), Vector3f(1, 2, 0));
    EXPECT_EQ(IntersectSegmentPlane({0, 0, 0}, {4, 2, 0}, floor), Vector3f(4, 2, 0));
    EXPECT_FALSE(IntersectSegmentPlane({0, 0, 0}, {4, 1, 0}, floor));
    EXPECT_FALSE(IntersectSegmentPlane({0, 2, 0}, {4, 2, 0}, floor));
}

TEST(Frustum, EachPlaneCullsItsOwnSide)
{
    const FrustumPlanes planes = ExtractProjectionPlanes(Matrix4x4f().SetPerspective(90, 1, 1, 10));
    // Plane normals point into the frustum: z + 10 is positive in front of the far plane.
    EXPECT_THAT(planes[kFrustumFar], IsNear(Plane{{0, 0, 1}, 10}));

    // Point i lies beyond plane i and inside the other five, so this list must keep the order of
    // the planes.
    const Vector3f outside[] = {{-6, 0, -5}, {6, 0, -5}, {0, -6, -5}, {0, 6, -5}, {0, 0, -0.7f}, {0, 0, -11}};
    for (size_t i = 0; i < planes.size(); ++i) {
        const AABB small{outside[i], Vector3f::kOne * 0.1f};
        EXPECT_FALSE(IntersectAABBFrustum(planes, small)) << i;
        EXPECT_FALSE(IntersectAABBPlaneBounds(small, planes, 63)) << i;
        // 63 enables all six planes. Clearing bit i lets the box through, which proves that this
        // plane alone rejected it.
        EXPECT_TRUE(IntersectAABBPlaneBounds(small, planes, 63 ^ (1 << i))) << i;
        EXPECT_TRUE(IntersectAABBFrustum(planes, {outside[i], Vector3f::kOne * 1.1f})) << i;
    }
}

FrustumCorners MakeFrustum()
{
    Matrix4x4f clipToWorld;
    InvertMatrix4x4(Matrix4x4f().SetPerspective(90, 1, 1, 11), clipToWorld);
    return GetFrustumCorners(clipToWorld);
}

TEST(Frustum, SlicesBetweenItsNearAndFarCorners)
{
    // The depth runs from 1 to 11, so the fractions 0.1 and 0.5 fall at depths 2 and 6, where the
    // half-width is 2 and 6 as well.
    const FrustumCorners expected = {
        {{-2, -2, -2}, {2, -2, -2}, {2, 2, -2}, {-2, 2, -2}, {-6, -6, -6}, {6, -6, -6}, {6, 6, -6}, {-6, 6, -6}}};
    EXPECT_THAT(GetFrustumSlice(MakeFrustum(), 0.1f, 0.5f), IsNear(expected));
}

TEST(FrustumClipper, PushesAnUncutFrustumTowardsTheLight)
{
    FrustumClipper clipper;
    const auto points =
        clipper.CalculateClippedFrustumPoints(MakeFrustum(), {0, -1, 0}, {{-20, -20, -20}, {20, 20, 20}});
    // Six faces of four corners make 24 points, and the second 24 are the same points pushed
    // against the light's direction up to the top of the bounds at y = 20.
    ASSERT_EQ(points.size(), 48u);
    for (size_t i = 0; i < 24; ++i)
        EXPECT_THAT(points[24 + i], IsNear(Vector3f(points[i].x, 20, points[i].z)));

    // These bounds lie behind the eye and miss the frustum. Using the same clipper again also
    // shows that no points linger from the call before.
    EXPECT_TRUE(clipper.CalculateClippedFrustumPoints(MakeFrustum(), {0, -1, 0}, {{0, 0, 5}, {1, 1, 6}}).empty());
}

// None of these corners lies on a face of the frustum: they come only from closing the cuts.
TEST(FrustumClipper, BoundsInsideTheFrustumYieldTheirOwnCorners)
{
    const MinMaxAABB bounds{{-1, -2, -8}, {2, 1, -5}};
    FrustumClipper clipper;
    const auto clipped = clipper.CalculateClippedFrustumPoints(MakeFrustum(), {0, -1, 0}, bounds);
    const std::vector points(clipped.begin(), clipped.end());
    for (const Vector3f& corner : bounds.GetVertices())
        EXPECT_THAT(points, testing::Contains(IsNear(corner)));
    // Nothing may stick out of the bounds either, and that includes the points pushed towards the
    // light.
    for (const Vector3f& point : points)
        EXPECT_LT(CalculateSqrDistance(point, AABB::FromMinMax(bounds)), 1e-8f);
}

} // namespace
} // namespace Vorna
