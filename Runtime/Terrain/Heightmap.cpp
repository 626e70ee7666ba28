#include "Runtime/Terrain/Heightmap.h"

#include "Platform/PhysicsKit/HeightField.h"
#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchIndices.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Vorna {

namespace {

constexpr int32_t kPatchSamples = Heightmap::kPatchSize * Heightmap::kPatchSize;
/// Sample steps along a side of a level-0 patch.
constexpr int32_t kPatchSteps = Heightmap::kPatchSize - 1;
/// The up component of the Sobel normal: it sets how strongly the slopes tilt it.
constexpr float kSobelUpWeight = 5;
/// The highest material index the samples carry; what lies above it would need the shape's high bits.
constexpr int32_t kHighestSampleMaterial = 0x7F;

constexpr int32_t ResolutionOfLevels(int32_t levels)
{
    return kPatchSteps * (1 << levels) + 1;
}

/// The levels a request asks for: the power of two at or above requested / 17 patches, at least one level. -1 when
/// the grid would not fit.
int32_t LevelsForRequest(int32_t requested)
{
    // Worked on 32 bits, as the resolution has always been: a negative request asks for the smallest grid.
    uint32_t v = static_cast<uint32_t>(requested / Heightmap::kPatchSize) - 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    const int32_t levels = std::max(HighestBit(v + 1), 1);
    return levels > Heightmap::kMaxLevels ? -1 : levels;
}

int16_t EncodeHeight(float normalized)
{
    return static_cast<int16_t>(Clamp(RoundfToInt(normalized * Heightmap::kFullHeight), 0, Heightmap::kFullHeight));
}

constexpr float kInverseFullHeight = 1.0f / Heightmap::kFullHeight;

} // namespace

Heightmap::Heightmap(TerrainData& owner) : m_Owner(owner) {}

Heightmap::~Heightmap()
{
    // A collider whose shape still uses the field lets it go first.
    for (TerrainCollider* collider : std::vector<TerrainCollider*>(m_Colliders))
        collider->Cleanup();
    m_Colliders.clear();
    m_HeightField.reset();
}

template <class Visitor> void Heightmap::Transfer(Visitor& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale");
}

VORNA_INSTANTIATE_TRANSFER(Heightmap);

void Heightmap::CheckLoadedData()
{
    const char* fault = nullptr;
    if (m_Levels < 1 || m_Levels > kMaxLevels || m_Width != ResolutionOfLevels(m_Levels) || m_Height != m_Width)
        fault = "its size is not 16 x 2^levels + 1 samples a side";
    else if (m_Heights.size() != size_t{static_cast<uint32_t>(m_Width)} * static_cast<uint32_t>(m_Height))
        fault = "it holds another number of samples";
    else if (m_PrecomputedError.size() != static_cast<size_t>(GetTotalPatchCount()) ||
             m_MinMaxPatchHeights.size() != 2 * m_PrecomputedError.size())
        fault = "its patch errors or bounds do not match its levels";
    if (!fault)
        return;
    LogError("The heightmap of terrain '" + m_Owner.GetName() + "' is damaged and is left flat: " + fault + ".",
             &m_Owner);
    ResetToFlat();
}

void Heightmap::ResetToFlat()
{
    m_Levels = 1;
    m_Width = m_Height = ResolutionOfLevels(m_Levels);
    m_Heights.assign(size_t{static_cast<uint32_t>(m_Width)} * static_cast<uint32_t>(m_Height), 0);
    // A flat grid has no error anywhere, and every patch lies at height 0.
    m_PrecomputedError.assign(static_cast<size_t>(GetTotalPatchCount()), 0.0f);
    m_MinMaxPatchHeights.assign(2 * m_PrecomputedError.size(), 0.0f);
}

Vector3f Heightmap::GetSize() const
{
    return {static_cast<float>(m_Width - 1) * m_Scale.x, m_Scale.y, static_cast<float>(m_Height - 1) * m_Scale.z};
}

