// The detail patch meshes: the counts of one patch turned into grass quads or copies of a prototype mesh.

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vorna {
namespace {

using RenderMode = DetailPrototype::RenderMode;

/// Brings Perlin noise to about 0..1; it is left unclamped, so sizes and colours may overshoot a little.
constexpr float kNoiseOffset = 0.69f;
constexpr float kNoiseRange = 1.483f;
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

} // namespace

float DetailDatabase::NextRandom()
{
    // 32-bit wrap-around, kept as the stored int.
    uint32_t state = static_cast<uint32_t>(m_RandomState) * 214013u + 2531011u;
    m_RandomState = static_cast<int32_t>(state);
    return static_cast<float>((state >> 16) & 0x7fff) * (1.0f / 32767.0f);
}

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
    const float cell = 1.0f / static_cast<float>(pc * samples);
    const Heightmap& heightmap = m_Owner.GetHeightmap();

    LightmapBlock lightmap;
    const Texture2D* lightmapTexture = useLightmap ? m_Owner.GetLightmap() : nullptr;
    const bool lit = lightmapTexture && lightmap.Read(*lightmapTexture, patchX, patchY, pc);

    const bool billboard = renderMode == RenderMode::GrassBillboard;
    const bool withNormals = renderMode == RenderMode::VertexLit;
    // The channels are written in place, in the mesh; every element is set below.
    mesh.Clear();
    MeshGeometry& geometry = mesh.EditGeometry();
    const auto vertexTotal = static_cast<size_t>(vertexCount);
    geometry.vertices.resize(vertexTotal);
    geometry.colors.resize(vertexTotal);
    geometry.uv.resize(vertexTotal);
    geometry.uv1.resize(billboard ? vertexTotal : 0);
    geometry.normals.resize(withNormals ? vertexTotal : 0);
    m_PatchIndices.resize(static_cast<size_t>(indexCount));
    const std::span<Vector3f> positions = geometry.vertices;
    const std::span<ColorRGBA32> colors = geometry.colors;
    const std::span<Vector2f> uvs = geometry.uv;
    const std::span<Vector2f> cornerOffsets = geometry.uv1;
    const std::span<Vector3f> normals = geometry.normals;
    const std::span<uint16_t> indices = m_PatchIndices;

    int32_t verticesSoFar = 0;
    size_t indicesSoFar = 0;
    const size_t cellsPerLayer = static_cast<size_t>(samples) * static_cast<size_t>(samples);
    for (size_t k = 0; k < patch->layerIndices.size(); ++k) {
        const DetailPrototype* prototype = FindLayerPrototype(*patch, k, renderMode);
        if (!prototype)
            continue;
        const int32_t prototypeVertices = static_cast<int32_t>(prototype->vertices.size());
        const float alpha = renderMode == RenderMode::Grass ? 1.0f : 0.0f;
        ColorRGBA dry = prototype->dryColor, healthy = prototype->healthyColor;
        dry.a = alpha;
        healthy.a = alpha;
        const float colorScale = withNormals ? 2.0f : 1.0f;

        for (int32_t y = 0; y < samples; ++y) {
            for (int32_t x = 0; x < samples; ++x) {
                const size_t cellIndex = k * cellsPerLayer + static_cast<size_t>(y * samples + x);
                int32_t objects = patch->numberOfObjects[cellIndex];
                if (objects == 0)
                    continue;
                m_RandomState = static_cast<int32_t>(
                    (static_cast<uint32_t>(pc) * static_cast<uint32_t>(patchX) + static_cast<uint32_t>(patchY)) *
                        kPatchSeedFactor +
                    (static_cast<uint32_t>(k) * static_cast<uint32_t>(samples) + static_cast<uint32_t>(y)) *
                        static_cast<uint32_t>(samples) +
                    static_cast<uint32_t>(x));
                objects = std::min(objects, (kMaxPatchVertices - verticesSoFar) / prototypeVertices);
                // The counting pass sized the arrays; never write past them.
                objects = std::min(objects, (vertexCount - verticesSoFar) / prototypeVertices);
                const float baseX = static_cast<float>(patchX) / static_cast<float>(pc) +
                                    static_cast<float>(x) / static_cast<float>(pc * samples);
                const float baseZ = static_cast<float>(patchY) / static_cast<float>(pc) +
                                    static_cast<float>(y) / static_cast<float>(pc * samples);

                for (int32_t object = 0; object < objects; ++object) {
                    const float nx = NextRandom() * cell + baseX;
                    const float nz = NextRandom() * cell + baseZ;
                    const float height = heightmap.GetInterpolatedHeight(nx, nz);
                    const float wx = terrainSize.x * nx;
                    const float wz = terrainSize.z * nz;
                    const float t =
                        (PerlinNoise2D(prototype->noiseSpread * wx, prototype->noiseSpread * wz) + kNoiseOffset) /
                        kNoiseRange;

                    ColorRGBA color = dry * (1 - t) + healthy * t;
                    if (lit) {
                        ColorRGBA light = lightmap.Sample(nx, nz);
                        if (prototype->grayscaleLighting != 0)
                            light.r = light.g = light.b = 0.3f * light.r + 0.59f * light.g + 0.11f * light.b;
                        const float factor = prototype->lightmapFactor;
                        light = ColorRGBA(0.5f, 0.5f, 0.5f, 1) * (1 - factor) + light * factor;
                        color.r *= colorScale * light.r;
                        color.g *= colorScale * light.g;
                        color.b *= colorScale * light.b;
                    } else {
                        // The shaders double the vertex colour.
                        color.r *= colorScale / 2;
                        color.g *= colorScale / 2;
                        color.b *= colorScale / 2;
                    }
                    const ColorRGBA32 objectColor(color);

                    const auto first = static_cast<size_t>(verticesSoFar);
                    if (billboard) {
                        const float halfWidth =
                            t * (prototype->maxWidth - prototype->minWidth) / 2 + prototype->minWidth / 2;
                        const float objectHeight =
                            t * (prototype->maxHeight - prototype->minHeight) + prototype->minHeight;
                        const std::array<Vector2f, 4> corners = GetCornerOffsets(halfWidth, objectHeight);
                        for (int32_t i = 0; i < prototypeVertices; ++i) {
                            positions[first + i] = Vector3f(wx, height, wz);
                            // A quad has four corners; further vertices of another mesh stay on the foot point.
                            cornerOffsets[first + i] = i < 4 ? corners[static_cast<size_t>(i)] : Vector2f(0, 0);
                        }
                    } else {
                        const float angle = NextRandom() * 6.283185f;
                        const Quaternionf rotation(0, std::sin(angle / 2), 0, std::cos(angle / 2));
                        const float width = prototype->minWidth * (1 - t) + prototype->maxWidth * t;
                        const float objectHeight = prototype->maxHeight * t + prototype->minHeight * (1 - t);
                        Matrix4x4f matrix;
                        matrix.SetTRS(Vector3f(wx, height, wz), rotation, Vector3f(width, objectHeight, width));
                        TransformPointsAffine(matrix, prototype->vertices,
                                              positions.subspan(first, prototype->vertices.size()));
                        if (withNormals) {
                            for (int32_t i = 0; i < prototypeVertices; ++i)
                                normals[first + i] = RotateVectorByQuat(rotation, prototype->normals[i]);
                        }
                    }
                    for (int32_t i = 0; i < prototypeVertices; ++i) {
                        uvs[first + i] = prototype->uvs[i];
                        colors[first + i] = Modulate(prototype->colors[i], objectColor);
                    }
                    for (const uint16_t index : prototype->triangles)
                        indices[indicesSoFar++] = static_cast<uint16_t>(index + verticesSoFar);
                    verticesSoFar += prototypeVertices;
                }
            }
        }
    }

    mesh.RecalculateBounds();
    mesh.SetChannelsDirty(true, false);
    mesh.SetIndices(std::span<const uint16_t>(indices), 0, IndexFlags::None);
}

} // namespace Vorna
