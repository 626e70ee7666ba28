#pragma once

#include "Runtime/Utilities/Flags.h"
#include "Runtime/Utilities/Strings.h"

#include <map>
#include <optional>

// The tags of passes and subshaders, and what their values mean to the renderer. Letter case matters in neither keys
// nor values.

namespace Vorna::ShadeLang {

using TagMap = std::map<std::string, std::string, LessIgnoreCase>;

/// Null when the key is absent.
const std::string* FindTag(const TagMap& tags, std::string_view key);
bool HasTagValue(const TagMap& tags, std::string_view key, std::string_view value);

/// With which lights a pass is drawn.
enum class LightMode : uint8_t {
    Vertex,
    VertexOrNone,
    VertexOnly,
    PixelOnly,
    Pixel,
    VertexOrPixel,
    VertexAndPixel,
    PixelOrNone,
    None,
    Always,
    ShadowCaster,
    ShadowCollector,
};

/// Whether the tags name that mode outright. Logs nothing.
bool HasLightMode(const TagMap& tags, LightMode mode);

/// The quality settings without which a pass is skipped.
enum class PassOptions : uint16_t { None = 0, SoftVegetation = 1 };

/// The tags of a pass in one word.
struct PassTags {
    /// A value that makes no sense is logged.
    static PassTags Parse(const TagMap& tags);

    bool operator==(const PassTags&) const = default;

    PassOptions requiredOptions = PassOptions::None;
    LightMode lightMode = LightMode::Vertex;
    uint8_t lightTextureCounts = 0; ///< Bit n: the pass serves lights with n textures.
};

inline constexpr int32_t kBackgroundQueue = 1000;
inline constexpr int32_t kGeometryQueue = 2000;
inline constexpr int32_t kTransparentQueue = 3000;
inline constexpr int32_t kOverlayQueue = 4000;

/// Reads the name of a queue with an optional offset: "Transparent+1".
std::optional<int32_t> ParseRenderQueue(std::string_view value);

} // namespace Vorna::ShadeLang

template <> inline constexpr bool Vorna::kIsFlagEnum<Vorna::ShadeLang::PassOptions> = true;
