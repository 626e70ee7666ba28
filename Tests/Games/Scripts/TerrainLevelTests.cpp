#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Games/Runner/ScriptGame.h"
#include "Tools/DataBuilder/Terrain/TerrainWriter.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

/// A plain texture in memory that a file of the game also holds.
Texture2D& AddPlainTexture(DataFile& file, std::string_view name, const ColorRGBA& color)
{
    Texture2D& texture = *CreateObject<Texture2D>();
    texture.Reset();
    texture.SetName(name);
    texture.InitTexture(8, 8, TextureFormat::ARGB32, TextureInitFlags::None);
    texture.SetPixels({0, 0, 8, 8}, std::vector<ColorRGBA>(64, color));
    file.Add(texture);
    return texture;
}

/// The level "Meadow": a terrain of 64 x 20 x 64 that rises along x to half its height, grass giving way to rock along
/// x, three grass objects in every cell of its western half and one tree, with a collider and a listener.
void AddMeadow(ScriptGame& game)
{
    DataFile& level = game.data.AddLevel("Meadow");
    Texture2D& grass = AddPlainTexture(level, "Grass", {0, 1, 0, 1});
    Texture2D& rock = AddPlainTexture(level, "Rock", {0.5f, 0.5f, 0.5f, 1});

    TerrainDescription meadow{
        .name = "Meadow",
        .heightmapResolution = 65,
        .size = {64, 20, 64},
        .height = [](float u, float) { return u / 2; },
        .alphamapResolution = 32,
        .baseMapResolution = 32,
        .splats = {{.texture = &grass, .tileSize = {8, 8}}, {.texture = &rock, .tileSize = {8, 8}}},
        .splatWeights =
            [](float u, float, std::span<float> weights) {
                weights[0] = 1 - u;
                weights[1] = u;
            },
        .detailResolution = 64,
        .detailCount = [](int32_t, float u, float) { return u < 0.5f ? 3 : 0; }};
    DetailPrototype tuft;
    tuft.prototypeTexture = &grass;
    meadow.detailPrototypes = {tuft};
    meadow.treePrototypes = {TreePrototype{}};
    meadow.trees = {TreeInstance{.position = {0.25f, 0, 0.75f}}};
    StoredObject& data = AddTerrainData(level, meadow);
    DestroyObject(&grass);
    DestroyObject(&rock);

    const StoredGameObject ground = level.AddGameObject("Ground");
    game.scripts.AddBehaviour(ground, "Terrain")
        .fields.AddField(Field::Reference("m_TerrainData", "TerrainData", data));
    ground.AddComponent(ClassID::TerrainCollider).Set("m_TerrainData", data);
    game.scripts.AddBehaviour(ground, "HearsTerrain");
}

TEST(TerrainLevels, LoadTheSameTerrainInTheForegroundAndInTheBackground)
{
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/LoadsTerrains.cs");
    AddMeadow(game);
    game.Play({"-batchmode"});
}

} // namespace
} // namespace Vorna
