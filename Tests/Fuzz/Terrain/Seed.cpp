#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"
#include "Tools/DataBuilder/GameData.h"
#include "Tools/DataBuilder/Terrain/TerrainWriter.h"

namespace Vorna {
namespace {

namespace fs = std::filesystem;

Texture2D& AddTexture(DataFile& file, const ColorRGBA& color)
{
    Texture2D& texture = *CreateObject<Texture2D>();
    texture.Reset();
    texture.InitTexture(8, 8, TextureFormat::ARGB32, TextureInitFlags::None);
    texture.SetPixels({0, 0, 8, 8}, std::vector<ColorRGBA>(64, color));
    file.Add(texture);
    return texture;
}

/// A terrain with every part filled: hills, five splats over two alphamaps, a detail layer of a textured prototype and
/// trees. A new terrain is flat and empty, and would lead the fuzzer into none of the loops.
void AddTerrain(DataFile& file, int32_t resolution, const Vector3f& size = {40, 12, 40})
{
    std::vector<Texture2D*> textures;
    for (int32_t i = 0; i < 5; ++i)
        textures.push_back(&AddTexture(file, ColorRGBA(0.2f * i, 1 - 0.2f * i, 0.5f, 1)));
    TerrainDescription terrain{
        .heightmapResolution = resolution,
        .size = size,
        .height = [](float u, float v) { return 0.5f + 0.4f * std::sin(7 * u) * std::cos(5 * v); },
        .alphamapResolution = 16,
        .baseMapResolution = 16,
        .splatWeights =
            [](float u, float v, std::span<float> weights) {
                std::ranges::fill(weights, 0.0f);
                weights[static_cast<size_t>((u + v) * 2) % weights.size()] = 1;
            },
        .detailResolution = 32,
        .detailCount = [](int32_t, float u, float v) { return static_cast<int32_t>(10 * u * v); },
    };
    for (Texture2D* texture : textures)
        terrain.splats.push_back({.texture = texture, .tileSize = {4, 4}});
    DetailPrototype grass;
    grass.prototypeTexture = textures[0];
    terrain.detailPrototypes = {grass};
    terrain.treePrototypes = {TreePrototype{}};
    terrain.trees = {TreeInstance{.position = {0.3f, 0, 0.6f}}, TreeInstance{.position = {0.7f, 0, 0.2f}, .index = 3}};
    const StoredReference data = AddTerrainData(file, terrain);
    for (Texture2D* texture : textures)
        DestroyObject(texture);

    const StoredGameObject ground = file.AddGameObject("Ground");
    ground.object.Set("m_IsActive", true);
    ground.AddComponent(ClassID::TerrainCollider).Set("m_TerrainData", data);
}

bool WriteTerrains(const fs::path& corpus)
{
    const HeadlessEngine engine;
    int formNumber = 0;
    for (const int32_t resolution : {33, 65})
        for (const bool hasTypeTrees : {true, false}) {
            GameData game;
            AddTerrain(game.AddFile("Terrain-" + std::to_string(formNumber++)), resolution);
            if (!game.Write(corpus.string(), {.hasTypeTrees = hasTypeTrees}))
                return false;
        }
    // One without width or depth, which puts every point at the same patch and the camera infinitely far from it.
    GameData flat;
    AddTerrain(flat.AddFile("Terrain-" + std::to_string(formNumber)), 33, {0, 12, 0});
    return flat.Write(corpus.string(), {.hasTypeTrees = true});
}

/// The sample's files whole, whose meadow is a terrain.
bool WriteSample(const fs::path& corpus)
{
    const BuiltSample sample;
    return sample.IsBuilt() && sample.CopySerializedFiles(corpus);
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    return RunSeedProgram(argumentCount, arguments,
                          [](const fs::path& corpus) { return WriteTerrains(corpus) && WriteSample(corpus); });
}
