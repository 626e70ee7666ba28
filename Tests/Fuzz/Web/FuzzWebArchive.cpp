// Takes the input as a web data archive: the header reader reads every prefix of it, and a stream is fed it in the
// pieces that its last two bytes give, publishing its levels between pieces. Whatever the bytes, the stream ends with
// its files, which lie within the data, or with an error text.

#include "Runtime/Web/VornaWebStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

void Stream(std::span<const uint8_t> archive, size_t piece)
{
    VornaWebStream* stream = VornaWebStream::Create();
    stream->Retain();
    for (size_t at = 0; at < archive.size(); at += piece) {
        stream->Feed(archive.subspan(at, std::min(piece, archive.size() - at)), false);
        PublishAllWebStreams();
    }
    stream->Feed({}, true);
    stream->WaitUntilDone();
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
