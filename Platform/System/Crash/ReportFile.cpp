/*
 * Formats numbers, times and text into fixed buffers and writes them to a file with plain system
 * calls. Text and raw values both end up in `WriteBytes`, which fills the buffer and flushes it
 * when full. A failed write closes the descriptor, so the file object itself remembers the failure
 * and later writes have no effect.
 */
#include "Platform/System/Crash/ReportFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace Vorna {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kFirstSupplementary = 0x10000;

/// Takes the first character off a text.
char32_t TakeCharacter(std::string_view& utf8)
{
    // The text must not be empty. The leading one bits of the first byte give the length of the
    // sequence: E2 82 AC has three, and its bits 2, 02 and 2C join to U+20AC.
    const auto lead = static_cast<uint8_t>(utf8.front());
    const int length = std::countl_one(lead);
    utf8.remove_prefix(1);
    if (length == 0)
        return lead;
    if (length == 1 || length > 4)
        return kReplacementCharacter;

    char32_t character = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i, utf8.remove_prefix(1)) {
        // The byte that breaks the sequence is left in the text and starts the next character.
        if (utf8.empty() || (utf8.front() & 0xC0) != 0x80)
            return kReplacementCharacter;
        character = character << 6 | (utf8.front() & 0x3F);
    }
    return character;
}

} // namespace

ShortText::ShortText(LocalTime time)
{
    using namespace std::chrono;
    // The local seconds are split up as if they were UTC, so no time zone has to be looked up.
    const sys_seconds moment{seconds(time.seconds)};
    const year_month_day date(floor<days>(moment));
    const hh_mm_ss clock(moment - floor<days>(moment));

    Append(static_cast<uint16_t>(static_cast<int>(date.year())), 10, 1);
    m_Characters[m_Size++] = '-';
    Append(static_cast<unsigned>(date.month()), 10, 2);
    m_Characters[m_Size++] = '-';
    Append(static_cast<unsigned>(date.day()), 10, 2);
    m_Characters[m_Size++] = '_';
    Append(clock.hours().count(), 10, 2);
    Append(clock.minutes().count(), 10, 2);
    Append(clock.seconds().count() / 2 * 2, 10, 2);
}

void ShortText::Append(uint64_t value, int base, int digits)
{
    // Holds the largest 64-bit value, which has 20 decimal digits.
    char number[20];
    char* const numberEnd = std::to_chars(number, std::end(number), value, base).ptr;
    // 0x2A with 4 digits becomes "002a". For a number longer than `digits` the count is negative,
    // and `fill_n` then writes nothing.
    char* const afterZeros = std::fill_n(m_Characters.data() + m_Size, digits - (numberEnd - number), '0');
    m_Size = std::copy(number, numberEnd, afterZeros) - m_Characters.data();
}

// `O_NOFOLLOW` makes opening fail when the name is a symbolic link, and a new file is accessible
// to its owner alone.
ReportFile::ReportFile(const FileDescriptor& folder, const char* name, Encoding encoding)
    : m_File(openat(folder.Get(), name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600)),
      m_Encoding(encoding)
{
}

ReportFile& ReportFile::operator<<(std::string_view utf8)
{
    if (m_Encoding == Encoding::Utf8) {
        WriteBytes(std::as_bytes(std::span(utf8)));
        return *this;
    }
    while (!utf8.empty()) {
        const char32_t character = TakeCharacter(utf8);
        if (character < kFirstSupplementary) {
            WriteValue(static_cast<char16_t>(character));
        } else {
            // U+1F600 becomes D83D DE00. The low half needs no subtraction, as 0x10000 has no bits
            // among the lower ten.
            WriteValue(static_cast<char16_t>(0xD800 | (character - kFirstSupplementary) >> 10));
            WriteValue(static_cast<char16_t>(0xDC00 | (character & 0x3FF)));
        }
    }
    return *this;
}

void ReportFile::WriteBytes(std::span<const std::byte> bytes)
{
    for (const std::byte byte : bytes) {
        if (m_Buffered == m_Buffer.size())
            Flush();
        m_Buffer[m_Buffered++] = byte;
        // Counts buffered bytes as well, so `GetSize` is the offset at which the next byte will
        // lie.
        ++m_Size;
    }
}

void ReportFile::Overwrite(uint32_t offset, std::span<const std::byte> bytes)
{
    // Bytes still in the buffer would later be written over the replacement. `pwrite` does not
    // move the file position, so appending goes on at the end.
    Flush();
    if (pwrite(m_File.Get(), bytes.data(), bytes.size(), offset) != std::ssize(bytes))
        m_File.Close();
}

void ReportFile::Flush()
{
    const size_t size = std::exchange(m_Buffered, 0);
    if (write(m_File.Get(), m_Buffer.data(), size) != static_cast<ssize_t>(size))
        m_File.Close();
}

} // namespace Vorna
