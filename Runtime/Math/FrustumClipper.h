#pragma once

#include "Runtime/Math/Frustum.h"

#include <vector>

namespace Vorna {

/// Finds the region from which a directional light can cast shadows into a frustum.
/// Keep one from frame to frame: it reuses its buffers.
class FrustumClipper {
public:
    /// Points whose hull is that region: the vertices of each face of the part of the frustum that lies in `bounds`,
    /// followed by those vertices pushed back towards the light as far as `bounds` reach.
    /// Empty when the frustum misses the bounds. Valid until the next call.
    std::span<const Vector3f> CalculateClippedFrustumPoints(const FrustumCorners& corners,
                                                            const Vector3f& lightDirection, const MinMaxAABB& bounds);

    /// The vertices of each face of the part of the frustum that is behind none of the planes. Valid until the next
    /// call.
    std::span<const Vector3f> Clip(const FrustumCorners& corners, std::span<const Plane> planes);

private:
    /// Polygons stored one after another.
    struct PolygonList {
        std::vector<Vector3f> vertices;
        std::vector<size_t> ends;

        void Clear();
        /// Makes a polygon of the vertices that were added since the last one, if there are any.
        void EndPolygon();
    };

    using Segment = std::array<Vector3f, 2>;

    void MakeFrustumFaces(const FrustumCorners& corners);
    void ClipPolygonsAgainstPlane(const Plane& plane);
    void ClipPolygonAgainstPlane(std::span<const Vector3f> polygon, const Plane& plane);
    void CloseClippedPolygon();
    void ExtrudePointsToBox(const Vector3f& direction, const MinMaxAABB& bounds);

    PolygonList m_Faces;
    PolygonList m_Kept;          ///< What the current plane leaves of the faces.
    std::vector<Segment> m_Cuts; ///< The edges along which it cut them.
};

} // namespace Vorna
