// Takes the input as a web data archive: the header reader reads every prefix of it, and two streams are fed it in the
// pieces that its last two bytes give, publishing their levels between pieces: one into memory, one into a content
// cache of its own. Whatever the bytes, each stream ends with its files, which lie within the data and within the
// cache entry, or with an error text, leaving no temporary folder behind.

#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Web/CachingManager.h"
#include "Runtime/Web/VornaWebStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace Vorna {
namespace {

/// Larger inputs only take longer.
constexpr size_t kMostHeaderPrefixes = 4096;

void Check(bool condition, const char* problem)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", problem);
        std::abort();
    }
}

void ReadEveryPrefix(std::span<const uint8_t> archive)
{
    VornaWebStreamHeader header;
    bool wasValid = false;
    for (size_t prefix = 0; prefix <= std::min(archive.size(), kMostHeaderPrefixes); ++prefix) {
        const VornaWebStreamHeader::Reading reading = header.Read(archive.first(prefix));
        // More bytes never take back an answer.
        Check(!wasValid || reading == VornaWebStreamHeader::Reading::Valid, "A longer prefix lost its header");
        wasValid = reading == VornaWebStreamHeader::Reading::Valid;
        if (reading == VornaWebStreamHeader::Reading::NotAnArchive)
            return;
    }
}

constexpr const char* kCachedUrl = "http://127.0.0.1/fuzz/Entry.vorna3d";

/// A cache root of this run's own, that nothing else uses.
CachingManager& GetFuzzCache()
{
    static CachingManager& cache = []() -> CachingManager& {
        static std::string root = "/tmp/web-archive-fuzz-XXXXXX";
        Check(mkdtemp(root.data()) != nullptr, "No folder for the cache");
        std::atexit([] { DeleteDirectoryRecursive(root); });
        setenv("XDG_CACHE_HOME", root.c_str(), 1);
        CachingManager& manager = GetCachingManager();
        manager.SelectCache("fuzz", 1 << 30);
        return manager;
    }();
    return cache;
}

void Feed(VornaWebStream& stream, std::span<const uint8_t> archive, size_t piece)
{
    for (size_t at = 0; at < archive.size(); at += piece) {
        stream.Feed(archive.subspan(at, std::min(piece, archive.size() - at)), false);
        PublishAllWebStreams();
    }
    stream.Feed({}, true);
    stream.WaitUntilDone();
}

void StreamIntoCache(std::span<const uint8_t> archive, size_t piece)
{
    CachingManager& cache = GetFuzzCache();
    const std::string root = cache.GetCacheRootPath(std::nullopt, std::nullopt, false);
    VornaWebStream* stream = VornaWebStream::CreateCacheWriting(kCachedUrl, 1);
    stream->Retain();
    Feed(*stream, archive, piece);
    const std::optional<std::string> error = stream->GetError();
    Check(stream->IsComplete() != error.has_value(), "A cache entry both complete and failed, or neither");
    stream->Release();

    const std::string entry = cache.GetEntryPath(kCachedUrl);
    Check(IsDirectoryCreated(entry) != error.has_value(), "An entry in place after a failure, or none after success");
    std::set<std::string> everything;
    GetFolderContentsAtPath(root, everything);
    for (const std::string& path : everything)
        Check(path == JoinPath(root, "fuzz") || path == JoinPath(root, "Temp"), "Something outside the cache");
    std::set<std::string> temporary;
    GetFolderContentsAtPath(JoinPath(root, "Temp"), temporary);
    Check(temporary.empty(), "A temporary folder left behind");
    if (!error)
        Check(cache.DeleteFromCache(kCachedUrl), "An entry that cannot be deleted");
}

void Stream(std::span<const uint8_t> archive, size_t piece)
{
    StreamIntoCache(archive, piece);
    VornaWebStream* stream = VornaWebStream::Create();
    stream->Retain();
    Feed(*stream, archive, piece);
    const std::optional<std::string> error = stream->GetError();
    // Both, when the required levels came before the failure.
    Check(stream->IsComplete() || error, "A stream that ended is neither complete nor failed");
    Check(!error || !error->empty(), "An error without a text");
    const WebStreamMemoryBuffer& buffer = *stream->GetMemoryBuffer();
    for (const auto& [name, range] : buffer.GetFiles()) {
        Check(IsSafeEntryName(name), "A file name that leads elsewhere");
        Check(range.start <= range.end && range.end <= buffer.GetDecompressedCount(), "A file beyond the data");
        for (uint32_t at = range.start; at < range.end; at += WebStreamMemoryBuffer::kBlockSize)
            Check(buffer.GetBlocks()[at / WebStreamMemoryBuffer::kBlockSize] != nullptr, "A file over missing blocks");
    }
    stream->Release();
}

} // namespace
} // namespace Vorna

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    if (size < 2)
        return -1;
    const size_t piece = (size_t{data[size - 2]} << 8 | data[size - 1]) + 1;
    const std::span<const uint8_t> archive(data, size - 2);
    ReadEveryPrefix(archive);
    Stream(archive, piece);
    return 0;
}
