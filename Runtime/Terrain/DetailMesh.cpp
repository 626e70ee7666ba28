// The detail patch meshes: the counts of one patch turned into grass quads or copies of a prototype mesh.

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vorna {
namespace {

using RenderMode = DetailPrototype::RenderMode;

/// Mixes the patch into the seed of each cell.
constexpr uint32_t kPatchSeedFactor = 1013;

/// The quad a billboard shader expands: the foot corners on the ground, the top ones at the object's height.
std::array<Vector2f, 4> GetCornerOffsets(float halfWidth, float height)
{
    return {Vector2f(-halfWidth, 0), Vector2f(-halfWidth, height), Vector2f(halfWidth, height), Vector2f(halfWidth, 0)};
}

/// Per channel (a * b) / 255, truncated.
ColorRGBA32 Modulate(ColorRGBA32 a, ColorRGBA32 b)
{
    const auto channel = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x * y / 255); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

/// The placement generator: the next value 0..1, with 32-bit wrap-around.
float NextPlacementRandom(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return static_cast<float>((state >> 16) & 0x7fff) * (1.0f / 32767.0f);
}

/// One object of a cell, placed: its spot in normalised terrain coordinates, its foot point on the ground, its noise
/// value about 0..1 (which sets both its size and its colour), the random value of its turn (mesh modes only) and its
/// colour.
struct PlacedObject {
    float u = 0, v = 0;
    Vector3f foot;
    float noise = 0;
    float turn = 0;
    ColorRGBA32 color;
};

/// Where a cell's objects may stand, in normalised terrain coordinates.
struct CellArea {
    float originU = 0, originV = 0, side = 0;
};

/// The part of the lightmap that a patch's objects sample, one texel wider than the patch on each side.
struct LightmapBlock {
    int32_t x0 = 0, y0 = 0, width = 0, height = 0;
    int32_t mapWidth = 0, mapHeight = 0;
    std::vector<ColorRGBA> texels;

    bool Read(const Texture2D& lightmap, int32_t patchX, int32_t patchY, int32_t patchCount)
    {
        mapWidth = lightmap.GetDataWidth();
        mapHeight = lightmap.GetDataHeight();
        const float pc = static_cast<float>(patchCount);
        const float w = static_cast<float>(mapWidth), h = static_cast<float>(mapHeight);
        x0 = static_cast<int32_t>(w * static_cast<float>(patchX) / pc - 1);
        y0 = static_cast<int32_t>(h * static_cast<float>(patchY) / pc - 1);
        width = static_cast<int32_t>(w * static_cast<float>(patchX + 1) / pc - static_cast<float>(x0) + 2);
        height = static_cast<int32_t>(h * static_cast<float>(patchY + 1) / pc - static_cast<float>(y0) + 2);
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        width = std::min(width, mapWidth - x0);
        height = std::min(height, mapHeight - y0);
        if (width <= 0 || height <= 0)
            return false;
        texels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        return lightmap.GetPixels({x0, y0, width, height}, texels, 0);
    }

    const ColorRGBA& Texel(int32_t x, int32_t y) const
    {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return texels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }

    /// Bilinear, at normalised terrain coordinates.
    ColorRGBA Sample(float u, float v) const
    {
        const float fx = static_cast<float>(mapWidth) * u - static_cast<float>(x0);
        const float fz = static_cast<float>(mapHeight) * v - static_cast<float>(y0);
        const float floorX = std::floor(fx), floorZ = std::floor(fz);
        const int32_t ix = static_cast<int32_t>(floorX), iz = static_cast<int32_t>(floorZ);
        const float tx = fx - floorX, tz = fz - floorZ;
        const ColorRGBA low = Lerp(Texel(ix, iz), Texel(ix + 1, iz), tx);
        const ColorRGBA high = Lerp(Texel(ix, iz + 1), Texel(ix + 1, iz + 1), tx);
        return Lerp(low, high, tz);
    }
};

/// The most objects of one cell: a count is a byte.
constexpr size_t kMostCellObjects = 255;

/// Draws each object's spot in the cell, sets it on the ground and samples the noise there, brought to about 0..1 but
/// left unclamped, so that sizes and colours may overshoot a little. In mesh modes each object also draws its turn,
/// after its spot.
void PlaceObjects(uint32_t& randomState, const CellArea& cell, const HeightmapArea& heights,
                  const Vector3f& terrainSize, float noiseSpread, bool withTurn, std::span<PlacedObject> objects)
{
    std::array<Vector2f, kMostCellObjects> noisePoints;
    for (size_t i = 0; i < objects.size(); ++i) {
        PlacedObject& object = objects[i];
        object.u = NextPlacementRandom(randomState) * cell.side + cell.originU;
        object.v = NextPlacementRandom(randomState) * cell.side + cell.originV;
        if (withTurn)
            object.turn = NextPlacementRandom(randomState);
        object.foot = Vector3f(terrainSize.x * object.u, heights.GetInterpolatedHeight(object.u, object.v),
                               terrainSize.z * object.v);
        noisePoints[i] = Vector2f(noiseSpread * object.foot.x, noiseSpread * object.foot.z);
    }
    std::array<float, kMostCellObjects> noise;
    SamplePerlinNoise01(std::span(noisePoints).first(objects.size()), std::span(noise).first(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i].noise = noise[i];
}

/// How a layer's objects are coloured: between dry and healthy by their noise, then lit.
struct LayerColoring {
    ColorRGBA dry, healthy;
    /// 2 for vertex-lit objects, 1 for grass.
    float colorScale = 1;
    float lightmapFactor = 1;
    bool grayscaleLighting = false;
};

void ColorObjects(const LayerColoring& coloring, const LightmapBlock* lightmap, std::span<PlacedObject> objects)
{
    for (PlacedObject& object : objects) {
        const float t = object.noise;
        ColorRGBA color = coloring.dry * (1 - t) + coloring.healthy * t;
        if (lightmap) {
            ColorRGBA light = lightmap->Sample(object.u, object.v);
            if (coloring.grayscaleLighting)
                light.r = light.g = light.b = 0.3f * light.r + 0.59f * light.g + 0.11f * light.b;
            const float factor = coloring.lightmapFactor;
            light = ColorRGBA(0.5f, 0.5f, 0.5f, 1) * (1 - factor) + light * factor;
            color.r *= coloring.colorScale * light.r;
            color.g *= coloring.colorScale * light.g;
            color.b *= coloring.colorScale * light.b;
        } else {
            // The shaders double the vertex colour.
            color.r *= coloring.colorScale / 2;
            color.g *= coloring.colorScale / 2;
            color.b *= coloring.colorScale / 2;
        }
        object.color = ColorRGBA32(color);
    }
}

/// The prototype's UVs, once for each object.
void RepeatUVs(std::span<const Vector2f> prototypeUVs, std::span<Vector2f> out)
{
    for (size_t first = 0; first < out.size(); first += prototypeUVs.size())
        std::ranges::copy(prototypeUVs, out.begin() + static_cast<ptrdiff_t>(first));
}

/// Each vertex's colour: the prototype's times that of its object.
void ColorVertices(std::span<const ColorRGBA32> prototypeColors, std::span<const PlacedObject> objects,
                   std::span<ColorRGBA32> out)
{
    const size_t count = prototypeColors.size();
    for (size_t object = 0; object < objects.size(); ++object) {
        for (size_t i = 0; i < count; ++i)
            out[object * count + i] = Modulate(prototypeColors[i], objects[object].color);
    }
}

/// The prototype's triangles, once for each object, moved to its vertices from `firstVertex` on.
void AddTriangles(std::span<const uint16_t> triangles, size_t prototypeVertices, size_t firstVertex,
                  std::span<uint16_t> out)
{
    auto next = out.begin();
    for (size_t first = firstVertex; next != out.end(); first += prototypeVertices) {
        for (const uint16_t corner : triangles)
            *next++ = static_cast<uint16_t>(corner + first);
    }
}

/// The arrays of a patch mesh, filled cell by cell from the front.
struct PatchArrays {
    std::span<Vector3f> positions;
    std::span<ColorRGBA32> colors;
    std::span<Vector2f> uvs;
    std::span<Vector2f> cornerOffsets;
    std::span<Vector3f> normals;
    std::span<uint16_t> indices;
    size_t vertexCount = 0, indexCount = 0;
    /// Of the positions so far.
    MinMaxAABB bounds;

    /// The prototype's UVs, its vertex colours times each object's, and its triangles moved to each object's
    /// vertices, after those that the cell's objects have placed.
    void AddShared(const DetailPrototype& prototype, std::span<const PlacedObject> objects)
    {
        const size_t cellVertices = objects.size() * prototype.vertices.size();
        const size_t cellIndices = objects.size() * prototype.triangles.size();
        RepeatUVs(prototype.uvs, uvs.subspan(vertexCount, cellVertices));
        ColorVertices(prototype.colors, objects, colors.subspan(vertexCount, cellVertices));
        AddTriangles(prototype.triangles, prototype.vertices.size(), vertexCount,
                     indices.subspan(indexCount, cellIndices));
        vertexCount += cellVertices;
        indexCount += cellIndices;
    }
};

/// Every vertex on the foot point; the billboard shader spreads the quad by the corner offsets.
void AddBillboards(const DetailPrototype& prototype, std::span<const PlacedObject> objects, PatchArrays& arrays)
{
    const size_t count = prototype.vertices.size();
    const std::span<Vector3f> positions = arrays.positions.subspan(arrays.vertexCount, objects.size() * count);
    const std::span<Vector2f> cornerOffsets = arrays.cornerOffsets.subspan(arrays.vertexCount, objects.size() * count);
    size_t vertex = 0;
    for (const PlacedObject& object : objects) {
        const float t = object.noise;
        const float halfWidth = t * (prototype.maxWidth - prototype.minWidth) / 2 + prototype.minWidth / 2;
        const float height = t * (prototype.maxHeight - prototype.minHeight) + prototype.minHeight;
        const std::array<Vector2f, 4> corners = GetCornerOffsets(halfWidth, height);
        arrays.bounds.Encapsulate(object.foot);
        for (size_t i = 0; i < count; ++i, ++vertex) {
            positions[vertex] = object.foot;
            // A quad has four corners; further vertices of another mesh stay on the foot point.
            cornerOffsets[vertex] = i < corners.size() ? corners[i] : Vector2f(0, 0);
        }
    }
    arrays.AddShared(prototype, objects);
}

/// Copies of the prototype mesh, turned about the up axis and scaled by the noise.
void AddMeshes(const DetailPrototype& prototype, std::span<const PlacedObject> objects, bool withNormals,
               PatchArrays& arrays)
{
    const size_t count = prototype.vertices.size();
    size_t first = arrays.vertexCount;
    for (const PlacedObject& object : objects) {
        const float t = object.noise;
        const float angle = object.turn * 6.283185f;
        const Quaternionf rotation(0, std::sin(angle / 2), 0, std::cos(angle / 2));
        const float width = prototype.minWidth * (1 - t) + prototype.maxWidth * t;
        const float height = prototype.maxHeight * t + prototype.minHeight * (1 - t);
        Matrix4x4f matrix;
        matrix.SetTRS(object.foot, rotation, Vector3f(width, height, width));
        const std::span<Vector3f> positions = arrays.positions.subspan(first, count);
        TransformPointsAffine(matrix, prototype.vertices, positions);
        for (const Vector3f& position : positions)
            arrays.bounds.Encapsulate(position);
        if (withNormals) {
            for (size_t i = 0; i < count; ++i)
                arrays.normals[first + i] = RotateVectorByQuat(rotation, prototype.normals[i]);
        }
        first += count;
    }
    arrays.AddShared(prototype, objects);
}

} // namespace

const DetailPrototype* DetailDatabase::FindLayerPrototype(const DetailPatch& patch, size_t ordinal,
                                                          RenderMode renderMode) const
{
    // Loaded data and a shorter prototype list may leave layers that name no prototype.
    const size_t index = patch.layerIndices[ordinal];
    if (index >= m_DetailPrototypes.size())
        return nullptr;
    const DetailPrototype& prototype = m_DetailPrototypes[index];
    if (prototype.renderMode != renderMode || prototype.vertices.empty())
        return nullptr;
    return &prototype;
}

void DetailDatabase::CountPatchGeometry(const DetailPatch& patch, RenderMode renderMode, int32_t& vertexCount,
                                        int32_t& indexCount) const
{
    vertexCount = 0;
    indexCount = 0;
    const size_t cellsPerLayer = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    for (size_t k = 0; k < patch.layerIndices.size(); ++k) {
        const DetailPrototype* prototype = FindLayerPrototype(patch, k, renderMode);
        if (!prototype)
            continue;
        const int32_t prototypeVertices = static_cast<int32_t>(prototype->vertices.size());
        const auto counts = std::span(patch.numberOfObjects).subspan(k * cellsPerLayer, cellsPerLayer);
        int32_t total = 0;
        for (const uint8_t count : counts)
            total += count;
        const int32_t objects = std::min(total, (kMaxPatchVertices - vertexCount) / prototypeVertices);
        vertexCount += objects * prototypeVertices;
        indexCount += objects * static_cast<int32_t>(prototype->triangles.size());
    }
}

Mesh* DetailDatabase::GenerateDetailMesh(int32_t patchX, int32_t patchY, const Vector3f& terrainSize, bool useLightmap,
                                         RenderMode renderMode)
{
    VORNA_PROFILE("Terrain.Details.BuildPatchMesh", Render);
    const DetailPatch* patch = FindPatch(patchX, patchY);
    if (!patch)
        return nullptr;
    int32_t vertexCount = 0, indexCount = 0;
    CountPatchGeometry(*patch, renderMode, vertexCount, indexCount);
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    Mesh* mesh = CreateObject<Mesh>();
    mesh->SetHideFlags(HideFlags::HideAndDontSave);
    BuildPatchMesh(*mesh, patchX, patchY, terrainSize, useLightmap, renderMode, vertexCount, indexCount);
    return mesh;
}

void DetailDatabase::BuildPatchMesh(Mesh& mesh, int32_t patchX, int32_t patchY, const Vector3f& terrainSize,
                                    bool useLightmap, RenderMode renderMode, int32_t vertexCount, int32_t indexCount)
{
    const DetailPatch* patch = FindPatch(patchX, patchY);
    if (!patch)
        return;
    const int32_t pc = m_PatchCount;
    const int32_t samples = m_PatchSamples;
    const float patchSide = 1.0f / static_cast<float>(pc);
    const float cellSide = 1.0f / static_cast<float>(pc * samples);
    const float patchU = static_cast<float>(patchX) / static_cast<float>(pc);
    const float patchV = static_cast<float>(patchY) / static_cast<float>(pc);
    m_PatchHeights.Read(m_Owner.GetHeightmap(), patchU, patchV, patchU + patchSide, patchV + patchSide);

    LightmapBlock lightmap;
    const Texture2D* lightmapTexture = useLightmap ? m_Owner.GetLightmap() : nullptr;
    const bool lit = lightmapTexture && lightmap.Read(*lightmapTexture, patchX, patchY, pc);

    const bool billboard = renderMode == RenderMode::GrassBillboard;
    const bool withNormals = renderMode == RenderMode::VertexLit;
    mesh.Clear();
    MeshGeometry& geometry = mesh.EditGeometry();
    const auto vertexTotal = static_cast<size_t>(vertexCount);
    geometry.vertices.resize(vertexTotal);
    geometry.colors.resize(vertexTotal);
    geometry.uv.resize(vertexTotal);
    geometry.uv1.resize(billboard ? vertexTotal : 0);
    geometry.normals.resize(withNormals ? vertexTotal : 0);
    m_PatchIndices.resize(static_cast<size_t>(indexCount));
    PatchArrays arrays{geometry.vertices, geometry.colors, geometry.uv, geometry.uv1, geometry.normals, m_PatchIndices};

    std::array<PlacedObject, kMostCellObjects> placed;
    const size_t cellsPerLayer = static_cast<size_t>(samples) * static_cast<size_t>(samples);
    for (size_t k = 0; k < patch->layerIndices.size(); ++k) {
        const DetailPrototype* prototype = FindLayerPrototype(*patch, k, renderMode);
        if (!prototype)
            continue;
        const size_t prototypeVertices = prototype->vertices.size();
        LayerColoring coloring{prototype->dryColor, prototype->healthyColor, withNormals ? 2.0f : 1.0f,
                               prototype->lightmapFactor, prototype->grayscaleLighting != 0};
        coloring.dry.a = coloring.healthy.a = renderMode == RenderMode::Grass ? 1.0f : 0.0f;

        for (int32_t y = 0; y < samples; ++y) {
            for (int32_t x = 0; x < samples; ++x) {
                const uint8_t cellCount =
                    patch->numberOfObjects[k * cellsPerLayer + static_cast<size_t>(y * samples + x)];
                if (cellCount == 0)
                    continue;
                uint32_t randomState =
                    (static_cast<uint32_t>(pc) * static_cast<uint32_t>(patchX) + static_cast<uint32_t>(patchY)) *
                        kPatchSeedFactor +
                    (static_cast<uint32_t>(k) * static_cast<uint32_t>(samples) + static_cast<uint32_t>(y)) *
                        static_cast<uint32_t>(samples) +
                    static_cast<uint32_t>(x);
                // Objects beyond the vertex budget, which the counting pass made room for, are dropped.
                const size_t room = (vertexTotal - arrays.vertexCount) / prototypeVertices;
                const std::span<PlacedObject> objects = std::span(placed).first(std::min<size_t>(cellCount, room));
                const CellArea cell{patchU + static_cast<float>(x) / static_cast<float>(pc * samples),
                                    patchV + static_cast<float>(y) / static_cast<float>(pc * samples), cellSide};
                PlaceObjects(randomState, cell, m_PatchHeights, terrainSize, prototype->noiseSpread, !billboard,
                             objects);
                m_RandomState = static_cast<int32_t>(randomState);
                ColorObjects(coloring, lit ? &lightmap : nullptr, objects);
                if (billboard)
                    AddBillboards(*prototype, objects, arrays);
                else
                    AddMeshes(*prototype, objects, withNormals, arrays);
            }
        }
    }

    mesh.SetBounds(arrays.vertexCount > 0 ? AABB::FromMinMax(arrays.bounds) : AABB());
    mesh.SetChannelsDirty(true, false);
    mesh.SetIndices(std::span<const uint16_t>(m_PatchIndices), 0, IndexFlags::None);
}

} // namespace Vorna
