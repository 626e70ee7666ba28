#pragma once

#include "Tools/DataBuilder/GameData.h"

namespace Vorna::Sample {

/// The notes of the fanfare, rising: a major triad and its octave.
inline constexpr float kFanfareNotes[] = {523.25f, 659.25f, 783.99f, 1046.5f};

struct WinMovie {
    StoredReference movie;
    /// The clip of its sound, for a source to play.
    StoredReference sound;
};

/// A few seconds of gold rings that spread from a crystal over a night sea, with a fanfare: the win screen's movie.
WinMovie AddWinMovie(DataFile& file);

} // namespace Vorna::Sample
