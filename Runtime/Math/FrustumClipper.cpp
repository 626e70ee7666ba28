/*
 * Cuts a frustum by planes as a set of face polygons, and can then push the points along a
 * direction to where they leave a box. For each plane, the faces in `m_Faces` are cut into
 * `m_Kept`, the cut edges gathered in `m_Cuts` are joined into a new face, and the two lists are
 * swapped, so the result is back in `m_Faces` for the next plane. The returned spans point into
 * that list.
 */
#include "Runtime/Math/FrustumClipper.h"

#include "Runtime/Math/Intersection.h"

#include <algorithm>

namespace Vorna {
namespace {

// Corner indices around each face. All six run the same way about the solid, so neighbours walk
// their common edge in opposite directions: 0 to 1 in the first face, 1 to 0 in the fifth.
constexpr size_t kFrustumFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                        {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

/// Two faces work out the cut of their common edge from opposite ends, and so round it differently.
bool IsSamePoint(const Vector3f& a, const Vector3f& b)
{
    constexpr float kTolerance = 0.001f;
    // Equal infinities need the first test, as their difference is NaN. The tolerance grows with
    // values above 1: it is 0.5 at 500.
    const auto close = [](float p, float q) { return p == q || Abs(p - q) <= Max(Abs(p * kTolerance), kTolerance); };
    return close(a.x, b.x) && close(a.y, b.y) && close(a.z, b.z);
}

} // namespace

void FrustumClipper::PolygonList::Clear()
{
    vertices.clear();
    ends.clear();
}

void FrustumClipper::PolygonList::EndPolygon()
{
    if (vertices.size() > (ends.empty() ? 0 : ends.back()))
        ends.push_back(vertices.size());
}

std::span<const Vector3f> FrustumClipper::CalculateClippedFrustumPoints(const FrustumCorners& corners,
                                                                        const Vector3f& lightDirection,
                                                                        const MinMaxAABB& bounds)
{
    Clip(corners, GetMinMaxAABBPlanes(bounds));
    // Comes before the span is made, because adding points may move the vector's storage.
    ExtrudePointsToBox(-lightDirection, bounds);
    return m_Faces.vertices;
}

std::span<const Vector3f> FrustumClipper::Clip(const FrustumCorners& corners, std::span<const Plane> planes)
{
    MakeFrustumFaces(corners);
    for (const Plane& plane : planes)
        ClipPolygonsAgainstPlane(plane);
    return m_Faces.vertices;
}

void FrustumClipper::MakeFrustumFaces(const FrustumCorners& corners)
{
    m_Faces.Clear();
    for (const auto& face : kFrustumFaces) {
        for (const size_t corner : face)
            m_Faces.vertices.push_back(corners[corner]);
        m_Faces.EndPolygon();
    }
}

void FrustumClipper::ClipPolygonsAgainstPlane(const Plane& plane)
{
    m_Kept.Clear();
    m_Cuts.clear();
    size_t begin = 0;
    for (const size_t end : m_Faces.ends) {
        // Fewer than three vertices enclose no area, so such a face is dropped, but `begin` must
        // still move past it.
        if (end - begin >= 3)
            ClipPolygonAgainstPlane(std::span(m_Faces.vertices).subspan(begin, end - begin), plane);
        begin = end;
    }
    CloseClippedPolygon();
    std::swap(m_Faces, m_Kept);
}

void FrustumClipper::ClipPolygonAgainstPlane(std::span<const Vector3f> polygon, const Plane& plane)
{
    Segment cut;
    size_t crossings = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector3f& from = polygon[i];
        const Vector3f& to = polygon[(i + 1) % polygon.size()];
        const bool isFromBehind = plane.GetDistanceToPoint(from) < 0;
        const bool isToBehind = plane.GetDistanceToPoint(to) < 0;
        if (isFromBehind != isToBehind) {
            if (const std::optional<Vector3f> crossing = IntersectSegmentPlane(from, to, plane)) {
                // Goes in before `to` to keep the outline in order: a square with one corner
                // behind the plane becomes three corners and two crossings.
                m_Kept.vertices.push_back(*crossing);
                cut[crossings++ % cut.size()] = *crossing;
            }
        }
        if (!isToBehind)
            m_Kept.vertices.push_back(to);
    }
    m_Kept.EndPolygon();
    // A convex outline that is cut through crosses the plane twice; any other count gives no edge
    // for the closing face.
    if (crossings == cut.size())
        m_Cuts.push_back(cut);
}

/// Chains the cuts, end to end, into the face that closes the hole.
void FrustumClipper::CloseClippedPolygon()
{
    if (m_Cuts.size() < 3)
        return;

    std::vector<Vector3f>& outline = m_Kept.vertices;
    outline.insert(outline.end(), m_Cuts.back().begin(), m_Cuts.back().end());
    // Each cut that fits adds one point, so a closed chain of four cuts gives 2 + 3 = 5 points,
    // the last repeating the first.
    for (m_Cuts.pop_back(); !m_Cuts.empty(); m_Cuts.pop_back()) {
        const Vector3f tip = outline.back();
        const auto next = std::find_if(m_Cuts.rbegin(), m_Cuts.rend(), [&](const Segment& cut) {
            return IsSamePoint(cut[0], tip) || IsSamePoint(cut[1], tip);
        });
        if (next == m_Cuts.rend())
            continue;
        std::swap(*next, m_Cuts.back());
        const Segment& cut = m_Cuts.back();
        outline.push_back(IsSamePoint(cut[0], tip) ? cut[1] : cut[0]);
    }
    outline.pop_back(); // the chain has come back to its first point
    m_Kept.EndPolygon();
}

void FrustumClipper::ExtrudePointsToBox(const Vector3f& direction, const MinMaxAABB& bounds)
{
    std::vector<Vector3f>& points = m_Faces.vertices;
    // The loop appends to the vector it reads, so it goes by index and fixes the count first;
    // otherwise it would extrude the added points too.
    for (size_t i = 0, count = points.size(); i < count; ++i)
        if (const std::optional<Vector3f> exit = IntersectRayBoxExit({points[i], direction}, bounds))
            points.push_back(*exit);
}

} // namespace Vorna
