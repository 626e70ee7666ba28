#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The names of tags and layers: the built-in ones, and the game's own from the TagManager. Case matters.
// Main thread only.

namespace Vorna {

inline constexpr uint16_t kUntagged = 0;
inline constexpr uint16_t kRespawnTag = 1;
inline constexpr uint16_t kFinishTag = 2;
inline constexpr uint16_t kEditorOnlyTag = 3;
inline constexpr uint16_t kMainCameraTag = 5;
inline constexpr uint16_t kPlayerTag = 6;
inline constexpr uint16_t kGameControllerTag = 7;
inline constexpr uint16_t kFirstUserTag = 20000;
inline constexpr uint16_t kLastUserTag = 30000;

inline constexpr uint32_t kDefaultLayer = 0;
inline constexpr uint32_t kTransparentFXLayer = 1;
inline constexpr uint32_t kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kWaterLayer = 4;
inline constexpr uint32_t kFirstUserLayer = 8;
inline constexpr uint32_t kLayerCount = 32;

/// Forgets all names, then registers the built-in ones.
void RegisterDefaultTagsAndLayers();
/// The first registration of a name or a number wins; a later one is logged.
void RegisterTag(const std::string& name, int tag);
void RegisterLayer(uint32_t layer, const std::string& name);

/// Empty for an unknown tag.
const std::string& TagToName(int tag);
/// -1 for an unknown name.
int NameToTag(std::string_view name);
/// In id order.
std::vector<std::string> GetUserTagNames();

/// Empty for a layer that is unnamed or out of range.
const std::string& LayerToName(uint32_t layer);
/// -1 for an unknown name.
int NameToLayer(std::string_view name);

} // namespace Vorna
