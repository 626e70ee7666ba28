#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Image/TextureFormat.h"

#include <span>

// What the device is told of a texture. Pixels are borrowed for the length of the call, and the caller has checked
// that they fill the sizes given. Mip levels lie back to back, the largest first.

namespace Vorna {

enum class UploadMode : int32_t {
    Update = 0, ///< Replace the pixels of the texture as it stands; one that does not exist yet is created.
    Create = 1, ///< Define its storage anew.
};

struct Texture2DUpload {
    TextureID texture = TextureID::None;
    TextureDimension dimension = TextureDimension::Tex2D; ///< Anything else is refused with an error.
    std::span<const uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    TextureFormat format{};
    int32_t mipCount = 1;
    UploadMode mode = UploadMode::Create;
    int32_t skipLevels = 0; ///< How many of the largest levels the quality setting leaves out.
};

struct TextureRegionUpload {
    TextureID texture = TextureID::None;
    std::span<const uint8_t> pixels; ///< Of the region alone.
    int32_t mipLevel = 0;
    DeviceRect region;
    TextureFormat format{};
};

struct TextureCubeUpload {
    TextureID texture = TextureID::None;
    std::span<const uint8_t> pixels; ///< Six faces in the order of CubemapFace, each with its mip levels.
    size_t bytesPerFace = 0;
    int32_t size = 0;
    TextureFormat format{};
    int32_t mipCount = 1;
    UploadMode mode = UploadMode::Create;
};

struct Texture3DUpload {
    TextureID texture = TextureID::None;
    std::span<const uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    TextureFormat format{};
    int32_t mipCount = 1;
    UploadMode mode = UploadMode::Create;
};

struct TextureRectUpload {
    TextureID texture = TextureID::None;
    std::span<const uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    TextureFormat format{};
    UploadMode mode = UploadMode::Create;
};

/// The modes may come straight from game data: a back end checks their range before it indexes a table.
struct SamplerSettings {
    TextureFilterMode filter = TextureFilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    int32_t anisoLevel = 1;
    bool hasMipMaps = false;

    /// Without mip levels, trilinear filtering is bilinear.
    TextureFilterMode GetEffectiveFilter() const
    {
        return filter == TextureFilterMode::Trilinear && !hasMipMaps ? TextureFilterMode::Bilinear : filter;
    }

    bool operator==(const SamplerSettings&) const = default;
};

} // namespace Vorna
