/*
 * Numbers shader keywords by their position in one list, with the built-in names first.
 */
#include "Runtime/ShadeLang/ShaderKeywords.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Vorna {

namespace {

constexpr std::string_view kBuiltinNames[] = {
    "SPOT",        "DIRECTIONAL",    "DIRECTIONAL_COOKIE", "POINT",        "POINT_COOKIE", "POINT_NOATT",
    "SHADOWS_OFF", "SHADOWS_NATIVE", "SHADOWS_SCREEN",     "SHADOWS_CUBE", "SHADOWS_PCF4",
};

constinit std::vector<std::string> gNames;

} // namespace

ShaderKeyword ShaderKeywords::GetKeywordIndex(std::string_view name)
{
    if (gNames.empty())
        gNames.assign(std::begin(kBuiltinNames), std::end(kBuiltinNames));
    const auto found = std::ranges::find(gNames, name);
    // A new name gets the old size, which is where it is then appended: 11 for the first after the
    // 11 built-in ones. Once that number reaches Overflow, new names share it and are not stored.
    const auto keyword = static_cast<ShaderKeyword>(found - gNames.begin());
    if (found == gNames.end() && keyword != ShaderKeyword::Overflow)
        gNames.emplace_back(name);
    return keyword;
}

void ShaderKeywords::Cleanup()
{
    // The next lookup fills in the built-in names again.
    gNames.clear();
    s_EnabledMask = 0;
}

} // namespace Vorna
