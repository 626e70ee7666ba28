#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"

namespace Vorna {

/// How a texture is sampled. Main thread only.
struct TextureSettings {
    static constexpr const char* kTypeName = "GLTextureSettings";
    static constexpr int32_t kMaxAnisoLevel = 16;

    template <class Visitor> void Transfer(Visitor& transfer);

    void Reset() { *this = {}; }

    /// Does nothing for a texture that the device does not know. The mip bias is not sent: it reaches the device
    /// through the texture environments.
    void Apply(TextureID texture, TextureDimension dimension, bool hasMipMap, bool forceNoAniso = false) const;

    /// The range to which `Apply` holds the anisotropy of every texture.
    static void SetGlobalAnisoLimits(int32_t minAniso, int32_t maxAniso);

    TextureFilterMode m_FilterMode = TextureFilterMode::Bilinear;
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    TextureWrapMode m_WrapMode = TextureWrapMode::Repeat;
};

} // namespace Vorna