void Heightmap::SetSize(const Vector3f& size)
{
    m_Scale.x = size.x / static_cast<float>(m_Width - 1);
    m_Scale.y = size.y;
    m_Scale.z = size.z / static_cast<float>(m_Height - 1);
    PrecomputeError(0, 0, m_Width, m_Height, false);
    ReloadPhysics();
    m_Owner.SetDirty();
    m_Owner.UpdateUsers(TerrainChangedFlags::HeightmapChanged);
}

int32_t Heightmap::GetAdjustedSize(int32_t requested)
{
    const int32_t levels = LevelsForRequest(requested);
    return levels < 0 ? 0 : ResolutionOfLevels(levels);
}

bool Heightmap::SetResolution(int32_t requested)
{
    const int32_t levels = LevelsForRequest(requested);
    if (levels < 0) {
        LogError("A heightmap resolution of " + std::to_string(requested) + " is too large; the largest is " +
                     std::to_string(ResolutionOfLevels(kMaxLevels)) + ".",
                 &m_Owner);
        return false;
    }
    m_Levels = levels;
    m_Width = m_Height = ResolutionOfLevels(levels);
    ResizeArrays();
    ReloadPhysics();
    m_Owner.SetDirty();
    m_Owner.UpdateUsers(TerrainChangedFlags::HeightmapChanged);
    return true;
}

void Heightmap::ResizeArrays()
{
    m_Heights.resize(size_t{static_cast<uint32_t>(m_Width)} * static_cast<uint32_t>(m_Height));
    m_PrecomputedError.resize(static_cast<size_t>(GetTotalPatchCount()));
    m_MinMaxPatchHeights.resize(2 * m_PrecomputedError.size());
}

float Heightmap::GetHeight(int32_t x, int32_t y) const
{
    // A heightmap that was neither loaded nor given a resolution has no samples to clamp to.
    if (m_Heights.empty()) [[unlikely]]
        return 0;
    x = Clamp(x, 0, m_Width - 1);
    y = Clamp(y, 0, m_Height - 1);
    return m_Scale.y * kInverseFullHeight * m_Heights[static_cast<size_t>(x) * m_Height + y];
}

bool Heightmap::ContainsRectangle(int32_t xBase, int32_t yBase, int32_t width, int32_t height) const
{
    return xBase >= 0 && yBase >= 0 && width >= 0 && height >= 0 && int64_t{xBase} + width <= m_Width &&
           int64_t{yBase} + height <= m_Height;
}

bool Heightmap::GetHeights(int32_t xBase, int32_t yBase, int32_t width, int32_t height, std::span<float> out) const
{
    if (!ContainsRectangle(xBase, yBase, width, height) || out.size() < size_t{static_cast<uint32_t>(width)} * height) {
        LogError("The heights asked for lie outside the heightmap.", &m_Owner);
        return false;
    }
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i)
            out[static_cast<size_t>(j) * width + i] =
                m_Heights[static_cast<size_t>(xBase + i) * m_Height + yBase + j] * kInverseFullHeight;
    return true;
}

bool Heightmap::SetHeights(int32_t xBase, int32_t yBase, int32_t width, int32_t height, std::span<const float> in,
                           bool delayLod)
{
    if (!ContainsRectangle(xBase, yBase, width, height) || in.size() < size_t{static_cast<uint32_t>(width)} * height) {
        LogError("The heights given lie outside the heightmap.", &m_Owner);
        return false;
    }
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i)
            m_Heights[static_cast<size_t>(xBase + i) * m_Height + yBase + j] =
                EncodeHeight(in[static_cast<size_t>(j) * width + i]);

    if (m_HeightField && width > 0 && height > 0) {
        const std::vector<uint32_t> block = MakeHeightFieldSamples(xBase, yBase, width, height);
        m_HeightField->UpdateBlock(static_cast<uint32_t>(xBase), static_cast<uint32_t>(yBase),
                                   static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                   static_cast<uint32_t>(height) * sizeof(uint32_t), block.data());
        RecreateColliderShapes();
    }
    PrecomputeError(xBase, yBase, width, height, delayLod);
    m_Owner.SetDirty();
    m_Owner.UpdateUsers(delayLod ? TerrainChangedFlags::DelayedHeightmapChanged
                                 : TerrainChangedFlags::HeightmapChanged);
    return true;
}

