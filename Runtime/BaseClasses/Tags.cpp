/*
 * Keeps tags and layers in paired tables, one from name to number and one from number to name.
 * `RegisterDefaultTagsAndLayers` empties them all and enters the built-in names, after which
 * further names can be added. A name or number that is already taken keeps its first entry, and
 * the later one is reported. The tables have no lock.
 */
#include "Runtime/BaseClasses/Tags.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Utilities/Log.h"

#include <array>
#include <map>

namespace Vorna {
namespace {

struct BuiltinName {
    const char* name;
    int number;
};

constexpr BuiltinName kBuiltinTags[] = {
    {"Untagged", kUntagged},        {"Respawn", kRespawnTag},       {"Finish", kFinishTag},
    {"EditorOnly", kEditorOnlyTag}, {"MainCamera", kMainCameraTag}, {"GameController", kGameControllerTag},
    {"Player", kPlayerTag},
};

constexpr BuiltinName kBuiltinLayers[] = {
    {"Default", kDefaultLayer},
    {"TransparentFX", kTransparentFXLayer},
    {"Ignore Raycast", kIgnoreRaycastLayer},
    {"Water", kWaterLayer},
};

using NumbersByName = std::map<std::string, int, std::less<>>;

// The lookups return references, so the empty answer needs a string that outlives the call.
const std::string kNoName;
NumbersByName gTags;
std::map<int, std::string> gTagNames;
NumbersByName gLayers;
std::array<std::string, kLayerCount> gLayerNames;

void ReportDuplicate(const std::string& kind, const std::string& name)
{
    LogInfo("Default GameObject " + kind + ": " + name + " already registered", FindManager<TagManager>());
}

int FindNumber(const NumbersByName& numbers, std::string_view name)
{
    // The transparent comparison of `NumbersByName` lets a `string_view` be looked up without
    // building a string.
    const auto found = numbers.find(name);
    return found != numbers.end() ? found->second : -1;
}

} // namespace

void RegisterDefaultTagsAndLayers()
{
    gTags.clear();
    gTagNames.clear();
    gLayers.clear();
    gLayerNames = {};
    for (const auto& [name, tag] : kBuiltinTags)
        RegisterTag(name, tag);
    for (const auto& [name, layer] : kBuiltinLayers)
        RegisterLayer(layer, name);
}

void RegisterTag(const std::string& name, int tag)
{
    // The two tables are filled independently. If "Player" comes again as a user tag, that is
    // reported and `NameToTag` still gives `kPlayerTag`, but `TagToName` gives "Player" for both
    // numbers. Repeated empty names are not reported here.
    if (!gTags.emplace(name, tag).second && !name.empty())
        ReportDuplicate("Tag", name);
    if (!gTagNames.emplace(tag, name).second)
        ReportDuplicate("Tag for name", name);
}

void RegisterLayer(uint32_t layer, const std::string& name)
{
    if (!gLayers.emplace(name, layer).second && !name.empty())
        ReportDuplicate("BitMask", name);
    // An empty name counts as free, so a layer registered without a name can still be given one.
    // `at` throws for a layer of `kLayerCount` or more.
    if (gLayerNames.at(layer).empty())
        gLayerNames[layer] = name;
    else
        ReportDuplicate("BitMask for name", name);
}

// The reference points into the table and ends when `RegisterDefaultTagsAndLayers` clears it.
const std::string& TagToName(int tag)
{
    const auto found = gTagNames.find(tag);
    return found != gTagNames.end() ? found->second : kNoName;
}

int NameToTag(std::string_view name)
{
    return FindNumber(gTags, name);
}

std::vector<std::string> GetUserTagNames()
{
    std::vector<std::string> names;
    // The map is ordered by tag, so the names come out in number order, on which the stored list
    // relies.
    for (const auto& [tag, name] : gTagNames) {
        if (tag >= kFirstUserTag && tag <= kLastUserTag)
            names.push_back(name);
    }
    return names;
}

const std::string& LayerToName(uint32_t layer)
{
    // A caller's -1 arrives as 4294967295, so one comparison covers both ends of the range.
    return layer < kLayerCount ? gLayerNames[layer] : kNoName;
}

int NameToLayer(std::string_view name)
{
    return FindNumber(gLayers, name);
}

} // namespace Vorna
