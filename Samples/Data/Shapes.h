#pragma once

#include "BuiltinResources/MeshBuilder.h"
#include "Tools/DataBuilder/DataFile.h"

namespace Vorna::Sample {

/// Bends the unit square into space. Seen from outside, x runs to the right and y upwards.
using Surface = std::function<Vector3f(Vector2f)>;

/// A level direction. It goes once round for each whole turn, starting at +z.
Vector3f Around(float turns);
/// Turns an outline about the y axis. Its points are a radius and a height, from the bottom up.
Surface Lathe(std::vector<Vector2f> outline);
Surface Ellipsoid(Vector3f centre, Vector3f radii);

/// A mesh made of surfaces.
class Shape : public MeshBuilder {
public:
    using Mapping = std::function<Vector2f(Vector2f)>;

    /// The mapping gives the texture coordinates of a place on the unit square.
    Shape& AddSmooth(uint32_t columns, uint32_t rows, const Surface& surface, const Mapping& map = std::identity());
    Shape& AddFaceted(uint32_t columns, uint32_t rows, const Surface& surface);

    StoredObject& Store(DataFile& file) const;
};

} // namespace Vorna::Sample