float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    // Off the grid the edge holds, so that no cell index overflows.
    const float fx = Clamp(static_cast<float>(m_Width - 1) * u, 0.0f, static_cast<float>(std::max(m_Width - 1, 0)));
    const float fy = Clamp(static_cast<float>(m_Height - 1) * v, 0.0f, static_cast<float>(std::max(m_Height - 1, 0)));
    const int32_t ix = TruncateToInt(fx), iy = TruncateToInt(fy);
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    // The cell's two triangles meet on the diagonal from (ix, iy) to (ix + 1, iy + 1), as the collision surface's do.
    return InterpolateCellHeight(GetHeight(ix, iy), GetHeight(ix + 1, iy), GetHeight(ix, iy + 1),
                                 GetHeight(ix + 1, iy + 1), tx, ty);
}

void HeightmapArea::Read(const Heightmap& heightmap, float uMin, float vMin, float uMax, float vMax)
{
    // The same grid coordinates as the heightmap's own queries.
    const int32_t width = heightmap.GetWidth(), height = heightmap.GetHeight();
    m_GridScaleX = static_cast<float>(width - 1);
    m_GridScaleY = static_cast<float>(height - 1);
    m_GridEndX = static_cast<float>(std::max(width - 1, 0));
    m_GridEndY = static_cast<float>(std::max(height - 1, 0));
    const auto cellOf = [](float scale, float end, float coordinate) {
        return TruncateToInt(Clamp(scale * coordinate, 0.0f, end));
    };
    m_FirstX = cellOf(m_GridScaleX, m_GridEndX, uMin) - 1;
    m_FirstY = cellOf(m_GridScaleY, m_GridEndY, vMin) - 1;
    m_Columns = cellOf(m_GridScaleX, m_GridEndX, uMax) + 2 - m_FirstX + 1;
    m_Rows = cellOf(m_GridScaleY, m_GridEndY, vMax) + 2 - m_FirstY + 1;
    m_Heights.resize(static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows));
    for (int32_t j = 0; j < m_Rows; ++j) {
        for (int32_t i = 0; i < m_Columns; ++i)
            m_Heights[static_cast<size_t>(j * m_Columns + i)] = heightmap.GetHeight(m_FirstX + i, m_FirstY + j);
    }
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    // Off the grid the edge holds, so that no cell index overflows.
    const float fx = Clamp(static_cast<float>(m_Width - 1) * u, 0.0f, static_cast<float>(std::max(m_Width - 1, 0)));
    const float fy = Clamp(static_cast<float>(m_Height - 1) * v, 0.0f, static_cast<float>(std::max(m_Height - 1, 0)));
    const int32_t ix = TruncateToInt(fx), iy = TruncateToInt(fy);
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    const Vector3f bottom = Lerp(CalculateNormalSobel(ix, iy), CalculateNormalSobel(ix + 1, iy), tx);
    const Vector3f top = Lerp(CalculateNormalSobel(ix, iy + 1), CalculateNormalSobel(ix + 1, iy + 1), tx);
    return NormalizeOrZero(Lerp(bottom, top, ty));
}

float Heightmap::GetSteepness(float u, float v) const
{
    const float up = Clamp(GetInterpolatedNormal(u, v).y, -1.0f, 1.0f);
    return std::acos(up) * 0.5f / kPi * 360;
}

namespace {

/// The Sobel normal of the sample at the centre of a 3 x 3 neighbourhood, whose heights `height(dx, dy)` gives.
template <class HeightAt> Vector3f SobelNormal(const HeightAt& height, const Vector3f& scale)
{
    const float dx =
        (height(1, -1) + 2 * height(1, 0) + height(1, 1) - height(-1, -1) - 2 * height(-1, 0) - height(-1, 1)) /
        scale.x;
    const float dz =
        (height(-1, 1) + 2 * height(0, 1) + height(1, 1) - height(-1, -1) - 2 * height(0, -1) - height(1, -1)) /
        scale.z;
    return NormalizeOrZero(Vector3f(-dx, kSobelUpWeight, -dz));
}

} // namespace

