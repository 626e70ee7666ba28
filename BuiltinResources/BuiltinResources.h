#pragma once

#include "Tools/DataBuilder/GameData.h"

namespace Vorna {

/// Fills the game's built-in resources file. The build does this once, and stages the file for every game to copy.
void AddBuiltinResources(GameData& game);

/// Lets the game's scripts and shaders find each built-in shader by its name.
void NameBuiltinShaders(GameData& game);

/// By the name in the table of built-in resources, such as "Cube.fbx". A wrong name ends the program.
StoredReference BuiltinReference(ClassID classID, std::string_view name);

} // namespace Vorna
