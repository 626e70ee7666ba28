/*
 * Builds the scenery of the sample's levels. The constructor makes what levels can share, in the
 * assets file: the terrain, meshes, materials and bump maps. `AddTo` then places these under one
 * object in a level, where the sky, the sun's direction and the seed make the difference.
 * `OnGround` is the common source of height for the terrain, its paint, the grass, the pines and
 * the scattered rocks, so a change there moves them together. The terrain is described by live
 * textures, meshes and materials, which must last until it is stored and are destroyed after that.
 */
#include "Samples/Data/Island.h"

#include "BuiltinResources/BuiltinResources.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Samples/Data/Assets.h"
#include "Samples/Data/Shapes.h"
#include "Tools/DataBuilder/Terrain/TerrainWriter.h"

#include <array>

namespace Vorna::Sample {
namespace {

constexpr float kIslandRadius = 32;
constexpr float kSeaLevel = -1.5f;
// Nine rings of 1.4 give a radius of 12.6, so the colonnade at 11.6 stands on the paving.
constexpr int32_t kPlazaRings = 9;
constexpr float kRingWidth = 1.4f;
constexpr float kColonnadeRadius = 11.6f;
constexpr float kColumnHeight = 5;
constexpr int32_t kSlabsAcross = 4; ///< In the paving's texture.
/// Where the pines stand, the same on every level.
constexpr uint32_t kPineSeed = 1;

Quaternionf Yaw(float turns)
{
    return AxisAngleToQuaternion(Vector3f::kYAxis, -turns * kTwoPi);
}

// The ground: a meadow that rises to the east and the west, and falls to a beach. It is a terrain over the island's
// square, whose corners lie under the sea.

constexpr float kGroundFloor = kSeaLevel - 2;
// The ground may span from -3.5 to 4.5. The highest hill that `OnGround` can give is about 3.6, so
// the scaled heights stay between 0 and 1.
constexpr float kGroundHeight = 8;

Vector3f OnGround(const Vector3f& point)
{
    const Vector2f uv = Vector2f(point.x + kIslandRadius, point.z + kIslandRadius) / (2 * kIslandRadius);
    const float roughness = Noise(uv, 7);
    // Hills begin 13 to either side, beyond the plaza's 12.6, so the ground under the plaza does
    // not rise above -0.25 and stays beneath its paving at 0.
    const float hills = 4 * roughness * Ramp(13, 20, Abs(point.x));
    // Shrinking x draws the island out to the east and west: with the noise at its mean, the
    // ground reaches its floor at 25 along z, but only at about 34 along x. The noise shifts this
    // by up to 3.
    const float shore = Ramp(14, 25, Magnitude({point.x * 0.74f, 0, point.z}) + 6 * (roughness - 0.5f));
    return {point.x, Lerp(hills - 0.25f, kGroundFloor, shore), point.z};
}

Vector3f FromGround(float u, float v)
{
    return OnGround(Vector3f(2 * u - 1, 0, 2 * v - 1) * kIslandRadius);
}

/// Sand along the shore and rock on the hilltops; grass between.
void WeighGround(float u, float v, std::span<float> weights)
{
    // The weights sum to 1, because sand and grass share out what rock leaves. Sand is full up to
    // 0.4 above the sea and gone at 0.9. Their order, grass, sand and rock, must match `splats` in
    // `StoreMeadow`.
    const float height = FromGround(u, v).y;
    const float rock = Ramp(1.8f, 3, height + 0.8f * (Noise({u, v}, 9, 3) - 0.5f));
    const float sand = (1 - rock) * (1 - Ramp(0.4f, 0.9f, height - kSeaLevel));
    weights[0] = 1 - rock - sand;
    weights[1] = sand;
    weights[2] = rock;
}

Shape ShapePine();

/// One mesh of the shapes, a sub-mesh each, kept in memory for what refers to it as an object; the caller destroys it
/// once that is stored.
Mesh& AddMeshObject(DataFile& file, std::initializer_list<Shape> parts)
{
    std::vector<Vector3f> vertices, normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv;
    std::vector<std::vector<uint32_t>> triangles;
    for (const Shape& part : parts) {
        Mesh& piece = *CreateObject<Mesh>();
        piece.Reset();
        part.Fill(piece);
        // Taken before the vertices are added: if the parts so far have 100, index 0 of this one
        // becomes 100.
        const auto first = static_cast<uint32_t>(vertices.size());
        vertices.insert(vertices.end(), piece.GetVertices().begin(), piece.GetVertices().end());
        normals.insert(normals.end(), piece.GetNormals().begin(), piece.GetNormals().end());
        tangents.insert(tangents.end(), piece.GetTangents().begin(), piece.GetTangents().end());
        uv.insert(uv.end(), piece.GetUV().begin(), piece.GetUV().end());
        std::vector<uint32_t>& indices = triangles.emplace_back(piece.GetTriangles());
        for (uint32_t& index : indices)
            index += first;
        DestroyObject(&piece);
    }
    Mesh& mesh = *CreateObject<Mesh>();
    mesh.Reset();
    mesh.SetVertices(vertices);
    mesh.SetNormals(normals);
    mesh.SetTangents(tangents);
    mesh.SetUV(uv);
    mesh.SetSubMeshCount(static_cast<uint32_t>(triangles.size()));
    for (size_t i = 0; i < triangles.size(); ++i)
        mesh.SetTriangles(triangles[i], static_cast<uint32_t>(i));
    file.Add(mesh);
    return mesh;
}

/// Sprays of needles with gaps between them, through which what lies behind shows.
ColorRGBA PaintNeedles(Vector2f uv)
{
    ColorRGBA needles = Lerp(Rgb(0x1c4c2c), Rgb(0x4c8c48), Noise(uv, 24, 3));
    // The narrow range makes the edges of the gaps nearly hard. Doubling y squashes the blotches
    // to half their height, and as a whole number it keeps the texture tiling.
    needles.a = Ramp(0.38f, 0.42f, Noise({uv.x, uv.y * 2}, 10, 3));
    return needles;
}

ColorRGBA PaintBark(Vector2f uv)
{
    return Rgb(0x684430) * (0.7f + 0.5f * Noise({uv.x * 4, uv.y}, 8, 3));
}

/// Blades that taper to their tips, darker at their feet.
ColorRGBA PaintGrass(Vector2f uv)
{
    constexpr float kBlades = 7;
    // 0 in the middle of a blade and 1 between two. The test below keeps what is nearer than 1 -
    // y, so a blade is full at its foot, half as wide halfway up, and a point at the top.
    const float across = Abs(PingPong(uv.x * kBlades + 0.4f * Noise(uv, 3, 2), 0.5f) - 0.25f) * 4;
    ColorRGBA blade = Lerp(Rgb(0x30581c), Rgb(0xb0d070), uv.y);
    blade.a = across < 1 - uv.y ? 1 : 0;
    return blade;
}

/// The pines: one mesh with the trunk's and the crown's sub-meshes, drawn with bark and leaves, and a prefab of them.
struct PineModel {
    // The trunk comes first and the crown second, as bark and leaves do in the prefab's materials.
    // The trunk starts half a unit below the tree's origin, so its foot stays covered on a slope,
    // and ends at 1.3, inside the crown that begins at 0.9.
    explicit PineModel(DataFile& assets)
        : mesh(AddMeshObject(assets, {Shape().AddFaceted(6, 1, Lathe({{0.24f, -0.5f}, {0.14f, 1.3f}})), ShapePine()}))
    {
        StoredMaterial(assets, bark, "TerrainShaders/Trees/SH-Tree Bark")
            .Set("_MainTex", AddTexture(assets, 64, PaintBark));
        StoredMaterial(assets, leaves, "TerrainShaders/Trees/SH-Tree Leaves")
            .Set("_MainTex", AddTexture(assets, 128, PaintNeedles));
        prefab = &MakeTreePrefab({.name = "Pine", .mesh = &mesh, .materials = {&bark, &leaves}, .trunkRadius = 0.2f});
        assets.AddHierarchy(*prefab);
    }
    ~PineModel()
    {
        // The prefab goes first, since it refers to the mesh and the materials.
        DestroyObject(prefab);
        for (Object* object : std::initializer_list<Object*>{&mesh, &bark, &leaves})
            DestroyObject(object);
    }
    // A copy would destroy the same objects a second time.
    PineModel(const PineModel&) = delete;
    PineModel& operator=(const PineModel&) = delete;