Vector3f Heightmap::CalculateNormalSobel(int32_t x, int32_t y) const
{
    return SobelNormal([&](int32_t dx, int32_t dy) { return GetHeight(x + dx, y + dy); }, m_Scale);
}

int32_t Heightmap::GetPatchIndex(int32_t x, int32_t y, int32_t level) const
{
    // The finer levels come first, 4^levels patches, then 4^(levels - 1) and so on: a geometric series.
    const int32_t offset = ((1 << 2 * (m_Levels + 1)) - (1 << 2 * (m_Levels - level + 1))) / 3;
    return offset + y * (1 << (m_Levels - level)) + x;
}

int32_t Heightmap::GetTotalPatchCount() const
{
    return GetPatchIndex(0, 0, m_Levels) + 1;
}

float Heightmap::GetMaximumHeightError(int32_t x, int32_t y, int32_t level) const
{
    return m_PrecomputedError[static_cast<size_t>(GetPatchIndex(x, y, level))];
}

AABB Heightmap::GetPatchBounds(int32_t x, int32_t y, int32_t level) const
{
    const int32_t steps = kPatchSteps << level;
    const size_t index = 2 * static_cast<size_t>(GetPatchIndex(x, y, level));
    MinMaxAABB box;
    box.m_Min = {static_cast<float>(steps * x) * m_Scale.x, m_MinMaxPatchHeights[index] * m_Scale.y,
                 static_cast<float>(steps * y) * m_Scale.z};
    box.m_Max = {static_cast<float>(steps * (x + 1)) * m_Scale.x, m_MinMaxPatchHeights[index + 1] * m_Scale.y,
                 static_cast<float>(steps * (y + 1)) * m_Scale.z};
    return AABB::FromMinMax(box);
}

void Heightmap::GetPatchHeights(int32_t x, int32_t y, int32_t level, std::span<float, kPatchSamples> out) const
{
    const int32_t step = 1 << level;
    for (int32_t i = 0; i < kPatchSize; ++i)
        for (int32_t j = 0; j < kPatchSize; ++j)
            out[static_cast<size_t>(i * kPatchSize + j)] =
                GetHeight((kPatchSteps * x + i) * step, (kPatchSteps * y + j) * step);
}

/// Where the fine samples of a patch at one level fall between the patch's own; the same along both axes. Fine
/// samples cellStart[k] up to cellStart[k + 1] lie between patch samples k and min(k + 1, 16), `t` of the way.
struct PatchErrorAxis {
    std::vector<float> t;
    std::array<int32_t, Heightmap::kPatchSize + 1> cellStart;
};

