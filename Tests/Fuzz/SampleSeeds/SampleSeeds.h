#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Tests/Support/TemporaryFolder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vorna {

struct TypeTree;

/// An object of the sample's data, as a headless engine loaded it.
struct SampleObject {
    const std::filesystem::path& file; ///< Relative to the data folder.
    int32_t pathID;
    Object& object;

    /// Names the file, the path id and the class, and is the same in every build of the sample.
    std::string GetSeedName() const;
};

/// The sample game, built into a temporary folder that goes with this.
class BuiltSample {
public:
    /// When the sample cannot be built, the reasons are on the standard error and the folder holds no serialized files.
    BuiltSample();

    bool IsBuilt() const { return !m_SerializedFiles.empty(); }
    std::filesystem::path GetDataFolder() const;
    /// The files of the data folder that the player reads as serialized files, relative to it.
    const std::vector<std::filesystem::path>& GetSerializedFiles() const { return m_SerializedFiles; }
    /// Copies the serialized files whole into `corpus` under their seed names; false when one cannot be copied.
    bool CopySerializedFiles(const std::filesystem::path& corpus) const;

    /// Loads the serialized files one after another into a headless engine over the data folder, as the player reads
    /// them, and shows each object that loads. The objects of the files before stay in memory until the end.
    void VisitObjects(const std::function<void(const SampleObject&)>& visit) const;

private:
    TemporaryFolder m_Folder;
    std::vector<std::filesystem::path> m_SerializedFiles;
};

/// A name for the corpus, which is one flat folder: "sample-" and the file's path with dashes for slashes and spaces.
std::string GetSeedName(const std::filesystem::path& file);

/// What the fuzzers of single objects read: the stored type tree, then the object's bytes.
std::vector<uint8_t> JoinTreeAndObject(const TypeTree& tree, std::span<const uint8_t> object);

/// False when the seed cannot be written.
bool WriteSeed(const std::filesystem::path& corpus, std::string_view name, std::span<const uint8_t> bytes);

/// All of a seed program: writes a fuzzer's first inputs into the folder named on the command line. The exit code is 0
/// when every seed is written, 1 when one is not, and 2, with a line of usage, for another command line.
int RunSeedProgram(int argumentCount, char** arguments,
                   const std::function<bool(const std::filesystem::path& corpus)>& writeSeeds);

/// A seed made in memory: its file name in the corpus, and its bytes.
using NamedSeed = std::pair<std::string, std::vector<uint8_t>>;

/// All of a seed program whose seeds are made in memory, with the exit codes above.
int RunSeedProgram(int argumentCount, char** arguments, const std::function<std::vector<NamedSeed>()>& makeSeeds);

} // namespace Vorna
