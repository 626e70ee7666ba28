/*
 * Keeps a grid of packed samples next to a transposed array of float heights that Bullet's terrain
 * shape reads through a pointer. Loading fills both arrays and a block update rewrites part of
 * both in place, after which the shapes listed as users are told of the change. Contacts and rays
 * get triangles built from the samples, because holes and diagonals are chosen cell by cell.
 * Bullet centres its field while the kit starts at sample (0, 0), so queries shift between the two
 * frames by one origin. Triangles are numbered two to a cell, row by row, and that number leads
 * back to a material.
 */
#include "Platform/PhysicsKit/KitMeshData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vorna {

namespace {

/// Bullet's field spans every height a sample can take, so that no change of the samples moves its frame.
constexpr float kLowestSample = -32768;
constexpr float kHighestSample = 32767;

bool CheckDescription(const PhysicsHeightFieldDescription& description, const Guard* guard)
{
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and then match an
    // empty sample list.
    const uint64_t count = uint64_t{description.rows} * description.columns;
    if (description.rows < 2 || description.columns < 2 || count != description.samples.size()) {
        if (guard)
            guard->Refuse("a height field needs at least 2 x 2 samples, and as many as its rows and columns say");
        return false;
    }
    return true;
}

// Samples lie row by row but heights column by column, because rows run along X, which varies
// fastest in Bullet's array. With 2 rows and 3 columns, sample (1, 0) is samples[3] but
// heights[1]. Sizes and samples go in first, since the heights are worked out from them.
void Fill(PhysicsHeightField::Data& data, const PhysicsHeightFieldDescription& description)
{
    data.rows = description.rows;
    data.columns = description.columns;
    data.samples.assign(description.samples.begin(), description.samples.end());
    data.heights.resize(data.samples.size());
    for (uint32_t row = 0; row < data.rows; ++row)
        for (uint32_t column = 0; column < data.columns; ++column)
            data.heights[size_t{column} * data.rows + row] = data.Height(row, column);
}

} // namespace

PhysicsHeightField::PhysicsHeightField(std::unique_ptr<Data> data) : m_Data(std::move(data)) {}

PhysicsHeightField::~PhysicsHeightField() = default;

std::shared_ptr<PhysicsHeightField> PhysicsHeightField::Create(const PhysicsHeightFieldDescription& description)
{
    if (!CheckDescription(description, nullptr))
        return nullptr;
    auto data = std::make_unique<Data>();
    Fill(*data, description);
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<PhysicsHeightField>(new PhysicsHeightField(std::move(data)));
}

bool PhysicsHeightField::LoadFromDescription(const PhysicsHeightFieldDescription& description)
{
    if (!CheckDescription(description, nullptr))
        return false;
    // Bullet's shapes point into the arrays: they let go before the arrays change, and take them up again after.
    const std::vector<BulletShape*> users = m_Data->users;
    // Both loops walk the copy, so the shapes that let go are the same ones that are told of the
    // change, even if a call alters the list.
    for (BulletShape* user : users)
        user->HeightFieldReleasing();
    Fill(*m_Data, description);
    for (BulletShape* user : users)
        user->HeightFieldChanged(true);
    return true;
}

bool PhysicsHeightField::UpdateBlock(uint32_t startRow, uint32_t startColumn, uint32_t rowCount, uint32_t columnCount,
                                     uint32_t byteStride, const void* samples)
{
    Data& data = *m_Data;
    // The sums are 64-bit, so a start near the top of the range cannot wrap back into the grid. A
    // block of 3 columns needs a stride of at least 12 bytes.
    if (uint64_t{startRow} + rowCount > data.rows || uint64_t{startColumn} + columnCount > data.columns ||
        uint64_t{byteStride} < uint64_t{columnCount} * sizeof(uint32_t) || (!samples && rowCount * columnCount != 0))
        return false;
    const auto* bytes = static_cast<const uint8_t*>(samples);
    for (uint32_t r = 0; r < rowCount; ++r) {
        const uint32_t row = startRow + r;
        // Copied as bytes, so the source rows need no alignment, and the stride may leave a gap
        // between them.
        std::memcpy(&data.samples[size_t{row} * data.columns + startColumn], bytes + size_t{r} * byteStride,
                    size_t{columnCount} * sizeof(uint32_t));
        for (uint32_t column = startColumn; column < startColumn + columnCount; ++column)
            data.heights[size_t{column} * data.rows + row] = data.Height(row, column);
    }
    // The arrays keep their size and address here, so the shapes need not let go first as they do
    // for a full load.
    for (BulletShape* user : std::vector<BulletShape*>(data.users))
        user->HeightFieldChanged(false);
    return true;
}