namespace {

void MakePatchErrorAxis(int32_t level, PatchErrorAxis& axis)
{
    const int32_t step = 1 << level;
    const int32_t fineSteps = kPatchSteps * step;
    const float toPatchGrid = 1.0f / static_cast<float>(Heightmap::kPatchSize * step);
    axis.t.resize(static_cast<size_t>(fineSteps) + 1);
    int32_t cell = 0;
    axis.cellStart[0] = 0;
    for (int32_t i = 0; i <= fineSteps; ++i) {
        const float f = static_cast<float>(i) * toPatchGrid * Heightmap::kPatchSize;
        const int32_t low = std::min(TruncateToInt(f), kPatchSteps);
        // The positions only grow along the axis, so each cell's samples follow one another.
        while (cell < low)
            axis.cellStart[static_cast<size_t>(++cell)] = i;
        axis.t[static_cast<size_t>(i)] = f - static_cast<float>(low);
    }
    while (cell < Heightmap::kPatchSize)
        axis.cellStart[static_cast<size_t>(++cell)] = fineSteps + 1;
}

/// The largest difference between a run of fine samples and the line from `low` to `high` at their `t`.
float MaximumDeviation(const int16_t* samples, std::span<const float> t, float heightScale, float low, float high)
{
    // Four running maxima, so that the loop runs four samples abreast; the largest of them is the same number.
    constexpr size_t kLanes = 4;
    std::array<float, kLanes> lanes{};
    size_t j = 0;
    for (; j + kLanes <= t.size(); j += kLanes)
        for (size_t k = 0; k < kLanes; ++k)
            lanes[k] = std::max(lanes[k], Abs(heightScale * samples[j + k] - Lerp(low, high, t[j + k])));
    for (; j < t.size(); ++j)
        lanes[0] = std::max(lanes[0], Abs(heightScale * samples[j] - Lerp(low, high, t[j])));
    return std::ranges::max(lanes);
}

/// The error of a patch: the largest difference between its fine samples and its own grid, interpolated between them
/// bilinearly. `samples` starts at the patch's first fine sample, and a row of fine samples along y starts `pitch`
/// after the one before.
float MaximumInterpolationError(std::span<const float, kPatchSamples> patch, const PatchErrorAxis& axis,
                                std::span<const int16_t> samples, size_t pitch, float heightScale)
{
    float maximum = 0;
    std::array<float, Heightmap::kPatchSize> across;
    for (int32_t cx = 0; cx < Heightmap::kPatchSize; ++cx) {
        const float* low = &patch[static_cast<size_t>(cx * Heightmap::kPatchSize)];
        const float* high = &patch[static_cast<size_t>(std::min(cx + 1, kPatchSteps) * Heightmap::kPatchSize)];
        for (int32_t i = axis.cellStart[static_cast<size_t>(cx)]; i < axis.cellStart[static_cast<size_t>(cx) + 1];
             ++i) {
            // The patch grid interpolated along x first, once for the whole row of fine samples.
            const float tx = axis.t[static_cast<size_t>(i)];
            for (int32_t k = 0; k < Heightmap::kPatchSize; ++k)
                across[static_cast<size_t>(k)] = Lerp(low[k], high[k], tx);
            const int16_t* row = &samples[static_cast<size_t>(i) * pitch];
            for (int32_t cy = 0; cy < Heightmap::kPatchSize; ++cy) {
                const int32_t begin = axis.cellStart[static_cast<size_t>(cy)];
                const int32_t end = axis.cellStart[static_cast<size_t>(cy) + 1];
                const float deviation = MaximumDeviation(row + begin, std::span(axis.t).subspan(begin, end - begin),
                                                         heightScale, across[static_cast<size_t>(cy)],
                                                         across[static_cast<size_t>(std::min(cy + 1, kPatchSteps))]);
                maximum = std::max(maximum, deviation);
            }
        }
    }
    return maximum;
}

} // namespace

float Heightmap::ComputeMaximumHeightError(int32_t x, int32_t y, int32_t level, const PatchErrorAxis& axis) const
{
    if (level == 0)
        return 0;
    std::array<float, kPatchSamples> patch;
    GetPatchHeights(x, y, level, patch);
    // A patch lies inside the grid, so its fine samples need no clamping.
    const int32_t fineSteps = kPatchSteps << level;
    const size_t first = static_cast<size_t>(fineSteps * x) * m_Height + static_cast<size_t>(fineSteps * y);
    return MaximumInterpolationError(patch, axis, std::span(m_Heights).subspan(first), static_cast<size_t>(m_Height),
                                     m_Scale.y * kInverseFullHeight);
}

void Heightmap::RecalculateMinMaxHeight(int32_t x, int32_t y, int32_t level)
{
    std::array<float, kPatchSamples> patch;
    GetPatchHeights(x, y, level, patch);
    float lowest = kInfinity, highest = -kInfinity;
    for (const float height : patch) {
        lowest = std::min(lowest, height);
        highest = std::max(highest, height);
    }
    const size_t index = 2 * static_cast<size_t>(GetPatchIndex(x, y, level));
    // A terrain of no height has its patches at 0, not at 0 / 0.
    m_MinMaxPatchHeights[index] = m_Scale.y != 0 ? lowest / m_Scale.y : 0;
    m_MinMaxPatchHeights[index + 1] = m_Scale.y != 0 ? highest / m_Scale.y : 0;
}

