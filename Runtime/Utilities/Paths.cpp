/*
 * Splits, joins and compares paths by their '/' and '.' characters, without asking whether a file
 * exists. MakeSafeFileName eats a URL from the front, one run of harmless characters and one
 * escaped character at a time.
 */
#include "Runtime/Utilities/Paths.h"

#include "Runtime/Utilities/Strings.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr size_t kNotFound = std::string_view::npos;

bool IsSafeInFileName(char c)
{
    return IsLetter(c) || IsDigit(c) || c == ' ';
}

/// 0 for what is no hexadecimal digit.
int HexDigitValue(char c)
{
    const size_t value = kLowerHexDigits.find(ToLowerChar(c));
    return value == kNotFound ? 0 : static_cast<int>(value);
}

std::string SpellPercentEscape(char high, char low)
{
    // "%41" gives 'A', kept as "a"; "%2F" gives "-"; "%3A" gives "_3a".
    const char c = ToLowerChar(static_cast<char>(HexDigitValue(high) * 16 + HexDigitValue(low)));
    if (IsSafeInFileName(c))
        return {c};
    return c == '/' ? "-" : FormatString("_%02x", static_cast<unsigned char>(c));
}

} // namespace

void ConvertToForwardSlashes(std::string& path)
{
    std::ranges::replace(path, '\\', '/');
}

std::string JoinPath(std::string_view first, std::string_view second)
{
    return JoinWithSeparator(first, second, '/');
}

std::string GetParentPath(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(path.substr(0, slash == kNotFound ? 0 : slash));
}

std::string GetPathFileName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(slash == kNotFound ? path : path.substr(slash + 1));
}

std::string RemovePathExtension(std::string_view path)
{
    // Looking for either character keeps a folder's dot out of it: "a.b/c" stops at the '/' and
    // stays whole.
    const size_t last = path.find_last_of("./");
    return std::string(last != kNotFound && path[last] == '.' ? path.substr(0, last) : path);
}

std::string AppendPathExtension(std::string_view path, std::string_view extension)
{
    std::string result(path);
    if (!extension.empty())
        result.append(1, '.').append(extension);
    return result;
}

bool IsPathPrefix(std::string_view path, std::string_view prefix)
{
    if (prefix.empty())
        return true;
    // The character after the prefix must be '/', so "data/ab" does not lie below "data/a". The
    // prefix is therefore given without a closing '/'.
    return EqualsIgnoreCase(path.substr(0, prefix.size()), prefix) &&
           (path.size() == prefix.size() || path[prefix.size()] == '/');
}

std::string MakeSafeFileName(std::string_view url)
{
    constexpr size_t kEscapeLength = 3;
    std::string name;
    while (true) {
        const auto runLength = static_cast<size_t>(std::ranges::find_if_not(url, IsSafeInFileName) - url.begin());
        // The last run alone keeps its case.
        if (runLength == url.size())
            return name.append(url);
        name += ToLower(url.substr(0, runLength));
        url.remove_prefix(runLength);

        if (url[0] == '?')
            return name;
        // A '%' with fewer than two characters after it is escaped itself, as "_25".
        if (url[0] == '%' && url.size() >= kEscapeLength) {
            name += SpellPercentEscape(url[1], url[2]);
            url.remove_prefix(kEscapeLength);
        } else if (url[0] == '/') {
            name += '-';
            // A run of slashes gives one '-'. The minimum covers a URL that ends in slashes, where
            // the search finds nothing.
            url.remove_prefix(std::min(url.find_first_not_of('/'), url.size()));
        } else {
            // Sign-extended: a byte above 0x7f takes eight digits.
            name += FormatString("_%02x", static_cast<unsigned>(static_cast<signed char>(url[0])));
            url.remove_prefix(1);
        }
    }
}

} // namespace Vorna