uint32_t PhysicsHeightField::GetRows() const
{
    return m_Data->rows;
}
uint32_t PhysicsHeightField::GetColumns() const
{
    return m_Data->columns;
}
uint32_t PhysicsHeightField::GetSample(uint32_t row, uint32_t column) const
{
    // Outside the grid the answer is 0, which a stored sample may equal too.
    return row < m_Data->rows && column < m_Data->columns ? m_Data->samples[size_t{row} * m_Data->columns + column] : 0;
}

// Rows become Bullet's width and columns its length. Bullet keeps the pointer to the heights and
// copies nothing, so the field has to outlive the shape.
KitHeightFieldShape::KitHeightFieldShape(const PhysicsHeightField::Data& field, const Vector3f& scale,
                                         uint16_t holeMaterial)
    : btHeightfieldTerrainShape(static_cast<int>(field.rows), static_cast<int>(field.columns), field.heights.data(), 1,
                                kLowestSample, kHighestSample, 1, false),
      m_Field(field),
      m_Scale(scale),
      m_HoleMaterial(holeMaterial)
{
    setLocalScaling(ToBullet(scale));
    setMargin(0);
    RebuildAccelerator();
}

// Bullet's ray walk skips blocks of cells by their stored lowest and highest heights. Once heights
// change, these ranges are stale until this runs again, and rays could pass through raised ground.
void KitHeightFieldShape::RebuildAccelerator()
{
    buildAccelerator();
}

// Where height 0 at sample (0, 0) lies in Bullet's centred frame. With 3 x 3 samples and a scale
// of 1, the corner vertex is (-1, h + 0.5, -1), as the middle of the height range is -0.5; taking
// h away leaves (-1, 0.5, -1).
btVector3 KitHeightFieldShape::GetOrigin() const
{
    btVector3 corner;
    getVertex(0, 0, corner);
    return corner - btVector3(0, getRawHeightFieldValue(0, 0) * m_Scale.y, 0);
}

// Gives triangle 0 or 1 of a cell in the kit's frame, or false for a hole, with the corners left
// alone. The cell reads one sample further in both directions, so row and column must stay below
// those of the last sample.
bool KitHeightFieldShape::GetTriangle(uint32_t row, uint32_t column, int which, btVector3 (&corners)[3]) const
{
    const uint32_t sample = m_Field.samples[size_t{row} * m_Field.columns + column];
    const uint32_t material = which == 0
                                  ? sample >> HeightFieldSample::kMaterial0Shift & HeightFieldSample::kMaterialMask
                                  : sample >> HeightFieldSample::kMaterial1Shift & HeightFieldSample::kMaterialMask;
    // The mask limits a cell's material to 0..127, so a hole material above that range makes no
    // holes.
    if (material == m_HoleMaterial)
        return false;
    auto at = [&](uint32_t r, uint32_t c) {
        return btVector3(static_cast<float>(r) * m_Scale.x, m_Field.Height(r, c) * m_Scale.y,
                         static_cast<float>(c) * m_Scale.z);
    };
    const btVector3 p00 = at(row, column), p10 = at(row + 1, column);
    const btVector3 p01 = at(row, column + 1), p11 = at(row + 1, column + 1);
    // Wound to face up, as the kit's meshes face the side their winding shows.
    if (sample & HeightFieldSample::kTessellationFlag) {
        // On a flat cell p00 to p01 is +Z and p00 to p11 is +X+Z; their cross product points along
        // +Y.
        corners[0] = p00;
        corners[1] = which == 0 ? p01 : p11;
        corners[2] = which == 0 ? p11 : p10;
    } else {
        // Here the triangles share the diagonal from p01 to p10: triangle 0 keeps the sample's own
        // corner, triangle 1 the far one.
        corners[0] = which == 0 ? p00 : p01;
        corners[1] = which == 0 ? p01 : p11;
        corners[2] = p10;
    }
    return true;
}

