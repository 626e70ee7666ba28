/*
 * Times the web code on a generated level archive and on a plain file, with an HTTP server in this
 * process where a download is part of the figure. The archive workloads hand a timing function to
 * OverBareDecode, which divides its median by that of liblzma alone decoding the same archive.
 * Plain fetching gives milliseconds instead. A failed attempt empties the whole figure rather than
 * being left out of the median.
 */
#include "Benchmarks/Workloads.h"
#include "Runtime/Web/CachingManager.h"
#include "Runtime/Web/VornaWebStream.h"
#include "Runtime/Web/WWWCurl.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/Web/HttpServer.h"
#include "Tools/DataBuilder/WebArchiveWriter.h"

#include <lzma.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace Vorna {
namespace {

constexpr size_t kFileBytes = 50'000'000;
constexpr int kRuns = 7;
constexpr int kArchiveRuns = 3;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Takes a copy because nth_element reorders what it is given. The list must not be empty; of 7
// values the result is index 3, the fourth smallest.
double Median(std::vector<double> values)
{
    std::ranges::nth_element(values, values.begin() + values.size() / 2);
    return values[values.size() / 2];
}

/// A level's files of about 50 MB that compress about 2:1.
const std::vector<uint8_t>& GetLevelArchive()
{
    // Built on the first call and shared by later ones. OverBareDecode asks for it before any
    // clock starts, so the compressing is not timed.
    static const std::vector<uint8_t> archive = [] {
        std::vector<WebArchiveFile> files;
        uint32_t state = 1;
        for (const char* name : {"mainData", "level0", "sharedassets0.assets", "sharedassets1.assets"}) {
            WebArchiveFile& file = files.emplace_back(WebArchiveFile{name, std::vector<uint8_t>(kFileBytes / 4)});
            for (size_t i = 0; i < file.bytes.size(); ++i) {
                state = state * 214013 + 2531011;
                // Odd positions take bits 16 to 23 of the generator's state, which hardly
                // compress; even ones cycle through 0, 2, 4 and so on to 62, which compress well.
                // The fixed first state makes the archive the same in each process.
                file.bytes[i] = static_cast<uint8_t>(i % 2 ? state >> 16 : i % 64);
            }
        }
        return WriteWebArchive(files);
    }();
    return archive;
}

/// The milliseconds of liblzma alone decoding the archive's body into memory.
Figure TimeBareDecode(std::span<const uint8_t> archive)
{
    VornaWebStreamHeader header;
    if (header.Read(archive) != VornaWebStreamHeader::Reading::Valid)
        return std::nullopt;
    const std::span<const uint8_t> body = archive.subspan(size_t(header.headerSize));
    std::vector<double> milliseconds;
    for (int run = 0; run < kArchiveRuns; ++run) {
        const auto start = Clock::now();
        lzma_stream coder = LZMA_STREAM_INIT;
        if (lzma_alone_decoder(&coder, UINT64_MAX) != LZMA_OK)
            return std::nullopt;
        // An LZMA-alone stream starts with one byte of properties and four of dictionary size,
        // then the unpacked size, low byte first. The low four bytes of it are read: 80 F0 FA 02
        // in hexadecimal gives 50,000,000.
        const size_t size = size_t{body[5]} | size_t{body[6]} << 8 | size_t{body[7]} << 16 | size_t{body[8]} << 24;
        // Left uninitialised, so that clearing the buffer adds nothing to the decode time.
        const auto output = std::make_unique_for_overwrite<uint8_t[]>(size);
        coder.next_in = body.data();
        coder.avail_in = body.size();
        coder.next_out = output.get();
        coder.avail_out = size;
        lzma_ret result;
        // Stops at a full buffer, the end of the stream or an error. The check after it tells them
        // apart by the room left: only a full buffer counts as decoded.
        while ((result = lzma_code(&coder, LZMA_RUN)) == LZMA_OK && coder.avail_out > 0) {
        }
        lzma_end(&coder);
        if (coder.avail_out != 0)
            return std::nullopt;
        milliseconds.push_back(Milliseconds(start, Clock::now()));
    }
    return Median(milliseconds);
}

/// The median milliseconds of `measure`, over those of a bare decode.
Figure OverBareDecode(const std::function<Figure()>& measure)
{
    const Figure bare = TimeBareDecode(GetLevelArchive());
    if (!bare)
        return std::nullopt;
    std::vector<double> milliseconds;
    for (int run = 0; run < kArchiveRuns; ++run) {
        const Figure time = measure();
        if (!time)
            return std::nullopt;
        milliseconds.push_back(*time);
    }
    // A median of 600 ms over a bare 500 ms gives 1.2.
    return Median(milliseconds) / *bare;
}

Figure TimeUnpacking()
{
    const std::vector<uint8_t>& archive = GetLevelArchive();
    const auto start = Clock::now();
    VornaWebStream* stream = VornaWebStream::Create();
    stream->Retain();
    stream->Feed(archive, true);
    stream->WaitUntilDone();
    const auto end = Clock::now();
    // The 4 is the number of names in GetLevelArchive and has to change with them. The stream is
    // questioned before Release gives up this function's hold on it.
    const bool whole = stream->IsComplete() && stream->GetMemoryBuffer()->GetFiles().size() == 4;
    stream->Release();
    if (!whole) {
        std::fprintf(stderr, "The archive did not unpack.\n");
        return std::nullopt;
    }
    return Milliseconds(start, end);
}

Figure TimeArchiveDownload(const HttpServer& server, bool cached)
{
    const auto start = Clock::now();
    WWW* download = WWWCurl::Create(server.Url("/level.vorna3d"), nullptr, -1, {}, cached, 1);
    download->Retain();
    // As a frame would: publish until done.
    while (!download->IsDone()) {
        PublishAllWebStreams();
        // Lets other threads run between two polls instead of holding the core.
        std::this_thread::yield();
    }
    const auto end = Clock::now();
    const bool whole = !download->GetError() && download->GetWebStream();
    download->Release();
    if (!whole) {
        std::fprintf(stderr, "The archive did not download.\n");
        return std::nullopt;
    }
    return Milliseconds(start, end);
}

} // namespace

