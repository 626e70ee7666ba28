#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <cstdint>
#include <memory>
#include <span>

namespace Vorna {

/// One sample of a height field: a signed 16-bit height, and the materials of the two triangles of the cell that
/// starts at the sample.
namespace HeightFieldSample {
inline constexpr uint32_t kHeightMask = 0xFFFF;
inline constexpr int kMaterial0Shift = 16;
inline constexpr uint32_t kMaterialMask = 0x7F;
/// Set: the cell's diagonal runs from this sample to the one a row and a column further. Clear: the other diagonal.
inline constexpr uint32_t kTessellationFlag = 1u << 23;
inline constexpr int kMaterial1Shift = 24;

constexpr uint32_t Make(int16_t height, uint32_t material0, uint32_t material1, bool tessellated)
{
    return static_cast<uint16_t>(height) | (material0 & kMaterialMask) << kMaterial0Shift |
           (tessellated ? kTessellationFlag : 0) | (material1 & kMaterialMask) << kMaterial1Shift;
}
} // namespace HeightFieldSample

/// `rows` x `columns` samples, row by row: sample (row, column) at row * columns + column. Rows run along the shape's
/// X axis, columns along its Z axis, heights along Y.
struct PhysicsHeightFieldDescription {
    uint32_t rows = 0;
    uint32_t columns = 0;
    std::span<const uint32_t> samples;
};

/// A grid of heights that height-field shapes share; each shape holds it for as long as it lives, with scales of its
/// own. Changes reach every shape at once. Main thread.
class PhysicsHeightField : public std::enable_shared_from_this<PhysicsHeightField> {
public:
    /// Null, after an error, for fewer than 2 x 2 samples or a sample count that does not match.
    static std::shared_ptr<PhysicsHeightField> Create(const PhysicsHeightFieldDescription& description);
    ~PhysicsHeightField();

    /// Takes the whole grid anew, size included. False, after an error and with nothing changed, as for `Create`.
    bool LoadFromDescription(const PhysicsHeightFieldDescription& description);
    /// Overwrites the block of `rowCount` x `columnCount` samples that starts at (`startRow`, `startColumn`); a row of
    /// the block starts `byteStride` bytes after the one before. False, after an error and with nothing changed, for
    /// a block that leaves the grid or a stride shorter than a row.
    bool UpdateBlock(uint32_t startRow, uint32_t startColumn, uint32_t rowCount, uint32_t columnCount,
                     uint32_t byteStride, const void* samples);

    uint32_t GetRows() const;
    uint32_t GetColumns() const;
    uint32_t GetSample(uint32_t row, uint32_t column) const;

    struct Data;
    Data& GetData() const { return *m_Data; }

private:
    explicit PhysicsHeightField(std::unique_ptr<Data> data);
    std::unique_ptr<Data> m_Data;
};

} // namespace Vorna
