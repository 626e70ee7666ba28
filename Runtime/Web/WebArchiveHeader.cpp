/*
 * Reads an archive's header front to back from whatever bytes have arrived and tells a short
 * header from an impossible one. Read starts over from the first byte at each call, so after
 * NeedsMoreBytes the caller repeats it with a longer span. A cursor yields nothing once a value is
 * incomplete, which becomes that answer. The fields may be partly filled after such a return; they
 * belong together only when valid is true.
 */
#include "Runtime/Web/WebArchiveHeader.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace Vorna {
namespace {

// The length is given because the closing zero byte is part of the signature; without it the view
// would end before that byte.
constexpr std::string_view kSignature{"VornaWeb\0", 9};

/// Reads forward; nothing once the bytes run out.
class HeaderCursor {
public:
    explicit HeaderCursor(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    std::optional<uint32_t> ReadBigEndian()
    {
        // The position never passes the end, so the subtraction cannot wrap. A failed read does
        // not move it.
        if (m_Bytes.size() - m_Position < 4)
            return {};
        const uint8_t* at = m_Bytes.data() + m_Position;
        m_Position += 4;
        // The bytes 00 00 01 2C give 300. Widening before the shift keeps a high first byte out of
        // a sign bit.
        return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
    }
    std::optional<std::string> ReadString()
    {
        const auto* begin = reinterpret_cast<const char*>(m_Bytes.data() + m_Position);
        const size_t left = m_Bytes.size() - m_Position;
        const void* end = std::memchr(begin, 0, left);
        if (!end)
            return {};
        std::string text(begin, static_cast<const char*>(end));
        // Steps over the terminating zero too; an empty string takes one byte.
        m_Position += text.size() + 1;
        return text;
    }
    size_t GetPosition() const { return m_Position; }

private:
    std::span<const uint8_t> m_Bytes;
    size_t m_Position = 0;
};

} // namespace

VornaWebStreamHeader::Reading VornaWebStreamHeader::Read(std::span<const uint8_t> bytes)
{
    valid = false;
    // Compares as much as there is: a short piece that matches so far asks for more, while a wrong
    // first byte settles the matter.
    const size_t compared = std::min(bytes.size(), kSignature.size());
    if (std::memcmp(bytes.data(), kSignature.data(), compared) != 0)
        return Reading::NotAnArchive;
    if (compared < kSignature.size())
        return Reading::NeedsMoreBytes;

    HeaderCursor cursor(bytes.subspan(kSignature.size()));
    const std::optional<uint32_t> version = cursor.ReadBigEndian();
    if (!version)
        return Reading::NeedsMoreBytes;
    std::optional<std::string> first = cursor.ReadString();
    if (!first)
        return Reading::NeedsMoreBytes;
    std::optional<std::string> second = cursor.ReadString();
    if (!second)
        return Reading::NeedsMoreBytes;
    const std::optional<uint32_t> stored = cursor.ReadBigEndian();
    const std::optional<uint32_t> size = cursor.ReadBigEndian();
    const std::optional<uint32_t> required = cursor.ReadBigEndian();
    const std::optional<uint32_t> count = cursor.ReadBigEndian();
    // Testing the last of the four is enough: a failed read leaves the position alone, so the
    // reads after it fail as well. With 10 bytes left, two succeed and the other two find only 2
    // bytes.
    if (!count)
        return Reading::NeedsMoreBytes;
    formatVersion = static_cast<int32_t>(*version);
    firstVersion = std::move(*first);
    secondVersion = std::move(*second);
    storedValue = *stored;
    headerSize = static_cast<int32_t>(*size);
    requiredLevels = static_cast<int32_t>(*required);
    // The test below also rules out a negative count, as it must reach requiredLevels, itself at
    // least 0. The size limit then allows 0x20000 / 8 = 16384 levels.
    const auto levelCount = static_cast<int32_t>(*count);
    if (requiredLevels < 0 || levelCount < requiredLevels || headerSize < 0)
        return Reading::NotAnArchive;
    // A table that cannot lie within a header is none; the pairs are read as they come, never sized by the count.
    if (size_t{static_cast<uint32_t>(levelCount)} * 8 > kMostHeaderBytes || size_t(headerSize) > kMostHeaderBytes)
        return Reading::NotAnArchive;

    // An earlier call that ran out of bytes may have left pairs here, which would otherwise appear
    // twice.
    levels.clear();
    for (int32_t i = 0; i < levelCount; ++i) {
        const std::optional<uint32_t> compressedEnd = cursor.ReadBigEndian();
        const std::optional<uint32_t> dataEnd = cursor.ReadBigEndian();
        if (!dataEnd)
            return Reading::NeedsMoreBytes;
        // Values above 0x7FFFFFFF turn negative in the cast and are refused.
        if (static_cast<int32_t>(*compressedEnd) < 0 || static_cast<int32_t>(*dataEnd) < 0)
            return Reading::NotAnArchive;
        levels.emplace_back(static_cast<int32_t>(*compressedEnd), static_cast<int32_t>(*dataEnd));
    }
    completeFileSize = 0;
    if (formatVersion >= 2) {
        const std::optional<uint32_t> complete = cursor.ReadBigEndian();
        if (!complete)
            return Reading::NeedsMoreBytes;
        completeFileSize = *complete;
    }
    // The body cannot begin inside the header.
    if (size_t(headerSize) < kSignature.size() + cursor.GetPosition())
        return Reading::NotAnArchive;
    // Reached only when headerSize covers what was read, including the signature that the cursor
    // does not count. Version 2 with two empty strings and one level needs at least 9 + 34 = 43
    // bytes.
    valid = true;
    return Reading::Valid;
}

} // namespace Vorna