void Heightmap::PrecomputeError(int32_t xBase, int32_t yBase, int32_t width, int32_t height, bool delay)
{
    PatchErrorAxis axis;
    if (!delay)
        axis.t.reserve(static_cast<size_t>(kPatchSteps << m_Levels) + 1);
    for (int32_t level = 0; level <= m_Levels; ++level) {
        if (!delay)
            MakePatchErrorAxis(level, axis);
        const int32_t step = 1 << level;
        const int32_t patches = 1 << (m_Levels - level);
        for (int32_t y = 0; y < patches; ++y) {
            // The span is one step of the level wider than the patch, so a change at a patch's far edge reaches it.
            const int64_t y0 = int64_t{kPatchSteps} * step * y, y1 = y0 + int64_t{kPatchSize} * step;
            if (y1 < yBase || y0 > int64_t{yBase} + height)
                continue;
            for (int32_t x = 0; x < patches; ++x) {
                const int64_t x0 = int64_t{kPatchSteps} * step * x, x1 = x0 + int64_t{kPatchSize} * step;
                if (x1 < xBase || x0 > int64_t{xBase} + width)
                    continue;
                const size_t index = static_cast<size_t>(GetPatchIndex(x, y, level));
                if (delay) {
                    m_PrecomputedError[index] = kInfinity;
                } else {
                    m_PrecomputedError[index] = ComputeMaximumHeightError(x, y, level, axis);
                    RecalculateMinMaxHeight(x, y, level);
                }
            }
        }
    }
    m_Owner.SetDirty();
}

void Heightmap::ComputeDelayedLod(std::vector<int32_t>& computed)
{
    computed.clear();
    PatchErrorAxis axis;
    for (int32_t level = 0; level <= m_Levels; ++level) {
        // Most levels wait for nothing: the axis is made for the first patch that does.
        bool hasAxis = false;
        const int32_t patches = 1 << (m_Levels - level);
        for (int32_t y = 0; y < patches; ++y) {
            for (int32_t x = 0; x < patches; ++x) {
                const int32_t index = GetPatchIndex(x, y, level);
                if (m_PrecomputedError[static_cast<size_t>(index)] != kInfinity)
                    continue;
                if (!std::exchange(hasAxis, true))
                    MakePatchErrorAxis(level, axis);
                m_PrecomputedError[static_cast<size_t>(index)] = ComputeMaximumHeightError(x, y, level, axis);
                RecalculateMinMaxHeight(x, y, level);
                computed.push_back(index);
            }
        }
    }
    if (!computed.empty())
        m_Owner.SetDirty();
}

float Heightmap::GetHeightRespectingNeighbors(int32_t x, int32_t y, const TerrainRenderer* renderer) const
{
    const Heightmap* heightmap = this;
    // Along x first, then along z from the tile reached.
    auto step = [&](TerrainNeighbor side) {
        const TerrainRenderer* neighbor = renderer->GetNeighbor(side);
        TerrainData* data = neighbor ? neighbor->GetTerrainData() : nullptr;
        if (!data)
            return false;
        heightmap = &data->GetHeightmap();
        renderer = neighbor;
        return true;
    };
    if (renderer) {
        if (x < 0) {
            if (step(TerrainNeighbor::Left))
                x += heightmap->m_Width - 1;
        } else if (x >= m_Width && step(TerrainNeighbor::Right)) {
            x -= m_Width - 1;
        }
        if (y < 0) {
            if (step(TerrainNeighbor::Bottom))
                y += heightmap->m_Height - 1;
        } else if (const int32_t height = heightmap->m_Height; y >= height && step(TerrainNeighbor::Top)) {
            y -= height - 1;
        }
    }
    return heightmap->GetHeight(x, y);
}

namespace {

/// The samples along one axis that a patch mesh reads: its vertices' own and, for normals, the one either side of
/// each. Vertex i's own sample is `samples[first + stride * i]`.
struct PatchAxisSamples {
    std::array<int32_t, 3 * Heightmap::kPatchSize> samples;
    int32_t count;
    int32_t first;
    int32_t stride;

