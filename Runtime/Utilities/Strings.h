#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text is UTF-8. Case means ASCII case: other bytes pass unchanged, whatever the locale.

namespace Vorna {

/// printf into a string; the result is cut at 10,239 bytes.
[[gnu::format(printf, 1, 2)]] std::string FormatString(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string VFormatString(const char* format, va_list arguments);

std::string IntToString(int32_t value);
/// "511 B", "0.5 KB", "0.5 MB", "0.50 GB"; "Unknown" for a negative count.
std::string FormatBytes(int64_t count);
std::string ConcatStrings(std::string_view first, std::string_view second);

/// Indexed by a digit's value.
inline constexpr std::string_view kLowerHexDigits = "0123456789abcdef";

constexpr char ToLowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ToUpperChar(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool IsLetter(char c)
{
    return ToLowerChar(c) >= 'a' && ToLowerChar(c) <= 'z';
}

constexpr bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/// False also for overlong forms, surrogates and code points past the last plane.
bool IsValidUTF8(std::string_view text);
/// Code points past the first plane become surrogate pairs. A sequence that the end of the text cuts off is dropped;
/// any other malformed one fails the conversion and leaves the result empty.
bool Utf8ToUtf16String(std::string_view text, std::u16string& result);
/// Surrogate pairs become the code points past the first plane. A lone surrogate fails the conversion and leaves the
/// result empty.
bool Utf16ToUtf8String(std::u16string_view units, std::string& result);
/// The text without what its end cut off of its last character, which is kept only when whole.
std::string_view DropCutCharacter(std::string_view text);

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
void ToUpperInPlace(std::string& text);

/// The difference of the first two lower-cased characters that differ, as signed chars; 0 for equal texts.
int32_t CompareIgnoreCase(std::string_view a, std::string_view b);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

/// Orders the keys of a map without regard to case.
struct LessIgnoreCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareIgnoreCase(a, b) < 0; }
};

constexpr bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.starts_with(prefix);
}

/// Reads like atol: white space, a sign, digits; 0 without digits. A number out of range gives the nearest limit.
int32_t StringToInt(std::string_view text);
/// Whether the text is digits with at most one '.' or ','; no sign, blank or exponent.
bool IsStringNumber(std::string_view text);

/// Empty pieces are left out.
std::vector<std::string> SplitString(std::string_view text, char separator);
/// Puts a separator between two non-empty parts, unless one of them brings it.
std::string JoinWithSeparator(std::string_view first, std::string_view second, char separator);

} // namespace Vorna