// Undoes the numbering of the queries. With 4 columns, triangle 11 is in cell 5, which is row 1,
// column 2 (5 / 3 and 5 % 3), and being odd it takes the second material. A number past the last
// cell gives 0.
uint32_t KitHeightFieldShape::MaterialOfTriangle(int triangle) const
{
    const uint32_t cell = static_cast<uint32_t>(triangle) / 2;
    const uint32_t row = cell / (m_Field.columns - 1), column = cell % (m_Field.columns - 1);
    if (row + 1 >= m_Field.rows)
        return 0;
    const uint32_t sample = m_Field.samples[size_t{row} * m_Field.columns + column];
    return (triangle % 2 == 0 ? sample >> HeightFieldSample::kMaterial0Shift
                              : sample >> HeightFieldSample::kMaterial1Shift) &
           HeightFieldSample::kMaterialMask;
}

namespace {

/// The cells that a box of the kit's frame covers, clamped to the grid; false when none.
bool CellsInBox(const btVector3& min, const btVector3& max, const Vector3f& scale, uint32_t rows, uint32_t columns,
                uint32_t (&range)[4])
{
    // Positions become cell numbers: at a scale of 2, a box from x = 2.5 to 7.1 covers rows 1 to
    // 3. This relies on positive scales.
    const float r0 = std::floor(min.x() / scale.x), r1 = std::floor(max.x() / scale.x);
    const float c0 = std::floor(min.z() / scale.z), c1 = std::floor(max.z() / scale.z);
    const float lastRow = static_cast<float>(rows - 2), lastColumn = static_cast<float>(columns - 2);
    // Written as a negated test so that a NaN bound also counts as no cells.
    if (!(r1 >= 0 && c1 >= 0 && r0 <= lastRow && c0 <= lastColumn))
        return false;
    // Clamped while still float, because converting a negative or oversized float to an unsigned
    // integer is undefined.
    range[0] = static_cast<uint32_t>(std::max(r0, 0.0f));
    range[1] = static_cast<uint32_t>(std::min(r1, lastRow));
    range[2] = static_cast<uint32_t>(std::max(c0, 0.0f));
    range[3] = static_cast<uint32_t>(std::min(c1, lastColumn));
    return true;
}

} // namespace

void KitHeightFieldShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                              const btVector3& aabbMax) const
{
    // The box comes in Bullet's frame and the cells are found in the kit's, so the origin is taken
    // off here and added back to the corners below.
    const btVector3 origin = GetOrigin();
    uint32_t range[4];
    if (!CellsInBox(aabbMin - origin, aabbMax - origin, m_Scale, m_Field.rows, m_Field.columns, range))
        return;
    for (uint32_t row = range[0]; row <= range[1]; ++row) {
        for (uint32_t column = range[2]; column <= range[3]; ++column) {
            for (int which = 0; which < 2; ++which) {
                btVector3 corners[3];
                if (!GetTriangle(row, column, which, corners))
                    continue;
                // The cells were picked by X and Z alone; this drops triangles wholly above or
                // below the box.
                const float low = std::min({corners[0].y(), corners[1].y(), corners[2].y()}) + origin.y();
                const float high = std::max({corners[0].y(), corners[1].y(), corners[2].y()}) + origin.y();
                if (high < aabbMin.y() || low > aabbMax.y())
                    continue;
                for (btVector3& corner : corners)
                    corner += origin;
                // The same numbering that MaterialOfTriangle takes apart.
                const int index = static_cast<int>((row * (m_Field.columns - 1) + column) * 2) + which;
                callback->processTriangle(corners, childIndex, index);
            }
        }
    }
}

