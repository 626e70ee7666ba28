#pragma once

#include "Tools/DataBuilder/GameData.h"

namespace Vorna::Sample {

/// The frequencies that make the chime: a bell's partials over its fundamental.
inline constexpr float kChimeFundamental = 1320;

/// A bright bell of a second, for each gathered crystal.
StoredReference AddChime(DataFile& file);
/// A short, dull step on stone.
StoredReference AddFootstep(DataFile& file);
/// Surf that swells and ebbs, to loop without a seam.
StoredReference AddSea(DataFile& file);

} // namespace Vorna::Sample
