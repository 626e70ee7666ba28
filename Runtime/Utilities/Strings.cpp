/*
 * Formats, converts, compares and splits text without using the locale for case. Both UTF-8
 * readers take a sequence's length from its lead byte through GetSequenceLength, check that so
 * many bytes are left, and let DecodeSequence judge them. The case functions all go through
 * ToLowerChar or ToUpperChar, and the equality test builds on CompareIgnoreCase.
 */
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace Vorna {

std::string FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = VFormatString(format, arguments);
    va_end(arguments);
    return text;
}

std::string VFormatString(const char* format, va_list arguments)
{
    constexpr size_t kBufferSize = 10240;
    char buffer[kBufferSize];
    // The buffer is read as a C string, so a zero byte printed by "%c" ends the result early. A
    // formatting error gives an empty string.
    return std::vsnprintf(buffer, sizeof buffer, format, arguments) < 0 ? "" : buffer;
}

std::string IntToString(int32_t value)
{
    return std::to_string(value);
}

std::string FormatBytes(int64_t count)
{
    constexpr int64_t kUnit = 1024;
    // The unit changes at half of the next one: 511 gives "511 B", but 512 gives "0.5 KB".
    constexpr int64_t kHalfUnit = kUnit / 2;
    const auto inNextUnit = [](int64_t amount) { return static_cast<double>(amount) / kUnit; };

    if (count < 0)
        return "Unknown";
    if (count < kHalfUnit)
        return FormatString("%d B", static_cast<int>(count));
    if (count < kHalfUnit * kUnit)
        return FormatString("%01.1f KB", inNextUnit(count));
    // From here on whole kilobytes are counted, and whole megabytes for GB, so the remainder is
    // dropped before the division: 524,288 bytes are 512 KB and print as "0.5 MB".
    const int64_t kilobytes = count / kUnit;
    if (kilobytes < kHalfUnit * kUnit)
        return FormatString("%01.1f MB", inNextUnit(kilobytes));
    return FormatString("%01.2f GB", inNextUnit(kilobytes / kUnit));
}

std::string ConcatStrings(std::string_view first, std::string_view second)
{
    std::string result;
    result.reserve(first.size() + second.size());
    result.append(first).append(second);
    return result;
}

namespace {

/// The length that a lead byte announces: 1 for a continuation byte, and up to 6 for the forms that Unicode dropped.
size_t GetSequenceLength(uint8_t lead)
{
    // The count of leading one bits is the length: 0xE2 has three. ASCII has none and a
    // continuation byte one, and both give 1, so that a reader always moves on.
    return std::clamp(std::countl_one(lead), 1, 6);
}

/// Nothing for a malformed sequence: a stray continuation byte, a missing one, an overlong form, a surrogate, a code
/// point past the last plane, or a five- or six-byte form.
std::optional<char32_t> DecodeSequence(std::string_view sequence)
{
    // The smallest code point that needs each length, indexed by the length. Anything below it is
    // an overlong form: C0 80 decodes to 0, less than 0x80.
    constexpr std::array<char32_t, 5> kLowestByLength = {0, 0, 0x80, 0x800, 0x10000};
    const uint8_t lead = sequence.front();
    const size_t length = sequence.size();
    if (lead < 0x80)
        return lead;
    // ASCII has returned already, so a single byte here is a stray continuation byte.
    if (length == 1 || length >= kLowestByLength.size())
        return std::nullopt;

    // The mask keeps the lead byte's payload, and each further byte adds six bits. E2 82 AC has
    // length 3 and mask 0x0F: 2, then 0x82, then 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((sequence[i] & 0xC0) != 0x80)
            return std::nullopt;
        code = code << 6 | (sequence[i] & 0x3F);
    }
    if (code < kLowestByLength[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return code;
}

} // namespace

bool IsValidUTF8(std::string_view text)
{
    while (!text.empty()) {
        const size_t length = GetSequenceLength(text.front());
        // The length must be tested first: substr would silently shorten a cut sequence, and
        // DecodeSequence takes the length from the size of what it is given.
        if (length > text.size() || !DecodeSequence(text.substr(0, length)))
            return false;
        text.remove_prefix(length);
    }
    return true;
}

bool Utf8ToUtf16String(std::string_view text, std::u16string& result)
{
    constexpr char32_t kFirstSupplementary = 0x10000;
    // Room for the worst case, since no sequence gives more units than it has bytes: one to three
    // bytes give one unit, four give two. The writes below therefore need no check, and the last
    // resize trims the rest.
    result.resize(text.size());
    size_t written = 0;
    for (size_t length; !text.empty() && (length = GetSequenceLength(text.front())) <= text.size();
         text.remove_prefix(length)) {
        const std::optional<char32_t> code = DecodeSequence(text.substr(0, length));
        if (!code) {
            result.clear();
            return false;
        }
        if (*code < kFirstSupplementary) {
            result[written++] = static_cast<char16_t>(*code);
        } else {
            // U+1F600 less 0x10000 is 0xF600, whose upper bits give 0xD83D. The low ten bits are
            // the same with or without the subtraction and give 0xDE00.
            result[written++] = static_cast<char16_t>(0xD800 | (*code - kFirstSupplementary) >> 10);
            result[written++] = static_cast<char16_t>(0xDC00 | (*code & 0x3FF));
        }
    }
    result.resize(written);
    return true;
}

bool Utf16ToUtf8String(std::u16string_view units, std::string& result)
{
    result.clear();
    result.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDFFF) {
            // Only a high surrogate followed directly by a low one makes a pair; a low one met
            // first is alone.
            const bool paired =
                code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            if (!paired) {
                result.clear();
                return false;
            }
            // The increment also consumes the low surrogate. D83D DE00 gives 0x10000 + 0xF600,
            // which is U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10 | (units[++i] - 0xDC00));
        }
        if (code < 0x80) {
            result += static_cast<char>(code);
        } else if (code < 0x800) {
            result += static_cast<char>(0xC0 | code >> 6);
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            result += static_cast<char>(0xE0 | code >> 12);
            result += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | code >> 18);
            result += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            result += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return true;
}