    std::span<const int32_t> Get() const { return std::span(samples).first(static_cast<size_t>(count)); }
};

PatchAxisSamples GetPatchAxisSamples(int32_t patch, int32_t step, bool withNeighbors)
{
    PatchAxisSamples axis;
    const int32_t start = kPatchSteps * patch * step;
    if (!withNeighbors) {
        axis.count = Heightmap::kPatchSize;
        axis.first = 0;
        axis.stride = 1;
        for (int32_t i = 0; i < axis.count; ++i)
            axis.samples[static_cast<size_t>(i)] = start + i * step;
    } else if (step == 1) {
        // Side by side, the vertices share their neighbours.
        axis.count = Heightmap::kPatchSize + 2;
        axis.first = 1;
        axis.stride = 1;
        for (int32_t k = 0; k < axis.count; ++k)
            axis.samples[static_cast<size_t>(k)] = start - 1 + k;
    } else {
        axis.count = 3 * Heightmap::kPatchSize;
        axis.first = 1;
        axis.stride = 3;
        for (int32_t i = 0; i < Heightmap::kPatchSize; ++i)
            for (int32_t d = 0; d < 3; ++d)
                axis.samples[static_cast<size_t>(3 * i + d)] = start + i * step - 1 + d;
    }
    return axis;
}

/// The heights of a patch's samples, rows of constant x: sample (xs[a], ys[b]) is at a * ys.count + b.
using PatchSampleBlock = std::array<float, 9 * kPatchSamples>;

/// The Sobel normals of a patch's vertices from the heights round them.
void ComputePatchNormals(std::span<const float> block, const PatchAxisSamples& xs, const PatchAxisSamples& ys,
                         const Vector3f& scale, std::span<Vector3f, kPatchSamples> normals)
{
    for (int32_t i = 0; i < Heightmap::kPatchSize; ++i) {
        const int32_t a = xs.first + xs.stride * i;
        for (int32_t j = 0; j < Heightmap::kPatchSize; ++j) {
            const int32_t b = ys.first + ys.stride * j;
            normals[static_cast<size_t>(i * Heightmap::kPatchSize + j)] = SobelNormal(
                [&](int32_t dx, int32_t dy) { return block[static_cast<size_t>((a + dx) * ys.count + b + dy)]; },
                scale);
        }
    }
}

} // namespace

void Heightmap::ReadPatchSamples(std::span<const int32_t> xs, std::span<const int32_t> ys,
                                 const TerrainRenderer* renderer, std::span<float> out) const
{
    // Inside the grid a sample is read directly; only those past its edges look for a neighbouring tile.
    const float heightScale = m_Scale.y * kInverseFullHeight;
    const bool hasSamples = !m_Heights.empty();
    float* row = out.data();
    for (const int32_t x : xs) {
        if (!hasSamples || x < 0 || x >= m_Width) {
            for (size_t b = 0; b < ys.size(); ++b)
                row[b] = GetHeightRespectingNeighbors(x, ys[b], renderer);
        } else {
            const int16_t* column = &m_Heights[static_cast<size_t>(x) * m_Height];
            for (size_t b = 0; b < ys.size(); ++b) {
                const int32_t y = ys[b];
                row[b] =
                    y >= 0 && y < m_Height ? heightScale * column[y] : GetHeightRespectingNeighbors(x, y, renderer);
            }
        }
        row += ys.size();
    }
}

void Heightmap::FillPatchVertices(Mesh& mesh, int32_t x, int32_t y, int32_t level, bool withNormals,
                                  const TerrainRenderer* renderer) const
{
    const int32_t step = 1 << level;
    const float fstep = static_cast<float>(step);
    const float uScale = fstep / static_cast<float>(m_Width - 1);
    const float vScale = fstep / static_cast<float>(m_Height - 1);
    const float uOffset = static_cast<float>(kPatchSteps * x * step) / static_cast<float>(m_Width - 1);
    const float vOffset = static_cast<float>(kPatchSteps * y * step) / static_cast<float>(m_Height - 1);

    const PatchAxisSamples xs = GetPatchAxisSamples(x, step, withNormals);
    const PatchAxisSamples ys = GetPatchAxisSamples(y, step, withNormals);
    PatchSampleBlock block;
    ReadPatchSamples(xs.Get(), ys.Get(), renderer, block);

    std::array<Vector3f, kPatchSamples> vertices;
    std::array<Vector2f, kPatchSamples> uvs;
    for (int32_t i = 0; i < kPatchSize; ++i) {
        const float* heights = &block[static_cast<size_t>((xs.first + xs.stride * i) * ys.count + ys.first)];
        for (int32_t j = 0; j < kPatchSize; ++j) {
            const size_t vertex = static_cast<size_t>(i * kPatchSize + j);
            vertices[vertex] = {fstep * (m_Scale.x * static_cast<float>(kPatchSteps * x + i)), heights[ys.stride * j],
                                fstep * (static_cast<float>(kPatchSteps * y + j) * m_Scale.z)};
            uvs[vertex] = {static_cast<float>(i) * uScale + uOffset, static_cast<float>(j) * vScale + vOffset};
        }
    }
    mesh.SetVertices(vertices);
    mesh.SetUV(uvs);
    if (withNormals) {
        std::array<Vector3f, kPatchSamples> normals;
        ComputePatchNormals(block, xs, ys, m_Scale, normals);
        mesh.SetNormals(normals);
    } else {
        mesh.SetNormals({});
    }
    mesh.SetChannelsDirty(true, false);
}

