/*
 * Turns pieces of an LZMA body into steps of output for a subclass to keep. The first piece must
 * hold the whole header, which gives the size; from then on `Decode` goes from the coder to
 * `Write` to the published count, until the input or the size runs out. Subclasses call
 * `ReadDirectory` on the start of the output, and it calls back into their `AddFile`. An error set
 * on the way ends the loop and turns later calls away.
 */
#include "Runtime/Web/WebStreamConsumer.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>

namespace Vorna {

struct WebStreamConsumer::Coder {
    lzma_stream stream = LZMA_STREAM_INIT;
    // Makes `EndCoder` release the stream just once, and later calls of `Decode` return without
    // work.
    bool ended = false;
};
namespace {

constexpr size_t kLzmaHeaderBytes = 13;
/// The coder's properties name the size of its dictionary, which is untrusted: this covers the largest that an
/// encoder's presets use.
constexpr uint64_t kDecoderMemoryLimit = uint64_t{128} << 20;

constexpr const char* kBadProperties = "Invalid Vorna Web File (Couldn't Decode Properties).";
constexpr const char* kDecompressionFailure = "Invalid Vorna Web File (Decompression Failure).";
constexpr const char* kBadDirectory = "Invalid Vorna Web File (Can't read Directory).";

uint32_t ReadBigEndian(const uint8_t* at)
{
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

} // namespace

bool IsSafeEntryName(std::string_view name)
{
    // Only the whole names "." and ".." are refused, so "a..b" passes.
    return !name.empty() && name != "." && name != ".." && name != "__info" && name != "__lock" &&
           name.find_first_of("/\\\n\r") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

WebStreamConsumer::WebStreamConsumer() : m_Coder(std::make_unique<Coder>()) {}

WebStreamConsumer::~WebStreamConsumer()
{
    EndCoder();
}

void WebStreamConsumer::SetError(const char* error)
{
    const std::scoped_lock lock(m_ErrorMutex);
    // Later errors are dropped, as they tend to follow from the first. An empty message would
    // count as no error.
    if (m_Error.empty())
        m_Error = error;
}

std::string WebStreamConsumer::GetError() const
{
    const std::scoped_lock lock(m_ErrorMutex);
    return m_Error;
}

bool WebStreamConsumer::HasError() const
{
    const std::scoped_lock lock(m_ErrorMutex);
    return !m_Error.empty();
}

void WebStreamConsumer::EndCoder()
{
    if (!std::exchange(m_Coder->ended, true))
        lzma_end(&m_Coder->stream);
    m_Output.reset();
}

bool WebStreamConsumer::ReadLzmaHeader(std::span<const uint8_t>& body)
{
    if (body.size() < kLzmaHeaderBytes || lzma_alone_decoder(&m_Coder->stream, kDecoderMemoryLimit) != LZMA_OK) {
        SetError(kBadProperties);
        return false;
    }
    // Only the low 32 bits of the size count.
    const uint8_t* size = body.data() + 5;
    // Little-endian, after five bytes of properties: 00 00 10 00 gives 1048576.
    m_DecompressedSize = uint32_t{size[0]} | uint32_t{size[1]} << 8 | uint32_t{size[2]} << 16 | uint32_t{size[3]} << 24;
    m_Output = std::make_unique_for_overwrite<uint8_t[]>(kStepBytes);
    m_HeaderRead = true;
    // The decoder reads the 13 bytes itself, and checks the properties.
    return true;
}

void WebStreamConsumer::Decode(std::span<const uint8_t> body)
{
    if (HasError() || m_Coder->ended)
        return;
    if (!m_HeaderRead && !ReadLzmaHeader(body))
        return;
    lzma_stream& coder = m_Coder->stream;
    coder.next_in = body.data();
    coder.avail_in = body.size();
    while (GetDecompressedCount() < m_DecompressedSize) {
        const uint32_t count = GetDecompressedCount();
        // The last step shrinks to what remains, so no output passes the stated size: of 300000
        // bytes, at most 37856 are asked for after a full step.
        const size_t wanted = std::min<size_t>(kStepBytes, m_DecompressedSize - count);
        coder.next_out = m_Output.get();
        coder.avail_out = wanted;
        const lzma_ret result = lzma_code(&coder, LZMA_RUN);
        const size_t produced = wanted - coder.avail_out;
        if (result != LZMA_OK && result != LZMA_STREAM_END) {
            const bool isProperties =
                result == LZMA_FORMAT_ERROR || result == LZMA_OPTIONS_ERROR || result == LZMA_MEMLIMIT_ERROR;
            SetError(isProperties ? kBadProperties : kDecompressionFailure);
            return;
        }
        if (produced > 0) {
            // The order matters: `Write` takes the old count as its position, and the release
            // store lets a thread that reads the new count see the bytes stored before it.
            Write({m_Output.get(), produced});
            m_DecompressedCount.store(count + static_cast<uint32_t>(produced), std::memory_order_release);
        }
        if (HasError())
            return;
        // Output may still wait inside the coder while the step came out full.
        if (result == LZMA_STREAM_END || (coder.avail_in == 0 && coder.avail_out > 0))
            break;
    }
}

bool WebStreamConsumer::ReadDirectory(std::span<const uint8_t> data)
{
    if (data.size() < 4) {
        SetError(kBadDirectory);
        return false;
    }
    // The layout is a count, then for each file its name, a zero byte, its offset and its size,
    // with big-endian numbers: a file named "ab" takes 3 + 8 bytes.
    const uint32_t count = ReadBigEndian(data.data());
    // Zero, or a count that would be negative as a signed number, means no files and is not an
    // error.
    if (count == 0 || (count & 0x80000000u) != 0)
        return true;
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(data.data() + at);
        const void* nameEnd = std::memchr(name, 0, data.size() - at);
        if (!nameEnd) {
            SetError(kBadDirectory);
            return false;
        }
        const std::string fileName(name, static_cast<const char*>(nameEnd));
        at += fileName.size() + 1;
        if (data.size() - at < 8) {
            SetError(kBadDirectory);
            return false;
        }
        const uint32_t offset = ReadBigEndian(data.data() + at);
        const uint32_t size = ReadBigEndian(data.data() + at + 4);
        at += 8;
        // Names become file and stream names, and ranges are read in place.
        if (!IsSafeEntryName(fileName) || offset > m_DecompressedSize || size > m_DecompressedSize - offset) {
            SetError(kBadDirectory);
            return false;
        }
        // This sum cannot wrap, because the size was compared with what remains after the offset.
        // Offset 16 with size 0xFFFFFFF8 would wrap to 8, but is refused before it gets here.
        AddFile(fileName, offset, offset + size);
    }
    return true;
}

} // namespace Vorna
