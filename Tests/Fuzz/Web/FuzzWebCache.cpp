// Takes the input as the layout of a content cache, lays it out in a cache root of its own, and then lists the caches,
// cleans the temporary folders, loads the entry of one URL and deletes it. Records follow each other: a kind byte, a
// name (a length byte and its bytes) and contents (a big-endian 16-bit length and its bytes). Kinds: 0 a cache
// folder with that "__info", 1 the "__info" of the URL's entry, 2 a file of that entry, 3 a temporary folder with a
// "__lock", 4 one without, 5 the version to load and the space limit (from the name's first two bytes). Whatever the
// bytes, nothing outside the cache root changes, no listed cache is the temporary folder, cleaning leaves no
// temporary folder that nobody writes, and a failed load says why.

#include "Platform/System/File.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"
#include "Runtime/Web/AsyncCachedVornaWebStream.h"
#include "Runtime/Web/CachingManager.h"
#include "Runtime/Web/WebStreamConsumer.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace Vorna {
namespace {

constexpr const char* kUrl = "http://127.0.0.1/dir/Entry.vorna3d";
constexpr const char* kCache = "fuzz";

void Check(bool condition, const char* problem)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
}

struct Setting {
    std::string userCache;
    std::string outside;
    CachingManager* cache = nullptr;
};

const Setting& GetSetting()
{
    static const Setting setting = [] {
        static PlayerPersistentManager files;
        static std::string folder = "/tmp/web-cache-fuzz-XXXXXX";
        Check(mkdtemp(folder.data()) != nullptr, "No folder for the cache");
        std::atexit([] { DeleteDirectoryRecursive(folder); });
        Setting made{.userCache = JoinPath(folder, "cache"), .outside = JoinPath(folder, "outside")};
        Check(WriteStringToFile("keep", made.outside), "No file outside the cache");
        setenv("XDG_CACHE_HOME", made.userCache.c_str(), 1);
        made.cache = &GetCachingManager();
        return made;
    }();
    return setting;
}

/// Reads the next record; false at the end.
bool ReadRecord(std::span<const uint8_t>& input, uint8_t& kind, std::string& name, std::string& contents)
{
    if (input.size() < 2 || input.size() < size_t{2} + input[1])
        return false;
    kind = input[0];
    name.assign(reinterpret_cast<const char*>(input.data() + 2), input[1]);
    input = input.subspan(2 + size_t{input[1]});
    if (input.size() < 2)
        return false;
    const size_t length = std::min<size_t>(size_t{input[0]} << 8 | input[1], input.size() - 2);
    contents.assign(reinterpret_cast<const char*>(input.data() + 2), length);
    input = input.subspan(2 + length);
    return true;
}

} // namespace
} // namespace Vorna

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    const Setting& setting = GetSetting();
    CachingManager& cache = *setting.cache;
    const std::string root = cache.GetCacheRootPath(std::nullopt, std::nullopt, false);
    DeleteDirectoryRecursive(root);
    Check(CreateDirectoryRecursive(root), "No cache root");

    std::span<const uint8_t> input(data, size);
    uint8_t kind = 0;
    std::string name;
    std::string contents;
    int32_t version = 1;
    int32_t spaceLimit = 1 << 20;
    const std::string entry = JoinPath(JoinPath(root, kCache), *GetCacheEntryName(kUrl));
    while (ReadRecord(input, kind, name, contents)) {
        // The layout is the fuzzer's own doing, and stays inside the root.
        const bool isFolderName = IsSafeEntryName(name);
        switch (kind % 6) {
        case 0:
            // The temporary folder is no cache: kinds 3 and 4 lay it out.
            if (isFolderName && name != "Temp" && CreateDirectoryRecursive(JoinPath(root, name)))
                WriteStringToFile(contents, JoinPath(JoinPath(root, name), "__info"));
            break;
        case 1:
            if (CreateDirectoryRecursive(entry))
                WriteStringToFile(contents, JoinPath(entry, "__info"));
            break;
        case 2:
            if (isFolderName && CreateDirectoryRecursive(entry))
                WriteStringToFile(contents, JoinPath(entry, name));
            break;
        case 3:
        case 4:
            if (isFolderName && CreateDirectoryRecursive(JoinPath(JoinPath(root, "Temp"), name)) && kind % 6 == 3)
                WriteStringToFile(contents, JoinPath(JoinPath(JoinPath(root, "Temp"), name), "__lock"));
            break;
        default:
            version = name.empty() ? 0 : static_cast<int8_t>(name[0]);
            spaceLimit = name.size() < 2 ? 0 : static_cast<uint8_t>(name[1]) << 12;
        }
    }
    cache.SelectCache(kCache, spaceLimit);

    std::vector<CacheIndexRecord> records;
    cache.GetCacheIndex(records, true);
    for (const CacheIndexRecord& record : records) {
        Check(record.name != "Temp" && IsSafeEntryName(record.name), "A listed cache that is none");
        Check(IsDirectoryCreated(JoinPath(root, record.name)), "A listed cache that is not there");
        Check(record.bytesUsed >= 0, "A cache of negative size");
    }
    cache.CleanTemporaryFolders();
    std::set<std::string> temporary;
    GetFolderContentsAtPath(JoinPath(root, "Temp"), temporary);
    Check(temporary.empty(), "A temporary folder that nobody writes survived");

    AsyncCachedVornaWebStream load(kUrl, version);
    load.Run();
    const std::string& error = load.GetError();
    if (!error.empty()) {
        static const std::set<std::string> kErrors = {
            "Cannot read __info file.",
            "__info format wrong.",
            "Cached version outdated.",
            "Cannot load cached AssetBundle.",
            "Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.",
        };
        Check(kErrors.contains(error), "A failed load without its reason");
    } else {
        // What it opened stays open until a bundle takes it; here nothing does.
        std::string info;
        ReadStringFromFile(info, JoinPath(entry, "__info"));
        for (const std::string& file : SplitString(info, '\n')) {
            if (IsSafeEntryName(file))
                GetPersistentManager().UnloadStream(file);
        }
    }
    const bool existed = IsDirectoryCreated(entry);
    Check(cache.DeleteFromCache(kUrl) == existed, "An entry that nobody uses was kept, or a missing one deleted");
    Check(!IsDirectoryCreated(entry), "An entry survived its deletion");
    std::string kept;
    Check(ReadStringFromFile(kept, setting.outside) && kept == "keep", "Something outside the cache changed");
    return 0;
}