Figure MeasureUnpacking()
{
    return OverBareDecode(TimeUnpacking);
}

Figure MeasureArchiveDownload()
{
    HttpServer server;
    const std::vector<uint8_t>& archive = GetLevelArchive();
    server.Serve("/level.vorna3d", {.body = std::string(archive.begin(), archive.end())});
    return OverBareDecode([&] { return TimeArchiveDownload(server, false); });
}

Figure MeasureCachedArchiveDownload()
{
    const TemporaryFolder userCache;
    // Set before the caching manager is asked for and a cache selected, so that a path taken from
    // this variable leads into the temporary folder.
    setenv("XDG_CACHE_HOME", userCache.GetPath().c_str(), 1);
    CachingManager& cache = GetCachingManager();
    cache.SelectCache("Benchmark", std::numeric_limits<int32_t>::max());
    HttpServer server;
    const std::vector<uint8_t>& archive = GetLevelArchive();
    server.Serve("/level.vorna3d", {.body = std::string(archive.begin(), archive.end())});
    // Each download replaces the entry of the one before.
    const Figure ratio = OverBareDecode([&] { return TimeArchiveDownload(server, true); });
    // Comes before the temporary folder is removed at the end of the scope.
    cache.CleanCache();
    return ratio;
}

Figure MeasureFetching()
{
    HttpServer server;
    std::string body(kFileBytes, '\0');
    // The cast keeps bits 24 to 31 of the product, so byte 1 is 9E in hexadecimal and byte 2 is
    // 3C.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 2654435761u >> 24);
    server.Serve("/file", {.body = std::move(body)});

    std::vector<double> milliseconds;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Clock::now();
        WWWCurl* download = WWWCurl::Create(server.Url("/file"), nullptr, -1, {});
        download->Retain();
        download->BlockUntilDone();
        const auto end = Clock::now();
        // The size is compared as well, so a body cut short without an error does not pass as a
        // fast download.
        const bool whole = !download->GetError() && download->GetSize() == kFileBytes;
        download->Release();
        if (!whole) {
            std::fprintf(stderr, "The download of the plain file failed.\n");
            return std::nullopt;
        }
        milliseconds.push_back(Milliseconds(start, end));
    }
    return Median(milliseconds);
}

} // namespace Vorna
