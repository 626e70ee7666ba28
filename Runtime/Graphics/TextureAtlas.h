#pragma once

#include "Runtime/Math/Rect.h"

#include <optional>
#include <span>
#include <vector>

namespace Vorna {

class Texture2D;

/// Without the upload the device is not touched, so the loader thread may pack an atlas that it made.
enum class AtlasUpload : bool { No, Yes };

/// Redefines `atlas` to hold all the textures, and gives the place of each in texture coordinates. A texture that is
/// listed twice is packed once, a null one gets an empty rectangle, and the atlas may be among them. Textures shrink
/// when they do not fit into `maxSize` or the device's limit; nothing is returned when even that fails.
std::optional<std::vector<Rectf>> PackTextureAtlas(Texture2D& atlas, std::span<Texture2D* const> textures,
                                                   int32_t maxSize, int32_t padding, AtlasUpload upload);

} // namespace Vorna
