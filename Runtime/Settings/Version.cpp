/*
 * Reads a version from left to right, each helper taking its characters off the front of the same
 * view, and packs the parts so that the more significant ones lie in the higher bits.
 */
#include "Runtime/Settings/Version.h"

#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

constexpr size_t kMaxBuildDigits = 3;

/// Takes one character, if there is one. What is no digit counts as 0.
uint32_t TakeDigit(std::string_view& text)
{
    if (text.empty())
        return 0;
    const char c = text.front();
    text.remove_prefix(1);
    return IsDigit(c) ? c - '0' : 0;
}

uint32_t TakeMajor(std::string_view& text)
{
    const uint32_t first = TakeDigit(text);
    // Takes two digits at most: "10" gives 0x10.
    return !text.empty() && IsDigit(text.front()) ? first << 4 | TakeDigit(text) : first;
}

uint32_t TakeDottedDigit(std::string_view& text)
{
    if (!text.starts_with('.'))
        return 0;
    text.remove_prefix(1);
    return TakeDigit(text);
}

// The numbers rise towards release, and an unknown letter sorts below them all.
uint32_t GetKind(char letter)
{
    switch (ToLowerChar(letter)) {
    case 'd': return 2;
    case 'a': return 4;
    case 'b': return 6;
    case 'f':
    case 'r': return 8;
    default: return 0;
    }
}

} // namespace

std::string_view GetProductAddress()
{
    return VORNA_PRODUCT_ADDRESS;
}

int32_t ParseVersion(std::string_view text)
{
    if (text.empty())
        return 0;
    const uint32_t major = TakeMajor(text);
    const uint32_t minor = TakeDottedDigit(text);
    const uint32_t fix = TakeDottedDigit(text);
    // Gives the kind a letter to read: "2.6" becomes 0x02608000.
    if (text.empty())
        text = "r";

    uint32_t build = 0;
    // Three digits fill the 12 bits below the kind; a fourth would spill into it. "f12" gives
    // 0x012.
    for (std::string_view digits = text.substr(1, kMaxBuildDigits); !digits.empty();)
        build = build << 4 | TakeDigit(digits);
    return static_cast<int32_t>(major << 24 | minor << 20 | fix << 16 | GetKind(text.front()) << 12 | build);
}

} // namespace Vorna
