/*
 * Turns functions over the unit square into mesh vertices. Lathe and Ellipsoid make such
 * functions; AddSmooth and AddFaceted sample them on a grid through Measure, which finds normal
 * and tangent by differences rather than from a formula. Both return the shape, so calls can be
 * chained before Store.
 */
#include "Samples/Data/Shapes.h"

#include "Runtime/Mesh/Mesh.h"

namespace Vorna::Sample {
namespace {

/// The directions are measured across `step`, which is kept clear of the poles.
MeshBuilder::Vertex Measure(const Surface& surface, Vector2f place, Vector2f step)
{
    // At a pole a whole row can shrink to one point, which would leave `right` without a length.
    // Only the measuring moves inwards; the vertex keeps its own place.
    const float y = Clamp(place.y, step.y, 1 - step.y);
    const Vector3f right = Normalize(surface({place.x + step.x, y}) - surface({place.x - step.x, y}));
    const Vector3f up = surface({place.x, y + step.y}) - surface({place.x, y - step.y});
    return {surface(place), Normalize(Cross(up, right)), right, place};
}

} // namespace

Vector3f Around(float turns)
{
    return {-std::sin(turns * kTwoPi), 0, std::cos(turns * kTwoPi)};
}

Surface Lathe(std::vector<Vector2f> outline)
{
    return [outline = std::move(outline)](Vector2f place) {
        // The points share the height of the square evenly, however far apart they lie: with five
        // points, y = 0.6 gives 2.4, two fifths of the way from the third to the fourth.
        const float along = place.y * (outline.size() - 1);
        // At y = 1 this keeps to the last segment, so an outline needs at least two points.
        const size_t index = std::min<size_t>(along, outline.size() - 2);
        const auto [radius, height] = Lerp(outline[index], outline[index + 1], along - index);
        return Around(place.x) * radius + Vector3f::kYAxis * height;
    };
}

Surface Ellipsoid(Vector3f centre, Vector3f radii)
{
    return [=](Vector2f place) {
        const float angle = place.y * kPi;
        return centre + Scale(radii, Around(place.x) * std::sin(angle) - Vector3f::kYAxis * std::cos(angle));
    };
}

Shape& Shape::AddSmooth(uint32_t columns, uint32_t rows, const Surface& surface, const Mapping& map)
{
    const Vector2f cell(1.0f / columns, 1.0f / rows);
    AddGrid(columns, rows, [&](uint32_t column, uint32_t row) {
        Vertex vertex = Measure(surface, Scale(Vector2f(column, row), cell), cell / 4);
        vertex.uv = map(vertex.uv);
        return vertex;
    });
    return *this;
}

Shape& Shape::AddFaceted(uint32_t columns, uint32_t rows, const Surface& surface)
{
    const Vector2f cell(1.0f / columns, 1.0f / rows);
    for (uint32_t i = 0; i < columns * rows; ++i) {
        const Vector2f corner = Scale(Vector2f(i % columns, i / columns), cell);
        // Half a cell each way spans the whole cell, and its corners all take this one normal,
        // which makes the facet flat.
        const Vertex middle = Measure(surface, corner + cell / 2, cell / 2);
        AddGrid(1, 1, [&](uint32_t column, uint32_t row) {
            const Vector2f place = corner + Scale(Vector2f(column, row), cell);
            return Vertex{surface(place), middle.normal, middle.tangent, place};
        });
    }
    return *this;
}

StoredObject& Shape::Store(DataFile& file) const
{
    return file.Add<Mesh>([this](Mesh& mesh) { Fill(mesh); });
}

} // namespace Vorna::Sample