    Mesh& mesh;
    Material& bark = *CreateObject<Material>();
    Material& leaves = *CreateObject<Material>();
    GameObject* prefab = nullptr;
};

/// On the hills to the east and the west, above the beach.
std::vector<TreeInstance> PlantPines()
{
    RandomState random{kPineSeed};
    std::vector<TreeInstance> trees;
    for (int32_t i = 0; i < 110; ++i) {
        const Vector3f place = OnGround(Around(Random01(random)) * RangedRandom(random, 14.5f, 26));
        // Drawn before the test, so that each try makes the same draws, and a change of the limits
        // below leaves the other pines where they were.
        const float scale = RangedRandom(random, 0.7f, 1.5f);
        if (Abs(place.x) > 11 && place.y > kSeaLevel + 0.8f) {
            const Vector3f corner(-kIslandRadius, 0, -kIslandRadius);
            // Terrain coordinates run from 0 to 1 across the square: x = 16 becomes 48 / 64 =
            // 0.75.
            const Vector3f onTerrain = (place - corner) / (2 * kIslandRadius);
            trees.push_back({.position = {onTerrain.x, 0, onTerrain.z}, .widthScale = scale, .heightScale = scale});
        }
    }
    return trees;
}

/// Tufts of grass wherever the ground is grassy, away from the plaza.
int32_t CountGrass(int32_t, float u, float v)
{
    std::array<float, 3> weights{};
    WeighGround(u, v, weights);
    const Vector3f place = FromGround(u, v);
    return weights[0] > 0.6f && Magnitude(Vector3f(place.x, 0, place.z)) > 13.5f ? 2 : 0;
}

StoredReference StoreMeadow(DataFile& assets)
{
    // The description below holds these as plain pointers, so the textures have to live until
    // `AddTerrainData` returns.
    Texture2D* const textures[] = {
        &AddTextureObject(
            assets, 256,
            [](Vector2f uv) { return Lerp(Rgb(0x3c6a2c), Rgb(0x90a840), Ramp(0.3f, 0.7f, Noise(uv, 8, 5))); }),
        &AddTextureObject(assets, 256, [](Vector2f uv) { return Rgb(0xe0c898) * (0.8f + 0.35f * Noise(uv, 16, 5)); }),
        &AddTextureObject(assets, 256, [](Vector2f uv) { return Rgb(0x847c80) * (0.6f + 0.7f * Noise(uv, 6, 6)); }),
    };
    Texture2D& grass = AddTextureObject(assets, 64, PaintGrass);
    DetailPrototype tuft;
    tuft.prototypeTexture = &grass;
    tuft.renderMode = DetailPrototype::RenderMode::GrassBillboard;
    tuft.minWidth = 0.4f;
    tuft.maxWidth = 0.7f;
    tuft.minHeight = 0.3f;
    tuft.maxHeight = 0.6f;
    // Lives to the end of the function, past the storing of the terrain, whose tree prototype
    // points at its prefab.
    const PineModel pine(assets);
    TreePrototype pines;
    pines.prefab = pine.prefab;
    pines.bendFactor = 0.5f;

    // Heights are given as shares of the 8 units above the floor: level ground at -0.25 becomes
    // 3.25 / 8 = 0.40625. The 129 samples a side make 128 cells of half a unit.
    const TerrainDescription meadow{
        .name = "Meadow",
        .heightmapResolution = 129,
        .size = {2 * kIslandRadius, kGroundHeight, 2 * kIslandRadius},
        .height = [](float u, float v) { return (FromGround(u, v).y - kGroundFloor) / kGroundHeight; },
        .alphamapResolution = 128,
        .baseMapResolution = 256,
        .splats = {{.texture = textures[0], .tileSize = {6, 6}},
                   {.texture = textures[1], .tileSize = {4, 4}},
                   {.texture = textures[2], .tileSize = {5, 5}}},
        .splatWeights = WeighGround,
        .detailResolution = 128,
        .detailPrototypes = {tuft},
        .detailCount = CountGrass,
        .treePrototypes = {pines},
        .trees = PlantPines(),
    };
    const StoredReference stored = AddTerrainData(assets, meadow);
    for (Texture2D* texture : textures)
        DestroyObject(texture);
    DestroyObject(&grass);
    return stored;
}

// The plaza: rings of worn slabs, each of which shows one row of the texture.

/// 0 in the joints, and 1 away from them.
float GetSlab(Vector2f uv)
{
    // 0 on a joint and 0.5 in the middle of a slab: with four slabs, 0.25 gives `PingPong(1,
    // 0.5)`, which is 0.
    const auto fromJoint = [](float x) { return PingPong(x * kSlabsAcross, 0.5f); };
    return Ramp(0, 0.04f, Min(fromJoint(uv.x), fromJoint(uv.y)) + 0.05f * (Noise(uv, 16, 2) - 0.6f));
}

ColorRGBA PaintPaving(Vector2f uv)
{
    // `Dice` takes whole numbers, so both products lose their fractions and a whole slab gets one
    // colour: 0.3 * 4 = 1.2 counts as column 1.
    const ColorRGBA stone = Lerp(Rgb(0x8c8a90), Rgb(0xc8b49c), Dice(uv.x * kSlabsAcross, uv.y * kSlabsAcross));
    return Lerp(Rgb(0x3c4428, 0), stone * (0.65f + 0.6f * Noise(uv, 8, 6)), GetSlab(uv));
}

float GetPavingHeight(Vector2f uv)
{
    return 0.005f * GetSlab(uv) + 0.012f * Noise(uv, 12, 5);
}

Shape ShapePlaza()
{
    Shape shape;
    const auto addRing = [&](int32_t ring, Vector2f outside, Vector2f inside) {
        // Rounded to whole slabs, so that the circle closes on a joint: the innermost ring has 8.8
        // / 1.82 = 4.8, which becomes 5.
        const float slabs = Roundf(kTwoPi * outside.x / (1.3f * kRingWidth));
        shape.AddSmooth(96, 1, Lathe({outside, inside}), [&](Vector2f place) {
            return Vector2f(place.x * slabs + ring * 3, place.y + ring) / kSlabsAcross;
        });
    };
    for (int32_t ring = 0; ring < kPlazaRings; ++ring)
        addRing(ring, {(ring + 1) * kRingWidth, 0}, {ring * kRingWidth, 0});
    // The rim: it drops from the paving's edge to 1 below, leaning out by 0.1, and hides the gap
    // to the lower ground.
    addRing(kPlazaRings, {kPlazaRings * kRingWidth + 0.1f, -1}, {kPlazaRings * kRingWidth, 0});
    return shape;
}

// What stands on them.

Shape ShapeColumn()
{
    constexpr int32_t kFlutes = 14;
    const auto shaft = [](Vector2f place) {
        // The square keeps most of the narrowing for the upper half: the radius is 0.46 at the
        // foot, 0.4375 halfway and 0.37 at the top. The cosine adds the flutes.
        const float radius = Lerp(0.46f, 0.37f, Square(place.y)) + 0.022f * std::cos(place.x * kFlutes * kTwoPi);
        return Around(place.x) * radius + Vector3f::kYAxis * (place.y * kColumnHeight);
    };
    return Shape()
        .AddSmooth(kFlutes * 4, 4, shaft, [](Vector2f place) { return Vector2f(place.x, 2 * place.y); })
        .AddSmooth(24, 8, Ellipsoid({0, 0.4f, 0}, {0.6f, 0.18f, 0.6f}))
        .AddSmooth(24, 8, Ellipsoid({0, kColumnHeight - 0.05f, 0}, {0.56f, 0.24f, 0.56f}));
}

Shape ShapePine()
{
    Shape shape;
    for (int32_t tier = 0; tier < 5; ++tier) {
        // From the first tier to the last the radius shrinks from 1.5 to 0.46. Tiers are 1.6 high
        // but only 0.75 apart, so they overlap; the top one ends at 5.5.
        const float radius = 1.5f - 0.26f * tier, foot = 0.9f + 0.75f * tier;
        const Surface cone = Lathe({{0, foot + 0.2f}, {radius, foot}, {0, foot + 1.6f}});
        // Each tier is turned by about half a side, a side being 1/7 of a circle, so that the
        // edges of neighbours do not line up.
        shape.AddFaceted(7, 2, [&](Vector2f place) { return cone({place.x + 0.07f * tier, place.y}); });
    }
    return shape;
}

Shape ShapeRock()
{
    return Shape().AddFaceted(9, 6, [ball = Ellipsoid({}, Vector3f::kOne)](Vector2f place) {
        const Vector3f point = ball(place);
        // The noise is looked up by position, not by place on the surface. At the seam and the
        // poles several places share a point, and so they get the same radius and the rock stays
        // closed.
        return point * (0.3f + 1.4f * Noise(Vector2f(point.x + point.y / 2, point.z) / 4, 6, 2));
    });
}

Shape ShapeRing()
{
    return Shape().AddSmooth(48, 8, [](Vector2f place) {
        const Vector3f section = Around(place.y) * 0.045f;
        return Around(place.x) * (1 + section.z) - Vector3f::kYAxis * section.x;
    });
}

StoredObject& Place(const StoredGameObject& parent, std::string_view name, const auto& model,
                    const Placement& placement)
{
    return Show(parent.AddChild(name, placement), model.mesh, model.material);
}

/// The same, and what walks or falls stops on its triangles.
StoredObject& PlaceSolid(const StoredGameObject& parent, std::string_view name, const auto& model,
                         const Placement& placement)
{
    const StoredGameObject placed = parent.AddChild(name, placement);
    placed.AddComponent(ClassID::MeshCollider).Set("m_Mesh", model.mesh);
    return Show(placed, model.mesh, model.material);
}

/// Asks the loader to cook the mesh's triangles for its colliders.
constexpr int32_t kCookTriangles = 4;

} // namespace

Island::Island(DataFile& assets, const GameScripts& scripts) : m_Scripts(scripts)
{
    const StoredReference pits = AddBumpMap(assets, 256, [](Vector2f uv) { return 0.035f * Noise(uv, 8, 5); });
    const auto paintMarble = [](Vector2f uv) {
        return Lerp(Rgb(0xc4b4a4), Rgb(0xece2d4), Ramp(0, 0.12f, Abs(Noise(uv, 4, 6) - 0.5f)));
    };
    const StoredReference marble = StoredMaterial(assets, "Normal-BumpSpec")
                                       .Set("_MainTex", AddTexture(assets, 256, paintMarble))
                                       .Set("_BumpMap", pits)
                                       .Set("_SpecColor", Rgb(0x505050));
    const auto matt = [&](uint32_t color) {
        return StoredMaterial(assets, "Normal-Bumped").Set("_Color", Rgb(color)).Set("_BumpMap", pits, 2);
    };

    m_Meadow = StoreMeadow(assets);
    m_Plaza = {ShapePlaza().Store(assets), StoredMaterial(assets, "Normal-BumpSpec")
                                               .Set("_MainTex", AddTexture(assets, 512, PaintPaving))
                                               .Set("_BumpMap", AddBumpMap(assets, 512, GetPavingHeight))
                                               .Set("_SpecColor", Rgb(0x606060))
                                               .Set("_Shininess", 0.4f)};
    // The column is the one mesh made here that gets a `MeshCollider`, and so the one that needs
    // the flag; plinths, capitals and lintels are built-in cubes.
    m_Column = {ShapeColumn().Store(assets).Set("m_MeshUsageFlags", kCookTriangles), marble};
    m_Block = {BuiltinReference(ClassID::Mesh, "Cube.fbx"), marble};
    m_Crate = {BuiltinReference(ClassID::Mesh, "Cube.fbx"), matt(0x9c6c3c)};
    m_Rock = {ShapeRock().Store(assets), matt(0x847c80)};
    m_Ring = ShapeRing().Store(assets);
    m_Ripples = AddBumpMap(assets, 256, [](Vector2f uv) { return 0.025f * Noise({uv.x, 2 * uv.y}, 5); });
}

void Island::AddTo(DataFile& level, const StoredReference& sky, const Vector3f& toSun, uint32_t seed) const
{
    const StoredGameObject island = level.AddGameObject("Island");
    AddGround(island);
    Place(island, "Plaza", m_Plaza, {}).Set("m_CastShadows", false);
    // What the crates stand on: the plaza's top, a slab of its width.
    const float plazaWidth = 2 * kPlazaRings * kRingWidth;
    // Centred half a unit down, so that its top is at 0. It is a square 25.2 wide, so its corners
    // reach past the round paving.
    island.AddChild("Plaza floor", {.position = {0, -0.5f, 0}})
        .AddComponent(ClassID::BoxCollider)
        .Set("m_Size", Vector3f(plazaWidth, 1, plazaWidth));
    AddTemple(island, seed);
    AddCrates(island);
    AddBridge(island);
    AddWilderness(island, seed);
    AddSeaStack(island, toSun);
    AddSea(island, sky);
    AddOrrery(island, sky);
    AddSign(island);
}

/// The meadow, lit by the sun, with the base map beyond the plaza; the pines across it turn to billboards.
void Island::AddGround(const StoredGameObject& island) const
{
    // The terrain starts at its object's position, so this is the low corner of the square. It
    // undoes the shift and the floor that `StoreMeadow` took out of the heights.
    const StoredGameObject ground =
        island.AddChild("Ground", {.position = {-kIslandRadius, kGroundFloor, -kIslandRadius}});
    m_Scripts.AddBehaviour(ground, "Terrain")
        .fields.AddField(Field::Reference("m_TerrainData", "TerrainData", m_Meadow))
        .AddField({"m_BasemapDistance", 40.0f})
        .AddField({"m_Lighting", 2})
        .AddField({"m_DetailObjectDistance", 40.0f})
        .AddField({"m_TreeBillboardDistance", 20.0f})
        .AddField({"m_TreeCrossFadeLength", 6.0f});
    ground.AddComponent(ClassID::TerrainCollider).Set("m_TerrainData", m_Meadow);
}

/// Words in the air above the plaza's far side, in the default font, which is drawn over everything.
void Island::AddSign(const StoredGameObject& island)
{
    constexpr std::string_view kFont = "Arial Rounded Bold.ttf";
    const StoredGameObject sign = island.AddChild("Sign", {.position = {0, 7, 8}});
    sign.AddComponent(ClassID::TextMesh)
        .Set("m_Text", std::string("Gather every crystal"))
        .Set("m_CharacterSize", 0.9f)
        .Set("m_Anchor", int16_t(4))
        .Set("m_Alignment", int16_t(1))
        .Set("m_Font", BuiltinReference(ClassID::Font, kFont));
    sign.AddComponent(ClassID::MeshRenderer)["m_Materials"].Append(BuiltinReference(ClassID::Material, kFont));
}

/// The southern columns are gone, and so never hide the wizard from the camera.
void Island::AddTemple(const StoredGameObject& island, uint32_t seed) const
{
    constexpr int32_t kColumns = 18;
    constexpr float kStep = 1.0f / kColumns;
    // Goes from -9 to 8, half a step off the middle: the turns run from about -0.47 to 0.47, and 0
    // falls between two columns.
    for (int32_t i = -kColumns / 2; i < kColumns / 2; ++i) {
        const float turns = (i + 0.5f) * kStep;
        const auto at = [](float angle, float height) {
            return Around(angle) * kColonnadeRadius + Vector3f::kYAxis * height;
        };
        PlaceSolid(island, "Plinth", m_Block, {at(turns, 0.15f), Yaw(turns), {1.3f, 0.3f, 1.3f}});
        // Ten of the 18 plinths carry a column, those up to a quarter turn either way. The limit
        // lies between 0.25 and the next place at 0.306, clear of rounding.
        if (Abs(turns) > 0.27f)
            continue;
        PlaceSolid(island, "Column", m_Column, {at(turns, 0)});
        PlaceSolid(island, "Capital", m_Block, {at(turns, kColumnHeight + 0.1f), Yaw(turns), {1.25f, 0.25f, 1.25f}});
        // A lintel needs a column at both ends, which the limit of 0.25 grants for nine gaps. One
        // in three stays open: with seed 0, those at i = -3, 0 and 3. Adding `kColumns` keeps the
        // sum with `i` above zero before it meets the unsigned seed.
        if (const float gap = turns + kStep / 2; gap < 0.25f && (i + kColumns + seed) % 3 != 0)
            PlaceSolid(island, "Lintel", m_Block,
                       {at(gap, kColumnHeight + 0.55f) * 0.99f, Yaw(gap), {4.2f, 0.7f, 0.95f}});
    }
}

/// A few crates on the plaza, which tumble when the wizard walks into them.
void Island::AddCrates(const StoredGameObject& island) const
{
    constexpr float kSize = 0.8f;
    constexpr Vector3f kPlaces[] = {{3.5f, 0, -2}, {-4, 0, 1.5f}, {-4, kSize, 1.5f}, {1.5f, 0, 5}, {-1, 0, -4.5f}};
    // The list gives the crates' undersides, and half the size is added to find their centres: the
    // stacked one sits at 1.2, on one at 0.4.
    for (float turn = 0.1f; const Vector3f& place : kPlaces) {
        const StoredGameObject crate =
            island.AddChild("Crate", {place + Vector3f(0, kSize / 2, 0), Yaw(turn), Vector3f::kOne * kSize});
        Show(crate, m_Crate.mesh, m_Crate.material);
        crate.AddComponent(ClassID::BoxCollider);
        crate.AddComponent(ClassID::Rigidbody).Set("m_Mass", 0.5f);
        turn += 0.13f;
    }
}

/// A bridge of planks on hinges, sagging between two posts on the plaza's north-west, high enough that the wizard
/// walks under it to every crystal.
void Island::AddBridge(const StoredGameObject& island) const
{
    constexpr int32_t kPlanks = 9;
    constexpr float kSpan = 5, kSag = 0.6f, kPostHeight = 3.4f;
    const Vector3f left{-8.5f, kPostHeight, 7.5f};
    const Vector3f right = left + Vector3f(kSpan, 0, 0);
    for (const Vector3f& top : {left, right})
        Place(island, "Post", m_Crate, {top - Vector3f(0, kPostHeight / 2, 0), {}, {0.3f, kPostHeight, 0.3f}});
    // The planks' ends lie on a parabola, so that the bridge hangs as laid out.
    const auto end = [&](int32_t i) {
        // End 4 of 9 hangs 0.6 * (1 - 1/81) = 0.593 below the tops of the posts, while ends 0 and
        // 9 do not sag at all.
        const float t = static_cast<float>(i) / kPlanks;
        return Lerp(left, right, t) - Vector3f(0, kSag * (1 - (2 * t - 1) * (2 * t - 1)), 0);
    };
    // Empty for the first plank, whose hinge then names no body, like the right hinge of the last
    // one: the posts have no Rigidbody to name.
    StoredReference previous;
    for (int32_t i = 0; i < kPlanks; ++i) {
        const Vector3f from = end(i), to = end(i + 1);
        const Vector3f along = to - from;
        const Quaternionf tilt = AxisAngleToQuaternion(Vector3f::kZAxis, std::atan2(along.y, along.x));
        const StoredGameObject plank =
            island.AddChild("Plank", {(from + to) * 0.5f, tilt, {Magnitude(along) * 0.96f, 0.08f, 1.1f}});
        Show(plank, m_Crate.mesh, m_Crate.material);
        plank.AddComponent(ClassID::BoxCollider);
        const StoredObject& body = plank.AddComponent(ClassID::Rigidbody).Set("m_Mass", 0.4f);
        const auto hinge = [&](float side, const StoredReference& to) {
            // The anchor counts in the plank's own scaled units, and the plank is only 0.96 of its
            // span long. Dividing by that puts the hinge on the end shared with the neighbour, in
            // the middle of the gap: 0.5 / 0.96 of the plank is half of the span.
            plank.AddComponent(ClassID::HingeJoint)
                .Set("m_Anchor", Vector3f(side / 0.96f, 0, 0))
                .Set("m_Axis", Vector3f::kZAxis)
                .Set("m_ConnectedBody", to);
        };
        // The first plank hangs from the left post, each next one from the one before, the last also from the right.
        hinge(-0.5f, previous);
        if (i == kPlanks - 1)
            hinge(0.5f, StoredReference());
        previous = body;
    }
}

void Island::AddWilderness(const StoredGameObject& island, uint32_t seed) const
{
    RandomState random{seed};
    const auto scatter = [&](float nearest, float farthest, float smallest, float largest) {
        // Drawn in a statement of its own, and the rest inside braces, which are evaluated from
        // left to right. This fixes the order of the draws, so a seed gives the same layout
        // whatever the compiler.
        const Vector3f direction = Around(Random01(random));
        return Placement{OnGround(direction * RangedRandom(random, nearest, farthest)), Yaw(Random01(random)),
                         Vector3f::kOne * RangedRandom(random, smallest, largest)};
    };
    for (int32_t i = 0; i < 40; ++i)
        AddRock(island, "Rock", scatter(14, 24, 0.3f, 1.2f));
    for (int32_t i = 0; i < 30; ++i) {
        Placement peak = scatter(95, 150, 6, 18);
        peak.scale.y *= RangedRandom(random, 0.4f, 1.1f);
        AddRock(island, "Far island", peak).Set("m_CastShadows", false);
    }
}

/// Solid, roughly, so that the sun's flare fades behind it.
StoredObject& Island::AddRock(const StoredGameObject& island, std::string_view name, const Placement& placement) const
{
    const StoredGameObject rock = island.AddChild(name, placement);
    // In the rock's own units, where its radius is about 1 on average: a box of half-width 0.7
    // lies roughly inside.
    rock.AddComponent(ClassID::BoxCollider).Set("m_Size", Vector3f::kOne * 1.4f);
    return Show(rock, m_Rock.mesh, m_Rock.material);
}

/// A tall rock off the shore below the sun, behind which it sets as the camera comes nearer.
void Island::AddSeaStack(const StoredGameObject& island, const Vector3f& toSun) const
{
    // Only the sun's direction over the ground counts, so it must not stand straight overhead,
    // where nothing is left to normalize.
    const Vector3f across = Normalize(Vector3f(toSun.x, 0, toSun.z));
    AddRock(island, "Sea stack", {across * 42 + Vector3f(0, kSeaLevel + 7, 0), Yaw(0.3f), {4, 11, 4}});
}

void Island::AddSea(const StoredGameObject& island, const StoredReference& sky) const
{
    const StoredGameObject sea = island.AddChild("Sea", {.position = {0, kSeaLevel, 0}, .scale = Vector3f::kOne * 70});
    // Made in the level's file, not in the shared assets, since it reflects that level's sky.
    const StoredReference water = StoredMaterial(island.file, "Reflect-BumpNolight")
                                      .Set("_Color", Rgb(0x041824))
                                      .Set("_ReflectColor", Rgb(0xa8b8c0))
                                      .Set("_Cube", sky)
                                      .Set("_BumpMap", m_Ripples, 35);
    Show(sea, BuiltinReference(ClassID::Mesh, "New-Plane.fbx"), water).Set("m_CastShadows", false);
    m_Scripts.AddBehaviour(sea, "Waves");
}

/// A mirror ball in tumbling golden rings, which hovers at the far end of the plaza.
void Island::AddOrrery(const StoredGameObject& island, const StoredReference& sky) const
{
    const auto metal = [&](uint32_t color) {
        return StoredMaterial(island.file, "Reflect-Glossy")
            .Set("_Color", Rgb(color) * 0.35f)
            .Set("_ReflectColor", Rgb(color))
            .Set("_SpecColor", Rgb(color))
            .Set("_Cube", sky);
    };
    const StoredGameObject orrery = island.AddChild("Orrery", {{0, 4, 6}});
    Show(orrery.AddChild("Ball", {.scale = Vector3f::kOne * 1.6f}), BuiltinReference(ClassID::Mesh, "New-Sphere.fbx"),
         metal(0xe0e8f0));
    const StoredReference gold = metal(0xffc050);
    for (const float i : {1, 2, 3}) {
        // The radii are 1.13, 1.41 and 1.69 around one centre, and the tubes are thinner than the
        // steps between them, so the rings can turn without touching.
        const StoredGameObject ring = orrery.AddChild(
            "Ring", {{}, EulerToQuaternion({0.4f * i, 2 * i, 0}), Vector3f::kOne * (0.85f + 0.28f * i)});
        Show(ring, m_Ring, gold);
        // Speeds of 42, 14 and -14: the outermost ring turns the other way.
        m_Scripts.AddBehaviour(ring, "Spin").fields.AddField({"degreesPerSecond", Vector3f(0, 70 - 28 * i, 0)});
    }
}

} // namespace Vorna::Sample
