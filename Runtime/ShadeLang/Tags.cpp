/*
 * Turns the text of tags into compact values: light modes, option flags, texture counts and queue
 * numbers. Keys are found through the case-blind order of TagMap, and values are compared without
 * case or raised to capitals to match the tables. Absent tags quietly give a default, while a bad
 * light mode or texture count is logged and parsing goes on.
 */
#include "Runtime/ShadeLang/Tags.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <limits>

namespace Vorna::ShadeLang {

namespace {

constexpr std::string_view kLightModeKey = "LIGHTMODE";

// Must stay in the order of LightMode, as ParseLightMode casts a position to the enum and
// HasLightMode indexes with it: "SHADOWCASTER" is at 10, the value of LightMode::ShadowCaster.
constexpr std::string_view kLightModeNames[] = {
    "VERTEX",         "VERTEXORNONE", "VERTEXONLY", "PIXELONLY", "PIXEL",        "VERTEXORPIXEL",
    "VERTEXANDPIXEL", "PIXELORNONE",  "NONE",       "ALWAYS",    "SHADOWCASTER", "SHADOWCOLLECTOR",
};

constexpr std::pair<std::string_view, int32_t> kQueues[] = {
    {"BACKGROUND", kBackgroundQueue},
    {"GEOMETRY", kGeometryQueue},
    {"TRANSPARENT", kTransparentQueue},
    {"OVERLAY", kOverlayQueue},
};

LightMode ParseLightMode(const std::string* value)
{
    // An absent tag and an unknown value end in different modes: VertexOrNone here, VertexOnly
    // below.
    if (!value)
        return LightMode::VertexOrNone;
    const auto found = std::ranges::find(kLightModeNames, ToUpper(*value));
    if (found != std::end(kLightModeNames))
        return static_cast<LightMode>(found - std::begin(kLightModeNames));
    LogError("Invalid lightMode: " + *value);
    return LightMode::VertexOnly;
}

PassOptions ParseRequiredOptions(const std::string* value)
{
    // A substring search, so the word may stand among others in the value.
    const bool softVegetation = value && ToUpper(*value).find("SOFTVEGETATION") != std::string::npos;
    return softVegetation ? PassOptions::SoftVegetation : PassOptions::None;
}

uint8_t ParseLightTextureCounts(const std::string* value)
{
    constexpr uint8_t kAnyCount = 0b111;
    if (!value)
        return kAnyCount;
    uint8_t counts = 0;
    // "01" gives 0b011 and "2" gives 0b100. Repeated digits change nothing, and an empty value
    // gives 0, no count at all.
    for (const char digit : *value) {
        if (digit >= '0' && digit <= '2')
            counts |= 1 << (digit - '0');
        else
            LogError("Invalid character in LightTexCount - must be 0, 1, or 2");
    }
    return counts;
}

bool BeginsWithNumber(std::string_view text)
{
    auto next = std::ranges::find_if_not(text, IsWhiteSpace);
    if (next != text.end() && (*next == '+' || *next == '-'))
        ++next;
    return next != text.end() && IsDigit(*next);
}

} // namespace

const std::string* FindTag(const TagMap& tags, std::string_view key)
{
    const auto found = tags.find(key);
    return found != tags.end() ? &found->second : nullptr;
}

bool HasTagValue(const TagMap& tags, std::string_view key, std::string_view value)
{
    const std::string* found = FindTag(tags, key);
    return found && EqualsIgnoreCase(*found, value);
}

bool HasLightMode(const TagMap& tags, LightMode mode)
{
    // False when the tag is absent, even for VertexOrNone, which ParseLightMode would give.
    return HasTagValue(tags, kLightModeKey, kLightModeNames[ToUnderlying(mode)]);
}

PassTags PassTags::Parse(const TagMap& tags)
{
    const LightMode lightMode = ParseLightMode(FindTag(tags, kLightModeKey));
    return {.requiredOptions = ParseRequiredOptions(FindTag(tags, "REQUIREOPTIONS")),
            .lightMode = lightMode,
            .lightTextureCounts = ParseLightTextureCounts(FindTag(tags, "LIGHTTEXCOUNT"))};
}

std::optional<int32_t> ParseRenderQueue(std::string_view value)
{
    for (const auto& [name, queue] : kQueues) {
        if (!EqualsIgnoreCase(value.substr(0, name.size()), name))
            continue;
        const std::string_view offset = value.substr(name.size());
        if (!offset.empty() && !BeginsWithNumber(offset))
            return std::nullopt;
        // The cap keeps the sum within int32_t: after "Geometry" an offset counts up to
        // 2147481647. Negative offsets pass unchanged, so "Geometry-10" is 1990.
        return queue + std::min(StringToInt(offset), std::numeric_limits<int32_t>::max() - queue);
    }
    return std::nullopt;
}

} // namespace Vorna::ShadeLang
