#pragma once

#include <optional>
#include <string>

namespace Vorna {

/// Writes the sound library's configuration into a config folder, so that no test plays aloud: with a file, players
/// write their mix into it as 32-bit float stereo WAV; without, they find no device and mix in silence.
void WriteSoundConfig(const std::string& configFolder, const std::optional<std::string>& waveFile = std::nullopt);

} // namespace Vorna
