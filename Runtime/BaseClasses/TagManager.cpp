/*
 * Passes the tag and layer tables through one Transfer for reading and writing: local copies are
 * filled from the tables, handed to the visitor and, on reading, registered anew. Tags are stored
 * without numbers, so a name's place in the list decides its tag, counting from `kFirstUserTag`.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Utilities/Strings.h"

#include <array>

namespace Vorna {
namespace {

using LayerNames = std::array<std::string, kLayerCount>;

/// The stored list always ends with an empty name.
std::vector<std::string> GetStoredTags()
{
    std::vector<std::string> tags = GetUserTagNames();
    // `{"Enemy"}` becomes `{"Enemy", ""}`. A list that was read already ends with an empty name
    // and does not grow with each save.
    if (tags.empty() || !tags.back().empty())
        tags.emplace_back();
    return tags;
}

void RegisterStoredNames(const std::vector<std::string>& tags, const LayerNames& layers)
{
    // Empties the tables first, so that the names read replace the old ones instead of being
    // reported as duplicates.
    RegisterDefaultTagsAndLayers();
    int tag = kFirstUserTag;
    for (const std::string& name : tags)
        RegisterTag(name, tag++);
    // Built-in layers are passed over: their names come from the defaults, whatever was read.
    for (uint32_t layer = kFirstUserLayer; layer < kLayerCount; ++layer)
        RegisterLayer(layer, layers[layer]);
}

} // namespace

VORNA_REGISTER_CLASS(TagManager);

template <class Visitor> void TagManager::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);

    std::vector<std::string> tags = GetStoredTags();
    transfer.Transfer(tags, "tags", MetaFlags::Simple);

    LayerNames layers;
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
        const bool isBuiltin = layer < kFirstUserLayer;
        const std::string fieldName = FormatString(isBuiltin ? "Builtin Layer %d" : "User Layer %d", layer);
        layers[layer] = LayerToName(layer);
        transfer.Transfer(layers[layer], fieldName.c_str(),
                          isBuiltin ? MetaFlags::Simple | MetaFlags::ReadOnly : MetaFlags::Simple);
        transfer.Align();
    }

    if constexpr (Visitor::kIsReading)
        RegisterStoredNames(tags, layers);
}

} // namespace Vorna
