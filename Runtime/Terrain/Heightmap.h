#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vorna {

class Mesh;
class PhysicMaterial;
class PhysicsHeightField;
struct PatchErrorAxis;
class TerrainCollider;
class TerrainData;
class TerrainRenderer;

/// The height grid of a terrain, part of its `TerrainData`. Samples are 16-bit, 0..`kFullHeight`, and sample (x, y)
/// lies at x * height + y: x runs along world x, y along world z. The grid is a quadtree of 17 x 17-sample patches
/// over levels 0 (finest) to `GetLevels()`; each patch keeps its geometric error (world units) and its lowest and
/// highest height (fractions of the height scale). An error of +infinity marks a patch whose error and bounds wait for
/// `ComputeDelayedLod`.
///
/// The heightmap also owns the physics height field that every `TerrainCollider` of its terrain shares, and keeps the
/// list of those colliders so that their shapes follow every change. Main thread.
///
/// Integer sample coordinates of the queries are clamped to the grid. Rectangles of `GetHeights` and `SetHeights`
/// must lie inside it; one that does not is refused (false) and changes nothing.
class Heightmap {
public:
    static constexpr const char* kTypeName = "Heightmap";

    /// The sample value of the full height `m_Scale.y`; 32767 is never stored.
    static constexpr int32_t kFullHeight = 32766;
    /// Samples along a side of a patch.
    static constexpr int32_t kPatchSize = 17;
    /// The finest levels a grid may have: the sample count of 16 * 2^11 + 1 squared still fits an int.
    static constexpr int32_t kMaxLevels = 11;

    explicit Heightmap(TerrainData& owner);
    ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    template <class Visitor> void Transfer(Visitor& transfer);
    /// After reading: a grid whose sides are not 16 * 2^levels + 1 samples, or whose arrays do not have the sizes
    /// those give, is logged and replaced by a flat one of the smallest size.
    void CheckLoadedData();

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    std::span<const int16_t> GetRawHeights() const { return m_Heights; }

    /// World size: ((width - 1) * scale.x, scale.y, (height - 1) * scale.z).
    Vector3f GetSize() const;
    void SetSize(const Vector3f& size);
    /// Takes the nearest resolution of 16 * 2^levels + 1 samples (at least 33). The arrays keep their leading
    /// elements and nothing is recomputed. A request whose grid would not fit `kMaxLevels` is logged and refused.
    bool SetResolution(int32_t requested);
    /// The resolution that `SetResolution` would choose, or 0 when it would refuse.
    static int32_t GetAdjustedSize(int32_t requested);

    /// World height of a sample; 0 while the grid has no size.
    float GetHeight(int32_t x, int32_t y) const;
    /// Normalised heights 0..1, rows of constant y: out[j * width + i] is sample (xBase + i, yBase + j).
    bool GetHeights(int32_t xBase, int32_t yBase, int32_t width, int32_t height, std::span<float> out) const;
    /// The inverse of `GetHeights`; values are clamped to 0..1. With `delayLod` the patches met only get marked, and
    /// the users hear `DelayedHeightmapChanged` in place of `HeightmapChanged`.
    bool SetHeights(int32_t xBase, int32_t yBase, int32_t width, int32_t height, std::span<const float> in,
                    bool delayLod);
    /// Whether a rectangle of samples lies inside the grid (sizes of 0 are inside).
    bool ContainsRectangle(int32_t xBase, int32_t yBase, int32_t width, int32_t height) const;

    // u and v run 0..1 across the grid along x and z. A cell is split on its diagonal from (x, y) to (x + 1, y + 1).
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    /// Degrees.
    float GetSteepness(float u, float v) const;

    int32_t GetPatchIndex(int32_t x, int32_t y, int32_t level) const;
    int32_t GetTotalPatchCount() const;
    float GetMaximumHeightError(int32_t x, int32_t y, int32_t level) const;
    /// In terrain space.
    AABB GetPatchBounds(int32_t x, int32_t y, int32_t level) const;
    /// Computes every patch that waits for it and lists their indices, finer levels first. Marks the owner dirty when
    /// any was computed, and tells no user.
    void ComputeDelayedLod(std::vector<int32_t>& computed);

    /// Steps outside the grid into the neighbouring tiles that the renderer is linked to; clamps where there is none.
    float GetHeightRespectingNeighbors(int32_t x, int32_t y, const TerrainRenderer* renderer) const;
    /// Gives the mesh the 289 vertices and UVs of a patch, and normals when asked.
    void FillPatchVertices(Mesh& mesh, int32_t x, int32_t y, int32_t level, bool withNormals,
                           const TerrainRenderer* renderer) const;
    /// Gives sub-mesh 0 the cached strip of the edge mask (0..15).
    static void SetPatchIndices(Mesh& mesh, int32_t edgeMask);

