#pragma once

namespace Vorna {

class DataFile;

/// The GUI's built-in skin: the script asset that stands for the game skin, and the nine-slice images of its controls.
void StoreGameSkin(DataFile& file);

} // namespace Vorna
