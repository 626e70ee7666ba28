#pragma once

#include "Tools/Packer/GameScripts.h"

// Crystal Isles, the sample game. Samples/Scripts plays it; this folder builds what it is played with.

namespace Vorna::Sample {

inline constexpr const char* kTitle = "Crystal Isles";

std::vector<std::filesystem::path> ListScripts();

/// Adds the settings, the assets and the levels, and gives the first level.
DataFile& AddGame(GameData& game, const GameScripts& scripts);
/// Writes the game into its data folder, but for the islands after the first, each of which becomes a web data
/// archive beside the game, named after its level with ".vorna3d".
bool WriteGame(const GameData& game, const std::filesystem::path& dataFolder);

} // namespace Vorna::Sample
