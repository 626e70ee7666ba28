/*
 * Writes the starting inputs of the transfer fuzzer, each a type tree followed by the bytes of an
 * object, the layout which that fuzzer takes apart. A filled specimen comes first, then the
 * objects of the sample's files. The first failure ends the run.
 */
#include "Platform/System/File.h"
#include "Runtime/Persistence/FileMetadata.h"
#include "Runtime/Serialize/TypeTreeFile.h"
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"
#include "Tests/Runtime/Serialize/Specimen.h"

namespace Vorna {
namespace {

namespace fs = std::filesystem;

/// Each object of the sample's files with the type tree that the file stores for it.
bool WriteSampleObjects(const fs::path& corpus)
{
    const BuiltSample sample;
    if (!sample.IsBuilt())
        return false;
    for (const fs::path& file : sample.GetSerializedFiles()) {
        std::string contents;
        if (!ReadStringFromFile(contents, (sample.GetDataFolder() / file).string()))
            return false;
        // Only a view: the cacher and every object's bytes below point into contents, which must
        // stay unchanged until the file is done.
        const std::span bytes(reinterpret_cast<const uint8_t*>(contents.data()), contents.size());
        SpanCacher cacher(bytes);
        const std::optional<FileMetadata> metadata = ReadFileMetadata(cacher, 0);
        if (!metadata)
            return false;
        for (const ObjectInfo& info : metadata->objects) {
            // An object whose type has no stored tree is passed over and is not a failure.
            const auto tree = metadata->types.find(info.typeID);
            if (tree != metadata->types.end() &&
                !WriteSeed(corpus, GetSeedName(file) + "-" + std::to_string(info.pathID),
                           JoinTreeAndObject(tree->second, bytes.subspan(info.byteStart, info.byteSize))))
                return false;
        }
    }
    return true;
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    return RunSeedProgram(argumentCount, arguments, [](const fs::path& corpus) {
        // The tree is described from a default specimen, the bytes are written from a filled one.
        const Bytes specimen = JoinTreeAndObject(Describe(Specimen()), Write(MakeSpecimen()));
        return WriteSeed(corpus, "specimen", specimen) && WriteSampleObjects(corpus);
    });
}
