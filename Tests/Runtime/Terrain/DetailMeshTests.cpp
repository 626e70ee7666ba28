/*
 * Checks how per-cell detail counts become grass meshes, and how a renderer caches and draws those
 * meshes patch by patch. The base fixture sets up a small terrain with one prototype per render
 * mode, and its tests look at single generated patches. A second fixture rebuilds the same meshes
 * object by object and demands exact equality, over hills and lightmaps. A third adds a camera and
 * a renderer, and follows patches by cache key and mesh id while the view, the counts or the
 * terrain data change. Patches have to be filled before they are generated or rendered.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using RenderMode = DetailPrototype::RenderMode;

// With four patches a side a patch covers 16 x 16 units, so a detail cell of the default
// resolution is 2 units wide. The world positions expected in the tests come from these numbers.
constexpr Vector3f kTerrainSize{64, 10, 64};

/// A 33-sample heightmap of 64 x 64 units with a detail map of 4 x 4 patches of 8 x 8 cells, and one grass-quad
/// prototype for each render mode: prototype m draws in mode m.
class DetailMeshTest : public TerrainFixture {
protected:
    DetailMeshTest()
    {
        data.GetHeightmap().SetResolution(0);
        data.GetHeightmap().SetSize(kTerrainSize);
        details.SetDetailResolution(32);
        std::vector<DetailPrototype> prototypes(3);
        // The tests use layer numbers and modes interchangeably because of this loop: layer 0 is
        // GrassBillboard, layer 1 VertexLit and layer 2 Grass.
        for (int32_t mode = 0; mode < 3; ++mode) {
            prototypes[mode].prototypeTexture = &grass;
            prototypes[mode].renderMode = static_cast<RenderMode>(mode);
        }
        details.SetDetailPrototypes(prototypes);
    }

    static Texture2D& MakeTexture(int32_t side, ColorRGBA32 color)
    {
        Texture2D& texture = MakeObject<Texture2D>();
        texture.InitTexture(side, side, TextureFormat::ARGB32);
        texture.GetImageReference().ClearImage(color);
        return texture;
    }

    /// Fills the cells of patch (px, py) of one layer with `count` objects.
    void FillPatch(int32_t px, int32_t py, int32_t layer, int32_t count)
    {
        // Patch coordinates become cell coordinates by a fixed factor of 8, so patch (1, 2) starts
        // at cell (8, 16). This holds at detail resolutions 32 and 64, where a patch has 8 cells a
        // side and only the number of patches differs.
        details.SetLayer(px * 8, py * 8, 8, 8, layer, std::vector<int32_t>(64, count));
    }

    struct Generated {
        std::vector<Vector3f> vertices;
        std::vector<ColorRGBA32> colors;
        std::vector<Vector2f> uv1;
        size_t indexCount = 0;
        bool made = false;
    };
    // Copies the vertex streams out and then destroys the mesh, so that a result stays valid and
    // two generations can be compared. When no mesh comes back, made stays false and the streams
    // stay empty.
    Generated Generate(int32_t px, int32_t py, RenderMode mode, bool useLightmap = false)
    {
        Generated result;
        Mesh* mesh = details.GenerateDetailMesh(px, py, kTerrainSize, useLightmap, mode);
        if (!mesh)
            return result;
        result.made = true;
        EXPECT_EQ(mesh->GetHideFlags(), HideFlags::HideAndDontSave);
        result.vertices.assign(mesh->GetVertices().begin(), mesh->GetVertices().end());
        result.colors.assign(mesh->GetColors().begin(), mesh->GetColors().end());
        result.uv1.assign(mesh->GetUV1().begin(), mesh->GetUV1().end());
        result.indexCount = mesh->GetTriangles().size();
        DestroyObject(mesh);
        return result;
    }

    Texture2D& grass = MakeTexture(8, {0, 255, 0, 255});
    TerrainData& data = MakeObject<TerrainData>();
    // Refers into data, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    DetailDatabase& details = data.GetDetailDatabase();
};

TEST_F(DetailMeshTest, EachModeTakesOnlyItsOwnPrototypesAndTheSameCountsGiveTheSameMesh)
{
    FillPatch(1, 2, 1, 3);
    EXPECT_FALSE(Generate(1, 2, RenderMode::GrassBillboard).made);
    EXPECT_FALSE(Generate(1, 2, RenderMode::Grass).made);
    // Outside the map and in a mode that does not exist there is nothing either.
    EXPECT_FALSE(Generate(7, 0, RenderMode::VertexLit).made);
    EXPECT_FALSE(Generate(1, 2, static_cast<RenderMode>(5)).made);

    const Generated first = Generate(1, 2, RenderMode::VertexLit);
    ASSERT_TRUE(first.made);
    // 64 cells of 3 quads give 192 objects, which is 768 vertices and 1152 indices.
    EXPECT_EQ(first.vertices.size(), 64u * 3 * 4);
    EXPECT_EQ(first.indexCount, 64u * 3 * 6);
    // The random generator is seeded from the patch, layer and cell, not carried over from the
    // last call, so a second generation has to repeat the first exactly.
    const Generated second = Generate(1, 2, RenderMode::VertexLit);
    EXPECT_EQ(first.vertices, second.vertices);
    EXPECT_EQ(first.colors, second.colors);

    // Every object stands on the ground of its own patch: x in 16..32, z in 32..48.
    for (const Vector3f& vertex : first.vertices) {
        // The foot point lies inside the patch, but a quad turned around it may hang over the
        // edge. The 2 units on each side leave room for that.
        EXPECT_GE(vertex.x, 16 - 2.0f);
        EXPECT_LE(vertex.x, 32 + 2.0f);
        EXPECT_GE(vertex.z, 32 - 2.0f);
        EXPECT_LE(vertex.z, 48 + 2.0f);
    }
}

TEST_F(DetailMeshTest, BillboardsCarryTheirCornersAndFullCellsStopAtTheVertexBudget)
{
    // 64 cells of 255 quads would need 65280 vertices. The budget of 50000 holds 12500 quads: 49
    // full cells make 12495, and the 50th cell gets only 5.
    FillPatch(0, 0, 0, 255);
    const Generated billboards = Generate(0, 0, RenderMode::GrassBillboard);
    ASSERT_TRUE(billboards.made);
    EXPECT_EQ(billboards.vertices.size(), 50000u);
    EXPECT_EQ(billboards.indexCount, 12500u * 6);
    ASSERT_EQ(billboards.uv1.size(), billboards.vertices.size());
    for (size_t object = 0; object < 8; ++object) {
        const size_t first = object * 4;
        // The four vertices of a quad share the foot point; the corners spread left and right, up and down.
        EXPECT_EQ(billboards.vertices[first], billboards.vertices[first + 3]);
        // Vertex 0 is the lower left corner and vertex 2 the upper right one, as offsets from the
        // foot point. Height counts upwards from the foot, so the lower corner has a y of exactly
        // 0.
        EXPECT_LT(billboards.uv1[first].x, 0);
        EXPECT_EQ(billboards.uv1[first].y, 0);
        EXPECT_GT(billboards.uv1[first + 2].x, 0);
        EXPECT_GT(billboards.uv1[first + 2].y, 0);
    }
}

TEST_F(DetailMeshTest, LayersOfMissingPrototypesAreSkipped)
{
    FillPatch(0, 0, 2, 2);
    // Shows that the patch does give a mesh while its prototype exists. Without this the check
    // after the shortening could pass for another reason.
    const Generated before = Generate(0, 0, RenderMode::Grass);
    // Loaded data may keep a layer whose prototype is gone from a shorter list.
    std::vector<DetailPrototype> shorter(details.GetDetailPrototypes().begin(), details.GetDetailPrototypes().end());
    // Two prototypes leave 0 and 1 as valid indices, so the filled layer 2 points just past the
    // end of the list.
    shorter.resize(2);
    details.SetDetailPrototypes(shorter);
    EXPECT_FALSE(Generate(0, 0, RenderMode::Grass).made);
    EXPECT_TRUE(before.made);
}

TEST_F(DetailMeshTest, ABillboardPrefabOfMoreThanFourVerticesKeepsItsExtraVerticesOnTheFootPoint)
{
    GameObject& prefab = MakeGameObject<MeshFilter, MeshRenderer>("Plant");
    Mesh& mesh = MakeObject<Mesh>();
    mesh.SetVertices(std::vector<Vector3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    mesh.SetUV(std::vector<Vector2f>(6));
    mesh.SetTriangles(std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 1, 4, 5});
    prefab.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
    MeshRenderer& renderer = *prefab.QueryComponent<MeshRenderer>();
    renderer.ResizeMaterials(1);
    renderer.SetMaterial(&MakeObject<Material>(), 0);
    std::vector<DetailPrototype> prototypes(1);
    prototypes[0].prototype = &prefab;
    prototypes[0].usePrototypeMesh = 1;
    prototypes[0].renderMode = RenderMode::GrassBillboard;
    details.SetDetailPrototypes(prototypes);
    // The six vertices must have been taken over from the prefab's mesh when the prototypes were
    // set. The stride of 6 used below depends on it.
    ASSERT_EQ(details.GetDetailPrototypes()[0].vertices.size(), 6u);

    FillPatch(3, 3, 0, 1);
    const Generated made = Generate(3, 3, RenderMode::GrassBillboard);
    ASSERT_EQ(made.uv1.size(), 64u * 6);
    for (size_t object = 0; object < 64; ++object) {
        // Entries 0 to 3 of each object are billboard corners, and entry 2 is the one with both
        // width and height. Entries 4 and 5 have no corner, so their offset is zero and they
        // collapse onto the foot point.
        EXPECT_NE(made.uv1[object * 6 + 2], Vector2f(0, 0));
        EXPECT_EQ(made.uv1[object * 6 + 4], Vector2f(0, 0));
        EXPECT_EQ(made.uv1[object * 6 + 5], Vector2f(0, 0));
    }
}

TEST_F(DetailMeshTest, TheLightmapTintsOnlyWhenThereIsOneAndItsFactorCounts)
{
    FillPatch(2, 1, 2, 2);
    const Generated unlit = Generate(2, 1, RenderMode::Grass);
    // Asked for, but the terrain has no lightmap.
    EXPECT_EQ(Generate(2, 1, RenderMode::Grass, true).colors, unlit.colors);

    data.SetLightmap(&MakeTexture(16, {255, 0, 0, 255}));
    const Generated red = Generate(2, 1, RenderMode::Grass, true);
    // Stops the test when the sizes differ, since the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(red.colors.size(), unlit.colors.size());
    // The tint replaces the halving: red doubles (up to the byte), green and blue go.
    for (size_t i = 0; i < red.colors.size(); ++i) {
        // In Grass mode an object's colour is multiplied by 0.5 without a lightmap and by (1, 0,
        // 0) under a pure red one. A red of 100 thus appears as 50 unlit and as 100 here.
        EXPECT_GE(red.colors[i].r, unlit.colors[i].r);
        EXPECT_EQ(red.colors[i].g, 0);
        EXPECT_EQ(red.colors[i].b, 0);
    }

    std::vector<DetailPrototype> prototypes = details.GetDetailPrototypes();
    // A factor of 0 blends the lightmap away entirely and leaves the neutral grey of 0.5, which is
    // the same multiplier as with no lightmap.
    prototypes[2].lightmapFactor = 0;
    details.SetDetailPrototypes(prototypes);
    EXPECT_EQ(Generate(2, 1, RenderMode::Grass, true).colors, unlit.colors);
}

/// The patch meshes as a plain reading of the placement rules gives them, one object at a time: each object draws its
/// spot from the generator seeded for its cell, asks the heightmap for its height and the noise for its size and
/// colour, and samples the lightmap texel by texel.
TEST_F(DetailMeshTest, EveryModesMeshIsBoundedByItsVertices)
{
    for (int32_t layer = 0; layer < 3; ++layer)
        FillPatch(1, 1, layer, 3 + layer);
    for (const RenderMode mode : {RenderMode::GrassBillboard, RenderMode::VertexLit, RenderMode::Grass}) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode));
        Mesh* made = details.GenerateDetailMesh(1, 1, kTerrainSize, false, mode);
        ASSERT_NE(made, nullptr);
        MinMaxAABB box;
        for (const Vector3f& vertex : made->GetVertices())
            box.Encapsulate(vertex);
        // For billboards this box encloses just the foot points, because the spread of the corners
        // is kept in uv1 and not in the positions.
        EXPECT_EQ(made->GetBounds(), AABB::FromMinMax(box));
        DestroyObject(made);
    }
}

// Compares streams with exact equality, so the arithmetic in Build is part of the expectation.
// Regrouping a sum or replacing a division by a multiplication may change the last bit of a float
// and fail a test although the formula is mathematically the same.
class DetailMeshReferenceTest : public DetailMeshTest {
protected:
    struct Expected {
        std::vector<Vector3f> vertices, normals;
        std::vector<Vector2f> uv, uv1;
        std::vector<ColorRGBA32> colors;
        std::vector<uint32_t> indices;
    };

    // Walks layers, rows, columns and objects in that order, and appends each object to the
    // streams. The order matters twice: it fixes the vertex order that is compared, and it decides
    // which objects are lost when the vertex budget runs out. Each layer of the patch must name an
    // existing prototype.
    Expected Build(int32_t px, int32_t py, RenderMode mode, bool useLightmap) const
    {
        Expected out;
        const int32_t pc = details.GetPatchCount(), samples = details.GetPatchSamples();
        // Patches are stored row by row: with four a side, patch (1, 2) is at 2 * 4 + 1 = 9.
        const DetailPatch& patch = details.GetPatches()[static_cast<size_t>(py * pc + px)];
        const Texture2D* lightmap = useLightmap ? data.GetLightmap() : nullptr;
        const int32_t mapWidth = lightmap ? lightmap->GetDataWidth() : 0;
        const int32_t mapHeight = lightmap ? lightmap->GetDataHeight() : 0;
        // Stays empty without a lightmap. The texel lookup below is then not called either.
        std::vector<ColorRGBA> texels(static_cast<size_t>(mapWidth * mapHeight));
        if (lightmap)
            EXPECT_TRUE(lightmap->GetPixels({0, 0, mapWidth, mapHeight}, texels));
        const float fpc = static_cast<float>(pc), fw = static_cast<float>(mapWidth);
        const float fh = static_cast<float>(mapHeight);
        // The block read around the patch: a texel wider on each side, cut to the map.
        const int32_t blockX = static_cast<int32_t>(fw * static_cast<float>(px) / fpc - 1);
        const int32_t blockY = static_cast<int32_t>(fh * static_cast<float>(py) / fpc - 1);
        // With 16 texels over 4 patches, patch 1 begins at texel 4 and its block at 3. For patch 0
        // the block would begin at -1 and is cut to 0.
        const int32_t x0 = std::max(blockX, 0), y0 = std::max(blockY, 0);
        // Continuing that example, patch 1 ends at texel 8 and gets 8 - 3 + 2 = 7 texels, 3 to 9.
        // Patch 3 begins at 11 and would also get 7, but the map has only 5 left.
        const int32_t w =
            std::min(static_cast<int32_t>(fw * static_cast<float>(px + 1) / fpc - static_cast<float>(blockX) + 2),
                     mapWidth - x0);
        const int32_t h =
            std::min(static_cast<int32_t>(fh * static_cast<float>(py + 1) / fpc - static_cast<float>(blockY) + 2),
                     mapHeight - y0);
        // Takes coordinates relative to the block and clamps them to the block, not to the whole
        // map, before adding the block's origin. A sample past the edge repeats the edge texel.
        const auto texel = [&](int32_t x, int32_t y) {
            return texels[static_cast<size_t>((std::clamp(y, 0, h - 1) + y0) * mapWidth + std::clamp(x, 0, w - 1) +
                                              x0)];
        };

        uint32_t state = 0;
        // Advances the shared state and returns bits 16 to 30 as a number from 0 to 1, both ends
        // included. The unsigned multiplication is meant to wrap. From a state of 0 the new state
        // is 2531011, whose upper bits give 38, so the result is about 0.00116.
        const auto next = [&] {
            state = state * 214013u + 2531011u;
            return static_cast<float>((state >> 16) & 0x7fff) * (1.0f / 32767.0f);
        };
        // Width of a detail cell as a fraction of the terrain: 1/32 for 4 patches of 8 cells.
        const float cell = 1.0f / static_cast<float>(pc * samples);
        for (size_t k = 0; k < patch.layerIndices.size(); ++k) {
            const DetailPrototype& p = details.GetDetailPrototypes()[patch.layerIndices[k]];
            // A skipped layer still counts in k, which goes into the seed. The objects of a layer
            // therefore don't depend on which mode the layers before it have.
            if (p.renderMode != mode)
                continue;
            const size_t count = p.vertices.size();
            ColorRGBA dry = p.dryColor, healthy = p.healthyColor;
            // Both ends get the same alpha, so the blend between them doesn't vary it. Grass keeps
            // the alpha of the prototype's vertex colours, while the other modes end up with 0.
            dry.a = healthy.a = mode == RenderMode::Grass ? 1.0f : 0.0f;
            // Doubles the light for VertexLit: without a lightmap its colours are multiplied by 1,
            // those of the other modes by 0.5.
            const float scale = mode == RenderMode::VertexLit ? 2.0f : 1.0f;
            for (int32_t y = 0; y < samples; ++y) {
                for (int32_t x = 0; x < samples; ++x) {
                    // Seeds the generator anew for each cell, so a cell's objects don't depend on
                    // the counts of its neighbours. The patch number here is column first, unlike
                    // the storage index above: patch (1, 2) of 4 a side counts as 6, and cell (3,
                    // 1) of its first layer gets 6 * 1013 + 11 = 6089.
                    state = static_cast<uint32_t>((pc * px + py) * 1013 +
                                                  (static_cast<int32_t>(k) * samples + y) * samples + x);
                    // Whole objects that still fit into the budget. At 49980 vertices there is
                    // room for 20 / 4 = 5 quads, however many the cell asks for; at 50000 the room
                    // is 0 and the remaining cells stay empty. The size can't pass 50000, so the
                    // subtraction doesn't wrap.
                    const int32_t room = static_cast<int32_t>((50000 - out.vertices.size()) / count);
                    const int32_t n =
                        std::min<int32_t>(patch.numberOfObjects[k * samples * samples + y * samples + x], room);
                    // Left edge of the cell as a fraction of the terrain: cell 3 of patch 1 begins
                    // at 1/4 + 3/32 = 0.34375, which is 22 units.
                    const float bx =
                        static_cast<float>(px) / fpc + static_cast<float>(x) / static_cast<float>(pc * samples);
                    const float bz =
                        static_cast<float>(py) / fpc + static_cast<float>(y) / static_cast<float>(pc * samples);
                    for (int32_t object = 0; object < n; ++object) {
                        // The draws have a fixed order: x, z, and later an angle for the modes
                        // that turn their objects. Another order, or one draw more, would move the
                        // rest of the cell's objects.
                        const float nx = next() * cell + bx;
                        const float nz = next() * cell + bz;
                        const float height = data.GetHeightmap().GetInterpolatedHeight(nx, nz);
                        const float wx = kTerrainSize.x * nx, wz = kTerrainSize.z * nz;
                        // One noise value drives both colour and size: at t = 0 an object is dry
                        // and of minimum size, at 1 healthy and of maximum size. A noise of 0
                        // gives about 0.465. The result isn't clamped.
                        const float t = (PerlinNoise2D(p.noiseSpread * wx, p.noiseSpread * wz) + 0.69f) / 1.483f;
                        ColorRGBA c = dry * (1 - t) + healthy * t;
                        ColorRGBA light(scale / 2, scale / 2, scale / 2, 1);
                        if (lightmap) {
                            // Position in texels from the block's origin. For x = 0.34375 on a
                            // 16-texel map that is 5.5 - 3 = 2.5, halfway between block texels 2
                            // and 3.
                            const float fx = fw * nx - static_cast<float>(x0), fz = fh * nz - static_cast<float>(y0);
                            const int32_t ix = static_cast<int32_t>(std::floor(fx)),
                                          iz = static_cast<int32_t>(std::floor(fz));
                            const float tx = fx - std::floor(fx), tz = fz - std::floor(fz);
                            ColorRGBA l = Lerp(Lerp(texel(ix, iz), texel(ix + 1, iz), tx),
                                               Lerp(texel(ix, iz + 1), texel(ix + 1, iz + 1), tx), tz);
                            if (p.grayscaleLighting != 0)
                                l.r = l.g = l.b = 0.3f * l.r + 0.59f * l.g + 0.11f * l.b;
                            // Blends from neutral grey towards the lightmap: with a factor of 0.6
                            // a full channel gives 0.2 + 0.6 = 0.8 and an empty one 0.2.
                            l = ColorRGBA(0.5f, 0.5f, 0.5f, 1) * (1 - p.lightmapFactor) + l * p.lightmapFactor;
                            light = ColorRGBA(scale * l.r, scale * l.g, scale * l.b, 1);
                        }
                        c.r *= light.r;
                        c.g *= light.g;
                        c.b *= light.b;
                        // Rounded to bytes here, before it meets the prototype's vertex colours,
                        // because the product below is taken in whole numbers.
                        const ColorRGBA32 objectColor(c);
                        const size_t first = out.vertices.size();
                        if (mode == RenderMode::GrassBillboard) {
                            // Half the width, since the corners lie on both sides of the foot
                            // point. Widths from 1 to 2 at t = 0.5 give 0.75, a quad 1.5 wide.
                            const float hw = t * (p.maxWidth - p.minWidth) / 2 + p.minWidth / 2;
                            const float hh = t * (p.maxHeight - p.minHeight) + p.minHeight;
                            const Vector2f corners[4] = {{-hw, 0}, {-hw, hh}, {hw, hh}, {hw, 0}};
                            for (size_t i = 0; i < count; ++i) {
                                out.vertices.emplace_back(wx, height, wz);
                                out.uv1.push_back(i < 4 ? corners[i] : Vector2f(0, 0));
                            }
                        } else {
                            const float angle = next() * 6.283185f;
                            const Quaternionf q(0, std::sin(angle / 2), 0, std::cos(angle / 2));
                            // The same blend as for billboards but written as two products. The
                            // two forms may round differently, so they can't share one expression
                            // here.
                            const float width = p.minWidth * (1 - t) + p.maxWidth * t;
                            const float tall = p.maxHeight * t + p.minHeight * (1 - t);
                            Matrix4x4f matrix;
                            matrix.SetTRS(Vector3f(wx, height, wz), q, Vector3f(width, tall, width));
                            // The list has to grow before the span over its new end is taken, as
                            // growing may move the storage.
                            out.vertices.resize(first + count);
                            TransformPointsAffine(matrix, p.vertices, std::span(out.vertices).subspan(first));
                            // Normals are turned with the object but not scaled. Only VertexLit
                            // has them; for the other modes the list stays empty, and the
                            // generated mesh must have none either.
                            for (size_t i = 0; mode == RenderMode::VertexLit && i < count; ++i)
                                out.normals.push_back(RotateVectorByQuat(q, p.normals[i]));
                        }
                        for (size_t i = 0; i < count; ++i) {
                            out.uv.push_back(p.uvs[i]);
                            const ColorRGBA32 v = p.colors[i];
                            // Integer division drops the fraction: 200 * 128 / 255 gives 100.
                            out.colors.emplace_back(v.r * objectColor.r / 255, v.g * objectColor.g / 255,
                                                    v.b * objectColor.b / 255, v.a * objectColor.a / 255);
                        }
                        // Triangle indices count from the prototype's first vertex and are shifted
                        // to the object's own: for an object starting at vertex 8, index 2 becomes
                        // 10.
                        for (const uint16_t index : p.triangles)
                            out.indices.push_back(index + static_cast<uint32_t>(first));
                    }
                }
            }
        }
        return out;
    }

    /// Heights that rise and fall within a heightmap cell's neighbourhood, so that every object's height differs.
    void MakeHills()
    {
        Heightmap& heightmap = data.GetHeightmap();
        const int32_t side = heightmap.GetWidth();
        // Row by row, with values between 0.1 and 0.9.
        std::vector<float> heights(static_cast<size_t>(side * side));
        for (int32_t y = 0; y < side; ++y) {
            for (int32_t x = 0; x < side; ++x)
                heights[static_cast<size_t>(y * side + x)] = 0.5f + 0.4f * std::sin(0.7f * x) * std::cos(1.3f * y);
        }
        ASSERT_TRUE(heightmap.SetHeights(0, 0, side, side, heights, false));
    }

    /// A lightmap whose texels all differ, smaller than the terrain so that a texel spans several detail cells.
    void MakeLightmap(int32_t side)
    {
        Texture2D& lightmap = MakeTexture(side, {0, 0, 0, 255});
        // Red and green hold the column and row, so a lookup of the wrong texel shows in the
        // colour. The exclusive or in blue stays below 1 as long as the side is a power of two.
        for (int32_t y = 0; y < side; ++y) {
            for (int32_t x = 0; x < side; ++x)
                lightmap.SetPixel(0, x, y, ColorRGBA(x / float(side), y / float(side), (x ^ y) / float(side), 1));
        }
        data.SetLightmap(&lightmap);
    }

    void ExpectSameAsReference(int32_t px, int32_t py, RenderMode mode, bool useLightmap)
    {
        SCOPED_TRACE(testing::Message() << "patch " << px << ", " << py << ", mode " << static_cast<int>(mode)
                                        << (useLightmap ? ", lit" : ""));
        const Expected expected = Build(px, py, mode, useLightmap);
        Mesh* mesh = details.GenerateDetailMesh(px, py, kTerrainSize, useLightmap, mode);
        // A patch with nothing to draw in this mode must give no mesh at all rather than an empty
        // one.
        ASSERT_EQ(mesh != nullptr, !expected.vertices.empty());
        if (!mesh)
            return;
        EXPECT_TRUE(std::ranges::equal(mesh->GetVertices(), expected.vertices));
        EXPECT_TRUE(std::ranges::equal(mesh->GetNormals(), expected.normals));
        EXPECT_TRUE(std::ranges::equal(mesh->GetUV(), expected.uv));
        EXPECT_TRUE(std::ranges::equal(mesh->GetUV1(), expected.uv1));
        EXPECT_TRUE(std::ranges::equal(mesh->GetColors(), expected.colors));
        EXPECT_EQ(mesh->GetTriangles(), expected.indices);
        DestroyObject(mesh);
    }
};

TEST_F(DetailMeshReferenceTest, EveryModeMatchesTheObjectByObjectReadingBitForBit)
{
    struct Case {
        int32_t detailResolution;
        int32_t lightmapSide; ///< 0: none.
    };
    // Detail cells of one heightmap cell and of half of one; a lightmap texel over two detail cells and over a half.
    for (const Case& test : {Case{32, 0}, Case{64, 16}, Case{32, 64}}) {
        SCOPED_TRACE(testing::Message() << "resolution " << test.detailResolution << ", lightmap "
                                        << test.lightmapSide);
        details.SetDetailResolution(test.detailResolution);
        std::vector<DetailPrototype> prototypes = details.GetDetailPrototypes();
        // Moves the prototypes off their common settings so that noise, grey lighting, height
        // range and a partial lightmap factor each take part in the comparison.
        prototypes[0].noiseSpread = 0.3f;
        prototypes[1].grayscaleLighting = 1;
        prototypes[1].maxHeight = 3;
        prototypes[2].lightmapFactor = 0.6f;
        details.SetDetailPrototypes(prototypes);
        MakeHills();
        // The terrain keeps a lightmap once it is set, so the case without one has to run first.
        // There the lit pass checks that asking for a missing lightmap changes nothing.
        if (test.lightmapSide > 0)
            MakeLightmap(test.lightmapSide);
        const int32_t samples = details.GetPatchSamples();
        for (int32_t layer = 0; layer < 3; ++layer) {
            std::vector<int32_t> counts(static_cast<size_t>(samples * samples * 4));
            // Counts run through 0 to 4 and are shifted by layer, so empty cells occur as well. In
            // layer 1 the first cells get 3, 0, 2, 4 and 1.
            for (size_t i = 0; i < counts.size(); ++i)
                counts[i] = static_cast<int32_t>((i * 7 + static_cast<size_t>(layer) * 3) % 5);
            // Covers columns 0 and 1 and rows 1 and 2 of the patches, which include the patches
            // (0, 1) and (1, 2) compared below.
            details.SetLayer(0, samples, samples * 2, samples * 2, layer, counts);
        }
        // A patch full to the vertex budget, cut in the middle of a cell.
        details.SetLayer(samples * 2, 0, samples, samples, 0, std::vector<int32_t>(size_t(samples * samples), 255));

        for (const RenderMode mode : {RenderMode::GrassBillboard, RenderMode::VertexLit, RenderMode::Grass}) {
            for (const bool lit : {false, true}) {
                ExpectSameAsReference(0, 1, mode, lit);
                ExpectSameAsReference(1, 2, mode, lit);
                ExpectSameAsReference(2, 0, mode, lit);
            }
        }
    }
}

/// A detail renderer over the terrain, and a camera looking down the middle of it from one edge.
class DetailRendererTest : public DetailMeshTest {
protected:
    DetailRendererTest()
    {
        GetRenderManager().SetWindowRect({0, 0, 640, 480});
        m_Camera.SetFar(500);
        MoveCamera({32, 5, 1}, {32, 0, 40});
    }

    void MoveCamera(const Vector3f& position, const Vector3f& target)
    {
        Transform& transform = *m_Camera.QueryComponent<Transform>();
        transform.SetPosition(position);
        // The rotation is dereferenced without a test, so position and target must differ.
        transform.SetRotation(*LookRotationSafe(target - position, Vector3f::kYAxis));
    }

    /// What one render hands the camera.
    size_t Render(float distance = 20, bool useLightmap = false)
    {
        // Empties the camera's list first, so that the size returned counts this render alone.
        ClearIntermediateRenderers(m_Camera.GetIntermediateRenderers());
        renderer.Render(m_Camera, {}, distance, useLightmap, 0);
        return m_Camera.GetIntermediateRenderers().size();
    }

    /// The mesh of each cached patch of a mode, by key.
    std::map<int32_t, int32_t> Meshes(int32_t mode) const
    {
        // Keys are x + y * patches per side. The tests compare instance ids to tell a kept mesh
        // from a remade one; a cached patch without a mesh shows as 0.
        std::map<int32_t, int32_t> meshes;
        for (const auto& [key, record] : renderer.GetCache(mode))
            meshes[key] = record.mesh ? record.mesh.Get()->GetInstanceID() : 0;
        return meshes;
    }

    Camera& m_Camera = AttachComponent<Camera>(MakeGameObject<Transform>("Camera"));
    DetailRenderer renderer{PPtr<TerrainData>(&data), Vector3f(0, 0, 0)};
};

TEST_F(DetailRendererTest, PatchesNearTheCameraAreMadeOnceDrawnWhenCloseAndAgedOutWhenLeft)
{
    for (int32_t px = 0; px < 4; ++px) {
        for (int32_t py = 0; py < 4; ++py) {
            FillPatch(px, py, 2, 1);
            FillPatch(px, py, 0, 1);
        }
    }

    // The camera stands at patch (2, 0); a 5-unit reach visits two patches each way, so rows 0 to 2.
    const size_t drawn = Render(5);
    EXPECT_GT(drawn, 0u);
    const std::map<int32_t, int32_t> first = Meshes(2);
    // Columns 0 to 4 are cut to the 4 on the map, times 3 rows. Key 12, the first patch of row 3,
    // is out of reach.
    EXPECT_EQ(first.size(), 12u);
    EXPECT_FALSE(first.contains(0 + 3 * 4));
    // Behind the camera or beyond the distance: cached but not drawn.
    EXPECT_LT(drawn, first.size());

    EXPECT_EQ(Render(5), drawn);
    // Equal ids mean that the second render reused the cached meshes.
    EXPECT_EQ(Meshes(2), first);
    // There is no billboard shader here, so billboard grass is neither made nor drawn.
    EXPECT_TRUE(renderer.GetCache(0).empty());

    // Toggling the lightmap remakes every patch.
    Render(5, true);
    const std::map<int32_t, int32_t> relit = Meshes(2);
    ASSERT_EQ(relit.size(), first.size());
    for (const auto& [key, mesh] : relit)
        EXPECT_NE(mesh, first.at(key));

    // Gone to the far edge: the near rows age out.
    MoveCamera({32, 5, 63}, {32, 0, 20});
    Render(5, true);
    const std::map<int32_t, int32_t> far = Meshes(2);
    // From z = 63 the camera is in row 3 and reaches back to row 1. One render is enough to drop
    // patch (2, 0) and to make (2, 3).
    EXPECT_FALSE(far.contains(2 + 0 * 4));
    EXPECT_TRUE(far.contains(2 + 3 * 4));
}

TEST_F(DetailRendererTest, AnEndlessDistanceAFarCameraOrATerrainOfNoSizeVisitsThePatchesOnTheMap)
{
    for (int32_t px = 0; px < 4; ++px) {
        for (int32_t py = 0; py < 4; ++py)
            FillPatch(px, py, 2, 1);
    }
    const std::vector<int32_t> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // 1e30 units are about 6e28 patches of 16 units, far more than an int32_t can hold. The
    // expected keys of column 3 are 3 + 0 * 4, 3 + 1 * 4 and 3 + 2 * 4.
    const struct {
        Vector3f position;
        float distance;
        std::vector<int32_t> keys;
        // Last and with a default, so that the cases of normal size can leave it out.
        float side = kTerrainSize.x;
    } kCases[] = {
        {{32, 5, 1}, std::numeric_limits<float>::infinity(), all},
        // Far out along x: the column at that edge, rows 0 to 2 as the reach gives.
        {{1e30f, 5, 1}, 5, {3, 7, 11}},
        {{-1e30f, 5, 1}, 5, {0, 4, 8}},
        // Stored data may give any size. None, or next to none, puts the camera and the reach infinitely far in
        // patches; an undefined one stands the camera at the first patch, reaching one further.
        {{32, 5, 1}, 20, all, 0},
        {{32, 5, 1}, 20, all, 1e-30f},
        {{32, 5, 1}, 20, {0, 1, 4, 5}, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const auto& [position, distance, keys, side] : kCases) {
        SCOPED_TRACE(testing::Message() << position.x << " at " << distance << " on " << side);
        data.GetHeightmap().SetSize({side, kTerrainSize.y, side});
        renderer.ReloadAllDetails();
        // The target differs from the position only in y and z. With x at 1e30 the two x values
        // cancel exactly, and the view direction stays (0, -1, 10).
        MoveCamera(position, position + Vector3f(0, -1, 10));
        Render(distance);
        std::vector<int32_t> visited;
        for (const auto& [key, mesh] : Meshes(2))
            visited.push_back(key);
        // The cache is read through an ordered map, so the expected keys have to be listed in
        // ascending order.
        EXPECT_EQ(visited, keys);
    }
}

TEST_F(DetailRendererTest, ANewDetailResolutionLeavesNoPatchOfTheOldOne)
{
    for (int32_t px = 0; px < 4; ++px) {
        for (int32_t py = 0; py < 4; ++py)
            FillPatch(px, py, 2, 1);
    }
    Render();
    ASSERT_FALSE(Meshes(2).empty());

    // Eight patches a side now, and grass in one of them, whose key an old patch had.
    details.SetDetailResolution(64);
    // Key 4 was patch (0, 1) with four patches a side and is patch (4, 0) with eight. A leftover
    // record would therefore be found under a valid key but with the wrong coordinates.
    FillPatch(4, 0, 2, 1);
    renderer.ReloadDirtyDetails();
    details.ResetDirtyDetails();
    Render();
    // Without this the loop would pass on an empty cache.
    ASSERT_FALSE(renderer.GetCache(2).empty());
    for (const auto& [key, record] : renderer.GetCache(2)) {
        EXPECT_EQ(record.x, 4);
        EXPECT_EQ(record.y, 0);
        EXPECT_EQ(key, 4);
    }
}

TEST_F(DetailRendererTest, DirtyPatchesAreRemadeAndNoDataDrawsNothing)
{
    FillPatch(2, 0, 2, 1);
    FillPatch(1, 0, 2, 1);
    // Clears the marks left by the first filling, so that later only the patch changed again
    // counts as dirty.
    details.ResetDirtyDetails();
    Render();
    const std::map<int32_t, int32_t> first = Meshes(2);
    ASSERT_EQ(first.size(), 2u);

    FillPatch(1, 0, 2, 3);
    // The reload has to come before the reset, because it works from the marks. It drops the
    // changed patch at once, which leaves one in the cache, and the next render makes it again.
    renderer.ReloadDirtyDetails();
    details.ResetDirtyDetails();
    EXPECT_EQ(Meshes(2).size(), 1u);
    Render();
    const std::map<int32_t, int32_t> second = Meshes(2);
    EXPECT_EQ(second.at(2), first.at(2));
    EXPECT_NE(second.at(1), first.at(1));

    // Data without a detail map, as a new one is before it gets its resolution, has nothing to draw.
    DetailRenderer empty(PPtr<TerrainData>(&MakeObject<TerrainData>()), Vector3f(0, 0, 0));
    ClearIntermediateRenderers(m_Camera.GetIntermediateRenderers());
    empty.Render(m_Camera, {}, 20, false, 0);
    EXPECT_TRUE(m_Camera.GetIntermediateRenderers().empty());
    empty.Dispose();

    // A renderer whose data is gone draws nothing.
    const float phase = renderer.GetWavePhase();
    // From here on data and details refer to a destroyed object and must not be used.
    DestroyObject(&data);
    EXPECT_EQ(Render(), 0u);
    EXPECT_EQ(renderer.GetWavePhase(), phase);
}

} // namespace
} // namespace Vorna