namespace {

/// Takes the cells that Bullet's accelerated walk meets and tests the kit's own two triangles of each, once.
class CellRay final : public btTriangleCallback {
public:
    // The ray's ends are in the kit's frame, like the corners from GetTriangle; the origin serves
    // to bring Bullet's triangles into that frame.
    CellRay(const KitHeightFieldShape& shape, const btVector3& origin, const Vector3f& scale, const btVector3& from,
            const btVector3& to, uint32_t columns)
        : m_Shape(shape),
          m_Origin(origin),
          m_Scale(scale),
          m_From(FromBullet(from)),
          m_To(FromBullet(to)),
          m_Columns(columns)
    {
    }

    void processTriangle(btVector3* triangle, int, int) override
    {
        // Either half of a cell touches its lowest X and lowest Z, so the minima name the cell
        // whichever way Bullet splits it. Rounding absorbs float error: 2.9999 is row 3, where
        // truncation would give 2.
        const float lowX = std::min({triangle[0].x(), triangle[1].x(), triangle[2].x()}) - m_Origin.x();
        const float lowZ = std::min({triangle[0].z(), triangle[1].z(), triangle[2].z()}) - m_Origin.z();
        const auto row = static_cast<uint32_t>(std::max(0.0f, std::round(lowX / m_Scale.x)));
        const auto column = static_cast<uint32_t>(std::max(0.0f, std::round(lowZ / m_Scale.z)));
        const uint64_t cell = uint64_t{row} * m_Columns + column;
        // Bullet hands over both halves of a cell in turn, and the first call has already tested
        // both of the kit's triangles.
        if (cell == m_LastCell)
            return;
        m_LastCell = cell;
        const Vector3f direction = m_To - m_From;
        for (int which = 0; which < 2; ++which) {
            btVector3 corners[3];
            if (!m_Shape.GetTriangle(row, column, which, corners))
                continue;
            float t, weightB, weightC;
            // The direction is the whole ray, so t is a fraction of it and anything above 1 lies
            // past the end. Of equal hits, as on a shared edge, the first stays.
            if (!TriangleGeometry::Raycast(m_From, direction, FromBullet(corners[0]), FromBullet(corners[1]),
                                           FromBullet(corners[2]), t, weightB, weightC) ||
                t > 1 || (found && t >= fraction))
                continue;
            found = true;
            fraction = t;
            u = weightB;
            v = weightC;
            triangleIndex = static_cast<int>((row * (m_Columns - 1) + column) * 2) + which;
            normal = (corners[1] - corners[0]).cross(corners[2] - corners[0]).normalized();
        }
    }

    bool found = false;
    float fraction = 1, u = 0, v = 0;
    int triangleIndex = 0;
    btVector3 normal{0, 1, 0};

private:
    const KitHeightFieldShape& m_Shape;
    btVector3 m_Origin;
    Vector3f m_Scale;
    Vector3f m_From, m_To;
    uint32_t m_Columns;
    uint64_t m_LastCell = ~uint64_t{0};
};

} // namespace

bool KitHeightFieldShape::Raycast(const btVector3& from, const btVector3& to, float& fraction, int& triangle,
                                  btVector3& normal, float& u, float& v) const
{
    // The ray comes in the kit's frame; Bullet's walk needs it shifted, while CellRay tests it as
    // given. On a miss the outputs are left untouched.
    const btVector3 origin = GetOrigin();
    CellRay ray(*this, origin, m_Scale, from, to, m_Field.columns);
    performRaycast(&ray, from + origin, to + origin);
    if (!ray.found)
        return false;
    fraction = ray.fraction;
    triangle = ray.triangleIndex;
    normal = ray.normal;
    u = ray.u;
    v = ray.v;
    return true;
}

} // namespace Vorna