std::string_view DropCutCharacter(std::string_view text)
{
    constexpr size_t kLongestSequence = 4;
    size_t lead = text.size();
    // Steps back over at most three continuation bytes, the most that a valid sequence has, so
    // that lead ends just past the byte that should begin the last character.
    while (lead > 0 && text.size() - lead < kLongestSequence - 1 &&
           (static_cast<uint8_t>(text[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return text;
    --lead;
    const auto first = static_cast<uint8_t>(text[lead]);
    // In 'a' E2 82 the lead byte announces three bytes and two are there, so only "a" remains.
    // Malformed text that is not merely cut passes unchanged.
    if (first >= 0xC0 && GetSequenceLength(first) > text.size() - lead)
        return text.substr(0, lead);
    return text;
}

std::string ToLower(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), ToLowerChar);
    return result;
}

std::string ToUpper(std::string_view text)
{
    std::string result(text);
    ToUpperInPlace(result);
    return result;
}

void ToUpperInPlace(std::string& text)
{
    std::ranges::transform(text, text.begin(), ToUpperChar);
}

int32_t CompareIgnoreCase(std::string_view a, std::string_view b)
{
    const auto foldedAt = [](std::string_view text, size_t index) -> int32_t {
        // The shorter text is continued with zeros, so "ab" against "abc" gives 0 - 'c', which is
        // -99.
        return index < text.size() ? static_cast<signed char>(ToLowerChar(text[index])) : 0;
    };
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (const int32_t difference = foldedAt(a, i) - foldedAt(b, i))
            return difference;
    }
    return 0;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared too: because of those zeros, a text that only adds zero bytes at
    // its end would compare as equal.
    return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

int32_t StringToInt(std::string_view text)
{
    using Limits = std::numeric_limits<int32_t>;
    // The copy supplies the terminating zero that strtoll needs. It stops at its own limits on
    // overflow, and the clamp narrows the rest: "3000000000" gives 2147483647.
    const long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, Limits::min(), Limits::max()));
}

bool IsStringNumber(std::string_view text)
{
    const ptrdiff_t digits = std::ranges::count_if(text, IsDigit);
    const ptrdiff_t separators = std::ranges::count_if(text, [](char c) { return c == '.' || c == ','; });
    // "1.5" and ".5" pass; "." has no digit and "1.2.3" has two separators.
    return digits > 0 && separators <= 1 && digits + separators == std::ssize(text);
}

std::vector<std::string> SplitString(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    for (size_t begin = 0; begin < text.size();) {
        // Without a further separator the piece runs to the end of the text, and the next begin
        // lies past it, which ends the loop.
        const size_t end = std::min(text.find(separator, begin), text.size());
        if (end > begin)
            pieces.emplace_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return pieces;
}

std::string JoinWithSeparator(std::string_view first, std::string_view second, char separator)
{
    if (first.empty() || second.empty())
        return ConcatStrings(first, second);
    // One separator is taken from each side before one is put back, so "a/" and "/b" give "a/b".
    // Further ones stay: "a//" and "b" give "a//b".
    if (first.ends_with(separator))
        first.remove_suffix(1);
    if (second.starts_with(separator))
        second.remove_prefix(1);

    std::string result;
    result.reserve(first.size() + 1 + second.size());
    result.append(first).append(1, separator).append(second);
    return result;
}

} // namespace Vorna