    PPtr<PhysicMaterial> GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    void SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material);
    /// The collision material's index in the physics scene; 0 without one. Indices of 128 and up, which the
    /// samples cannot carry, give 0 too.
    int32_t GetMaterialIndex() const;

    /// Null until `CreateHeightField` made it.
    PhysicsHeightField* GetHeightField() const { return m_HeightField.get(); }
    /// Refills the existing height field from the samples.
    void UpdateHeightField();
    /// Updates the height field, or makes it when there is none.
    void CreateHeightField();
    /// After the owner is loaded: makes the height field and the listed colliders' shapes.
    void InitializePhysics();

    /// The colliders whose shapes use the height field. A collider joins when it makes its shape and leaves when it
    /// drops it; the heightmap has them remake their shapes after every change, and clean up when it goes.
    void AddCollider(TerrainCollider& collider);
    void RemoveCollider(TerrainCollider& collider);
    std::span<TerrainCollider* const> GetColliders() const { return m_Colliders; }

private:
    void ResizeArrays();
    void ResetToFlat();
    void PrecomputeError(int32_t xBase, int32_t yBase, int32_t width, int32_t height, bool delay);
    void GetPatchHeights(int32_t x, int32_t y, int32_t level, std::span<float, 289> out) const;
    float ComputeMaximumHeightError(int32_t x, int32_t y, int32_t level, const PatchErrorAxis& axis) const;
    void RecalculateMinMaxHeight(int32_t x, int32_t y, int32_t level);
    Vector3f CalculateNormalSobel(int32_t x, int32_t y) const;
    /// World heights of every pair of the sample coordinates, rows of constant x, as `GetHeightRespectingNeighbors`
    /// gives them.
    void ReadPatchSamples(std::span<const int32_t> xs, std::span<const int32_t> ys, const TerrainRenderer* renderer,
                          std::span<float> out) const;
    std::vector<uint32_t> MakeHeightFieldSamples(int32_t xBase, int32_t yBase, int32_t width, int32_t height) const;
    /// Resolution, size or every sample changed: the field is loaded anew and the colliders remake their shapes.
    void ReloadPhysics();
    void RecreateColliderShapes();

    TerrainData& m_Owner;
    std::vector<int16_t> m_Heights;
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    std::vector<TerrainCollider*> m_Colliders;
    std::shared_ptr<PhysicsHeightField> m_HeightField;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Levels = 0;
    Vector3f m_Scale = Vector3f::kOne;
};

/// The height at (tx, ty) 0..1 within a grid cell of corner heights h00 at (0, 0) to h11 at (1, 1), on the two
/// triangles that meet on the diagonal from h00 to h11.
inline float InterpolateCellHeight(float h00, float h10, float h01, float h11, float tx, float ty)
{
    if (ty < tx)
        return h00 + tx * (h10 - h00) + ty * (h11 - h10);
    return h00 + ty * (h01 - h00) + tx * (h11 - h01);
}

/// The world heights of a rectangle of a heightmap's samples, copied for many height queries in one area: each query
/// gives exactly what `Heightmap::GetInterpolatedHeight` gives, without its clamping and scaling of every sample. A
/// query outside the area reads the area's edge. Keep one to reuse its memory.
class HeightmapArea {
public:
    /// Covers u in uMin..uMax and v in vMin..vMax, with a sample to spare on each side.
    void Read(const Heightmap& heightmap, float uMin, float vMin, float uMax, float vMax);

    float GetInterpolatedHeight(float u, float v) const
    {
        const float fx = Clamp(m_GridScaleX * u, 0.0f, m_GridEndX);
        const float fy = Clamp(m_GridScaleY * v, 0.0f, m_GridEndY);
        const int32_t ix = TruncateToInt(fx), iy = TruncateToInt(fy);
        const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        const size_t column = static_cast<size_t>(std::clamp(ix - m_FirstX, 0, m_Columns - 2));
        const size_t row = static_cast<size_t>(std::clamp(iy - m_FirstY, 0, m_Rows - 2));
        const float* low = &m_Heights[row * static_cast<size_t>(m_Columns) + column];
        const float* high = low + m_Columns;
        return InterpolateCellHeight(low[0], low[1], high[0], high[1], tx, ty);
    }

private:
    /// Rows of constant v; sample (m_FirstX + i, m_FirstY + j) at j * m_Columns + i, clamped to the grid.
    std::vector<float> m_Heights;
    int32_t m_FirstX = 0, m_FirstY = 0, m_Columns = 2, m_Rows = 2;
    float m_GridScaleX = 0, m_GridScaleY = 0, m_GridEndX = 0, m_GridEndY = 0;
};

} // namespace Vorna