void Heightmap::SetPatchIndices(Mesh& mesh, int32_t edgeMask)
{
    uint32_t count = 0;
    const uint16_t* indices = GetPatchIndices(static_cast<uint32_t>(edgeMask), count);
    mesh.SetIndices(std::span<const uint16_t>(indices, count), 0, IndexFlags::Strip);
}

void Heightmap::SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material)
{
    if (m_DefaultPhysicMaterial == material)
        return;
    m_DefaultPhysicMaterial = material;
    m_Owner.SetDirty();
}

int32_t Heightmap::GetMaterialIndex() const
{
    PhysicMaterial* material = m_DefaultPhysicMaterial;
    if (!material)
        return 0;
    const int32_t index = material->GetMaterialIndex();
    // The samples carry seven bits of it; a higher index would wrap onto another material, or onto the hole
    // material, so such a terrain takes the default material instead.
    return index > kHighestSampleMaterial ? 0 : index;
}

std::vector<uint32_t> Heightmap::MakeHeightFieldSamples(int32_t xBase, int32_t yBase, int32_t width,
                                                        int32_t height) const
{
    const uint32_t material = static_cast<uint32_t>(GetMaterialIndex()) & HeightFieldSample::kMaterialMask;
    std::vector<uint32_t> samples(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j)
            samples[static_cast<size_t>(i) * height + j] = HeightFieldSample::Make(
                m_Heights[static_cast<size_t>(xBase + i) * m_Height + yBase + j], material, material, true);
    return samples;
}

void Heightmap::UpdateHeightField()
{
    if (!m_HeightField)
        return;
    const std::vector<uint32_t> samples = MakeHeightFieldSamples(0, 0, m_Width, m_Height);
    m_HeightField->LoadFromDescription(
        {static_cast<uint32_t>(m_Width), static_cast<uint32_t>(m_Height), std::span<const uint32_t>(samples)});
}

void Heightmap::CreateHeightField()
{
    if (m_HeightField) {
        UpdateHeightField();
        return;
    }
    const std::vector<uint32_t> samples = MakeHeightFieldSamples(0, 0, m_Width, m_Height);
    m_HeightField = PhysicsHeightField::Create(
        {static_cast<uint32_t>(m_Width), static_cast<uint32_t>(m_Height), std::span<const uint32_t>(samples)});
}

void Heightmap::InitializePhysics()
{
    CreateHeightField();
    RecreateColliderShapes();
}

void Heightmap::ReloadPhysics()
{
    UpdateHeightField();
    RecreateColliderShapes();
}

void Heightmap::RecreateColliderShapes()
{
    // Making a shape takes a collider out of the list and puts it back: walk a copy.
    for (TerrainCollider* collider : std::vector<TerrainCollider*>(m_Colliders))
        if (std::ranges::find(m_Colliders, collider) != m_Colliders.end())
            collider->Create();
}

void Heightmap::AddCollider(TerrainCollider& collider)
{
    if (std::ranges::find(m_Colliders, &collider) == m_Colliders.end())
        m_Colliders.push_back(&collider);
}

void Heightmap::RemoveCollider(TerrainCollider& collider)
{
    std::erase(m_Colliders, &collider);
}

} // namespace Vorna
