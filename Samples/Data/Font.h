#pragma once

namespace Vorna {
class GameData;
}

namespace Vorna::Sample {

/// A texture for each capital, digit and a few signs, as the resources "Font/A" and so on. The star is a crystal.
void AddFont(GameData& game);

} // namespace Vorna::Sample
