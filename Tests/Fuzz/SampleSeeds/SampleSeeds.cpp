/*
 * Holds what the seed programs share: building the sample game, picking out its serialized files,
 * and writing seeds into a corpus folder. BuiltSample does the build and the filtering once, in
 * its constructor; its other methods work from the resulting list of paths relative to the data
 * folder. RunSeedProgram checks the command line, hands the corpus path to a callback and maps its
 * result to an exit code.
 */
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"

#include "Platform/System/File.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Serialize/BlockCacheWriter.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/TypeTreeFile.h"
#include "Tests/Fuzz/DamagedData/DamagedGame.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"
#include "Tools/Packer/GameFolder.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

namespace Vorna {
namespace {

namespace fs = std::filesystem;

// Decides by content, not by name: the file counts when its metadata can be read from offset 0. A
// file that cannot be read is treated as not serialized. The cacher is given a view of `bytes`,
// which therefore has to outlive it.
bool IsSerializedFile(const fs::path& path)
{
    std::string bytes;
    if (!ReadStringFromFile(bytes, path.string()))
        return false;
    SpanCacher cacher({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    return ReadFileMetadata(cacher, 0).has_value();
}

/// The built-in resources are known by another name than their place in the data folder.
std::string GetStreamName(const fs::path& file)
{
    return file == kBuiltinResourcesPath ? std::string(kBuiltinResourcesName) : file.string();
}

} // namespace

std::string SampleObject::GetSeedName() const
{
    // The qualifier is needed because this member hides the free function of the same name. Path
    // id 5 of class Camera in "level0" gives "sample-level0-5-Camera".
    return Vorna::GetSeedName(file) + "-" + std::to_string(pathID) + "-" + object.GetClassName();
}

BuiltSample::BuiltSample()
{
    const GameFolder game{m_Folder.GetPath()};
    BuildSampleGame(game.root);
    // The build reports its problems as test failures, not as a return value. Leaving here keeps
    // the list empty, which is what IsBuilt looks at.
    if (testing::Test::HasFailure())
        return;
    for (fs::path& file : ListDataFiles(game.GetData())) {
        if (!IsTrustedCode(file) && IsSerializedFile(game.GetData() / file))
            m_SerializedFiles.push_back(std::move(file));
    }
}

fs::path BuiltSample::GetDataFolder() const
{
    return GameFolder{m_Folder.GetPath()}.GetData();
}

void BuiltSample::VisitObjects(const std::function<void(const SampleObject&)>& visit) const
{
    const HeadlessEngine engine(GetDataFolder().string());
    PersistentManager& manager = GetPersistentManager();
    for (const fs::path& file : m_SerializedFiles) {
        const std::string stream = GetStreamName(file);
        manager.LoadFileCompletely(stream);
        for (const int32_t pathID : manager.GetAllFileIDs(stream)) {
            // Ids for which no object is found are skipped. The visitor gets references, and the
            // object's holds only while the engine of this call lives.
            if (Object* object = FindObject(manager.GetInstanceIDForPathID(stream, pathID)))
                visit({file, pathID, *object});
        }
    }
}

bool BuiltSample::CopySerializedFiles(const fs::path& corpus) const
{
    std::error_code error;
    for (const fs::path& file : m_SerializedFiles) {
        // Overwriting lets a program run again on the same corpus. With the error code a failed
        // copy returns false instead of throwing; copies made before it stay.
        if (!fs::copy_file(GetDataFolder() / file, corpus / GetSeedName(file), fs::copy_options::overwrite_existing,
                           error))
            return false;
    }
    return true;
}

std::string GetSeedName(const fs::path& file)
{
    std::string name = "sample-" + file.string();
    // For example, "a/b c" becomes "sample-a-b-c".
    std::ranges::replace_if(name, [](char c) { return c == '/' || c == ' '; }, '-');
    return name;
}

std::vector<uint8_t> JoinTreeAndObject(const TypeTree& tree, std::span<const uint8_t> object)
{
    std::vector<uint8_t> bytes;
    VectorCacher cacher(bytes);
    BlockCacheWriter writer(cacher);
    WriteTypeTreeToFile(writer, tree);
    writer.Write(object.data(), object.size());
    // Ends the writing before `bytes` is returned. No length stands between tree and object, so a
    // reader finds the object by reading the tree to its end.
    writer.End();
    return bytes;
}

bool WriteSeed(const fs::path& corpus, std::string_view name, std::span<const uint8_t> bytes)
{
    // The length is passed along, so zero bytes within a seed do not cut it short.
    return WriteStringToFile({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, (corpus / name).string());
}

int RunSeedProgram(int argumentCount, char** arguments, const std::function<bool(const fs::path& corpus)>& writeSeeds)
{
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", arguments[0]);
        return 2;
    }
    // Taken from the working folder now: an engine that a seed program starts reads relative paths from its data
    // folder, where the seeds would go astray.
    std::error_code error;
    const fs::path corpus = fs::absolute(arguments[1], error);
    if (error) {
        std::fprintf(stderr, "%s: cannot tell where %s is: %s\n", arguments[0], arguments[1], error.message().c_str());
        return 1;
    }
    if (!writeSeeds(corpus)) {
        std::fprintf(stderr, "%s: could not write every seed into %s\n", arguments[0], corpus.c_str());
        return 1;
    }
    return 0;
}

int RunSeedProgram(int argumentCount, char** arguments, const std::function<std::vector<NamedSeed>()>& makeSeeds)
{
    // This lambda takes a path, which selects the other overload, so the call does not recurse.
    // The seeds are made only once the command line is accepted; writing stops at the first
    // failure, and an empty list counts as success.
    return RunSeedProgram(argumentCount, arguments, [&](const fs::path& corpus) {
        return std::ranges::all_of(makeSeeds(),
                                   [&](const NamedSeed& seed) { return WriteSeed(corpus, seed.first, seed.second); });
    });
}

} // namespace Vorna
