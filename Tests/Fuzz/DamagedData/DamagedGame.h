#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Vorna {

/// Builds the runnable sample game, "Game" beside "Game_Data", in the folder.
void BuildSampleGame(const std::filesystem::path& folder);

/// The files of a data folder, relative to it and in order, less the log.
std::vector<std::filesystem::path> ListDataFiles(const std::filesystem::path& data);

/// True for the assemblies, the native libraries and the runtime's configuration; the file is relative to the data
/// folder.
bool IsTrustedCode(const std::filesystem::path& file);

/// What a variation did to one file of the data folder.
struct DataDamage {
    enum class Kind { Missing, CutShort, Corrupted };

    std::filesystem::path file; ///< Relative to the data folder.
    Kind kind = Kind::Missing;

    std::string Describe() const;
};

/// The damage of a numbered variation. Assemblies, native libraries and the runtime's configuration are trusted code:
/// the first variations leave out each of them in turn, and those after damage each other file in turn.
DataDamage PlanDamage(const std::filesystem::path& intactGame, uint32_t variation);

/// Copies the intact game into the copy's folder with the damage; where the damage cuts or corrupts, the variation's
/// number chooses where and how.
void CopyDamaged(const std::filesystem::path& intactGame, const std::filesystem::path& copy, const DataDamage& damage,
                 uint32_t variation);

/// Plays a game in batch mode. The test fails unless the game plays its first level and then quits cleanly when it is
/// told to, or stops by itself with a message and exit code 1.
void ExpectPlaysOrStopsClearly(const std::filesystem::path& game, const DataDamage& damage);

} // namespace Vorna
