#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"

namespace Vorna {

struct RenderTargetDescription {
    TextureID texture = TextureID::None; ///< The name under which the result is sampled.
    int32_t width = 0;
    int32_t height = 0;
    DepthBufferFormat depthFormat = DepthBufferFormat::None;
    bool isPowerOfTwo = false;
    bool isCubemap = false;
    bool hasMipMaps = false;
    RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;

    bool operator==(const RenderTargetDescription&) const = default;
};

/// The device's side of a render texture. Each back end derives its own, whose destructor frees what the API holds.
class RenderTarget {
public:
    RenderTarget(const RenderTargetDescription& description, int64_t memorySize)
        : m_Description(description), m_MemorySize(memorySize)
    {
    }
    virtual ~RenderTarget() = default;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// As created: without mip levels where the device cannot generate them.
    const RenderTargetDescription& GetDescription() const { return m_Description; }
    /// In bytes.
    int64_t GetMemorySize() const { return m_MemorySize; }

private:
    RenderTargetDescription m_Description;
    int64_t m_MemorySize;
};

/// Borrowed from the device until GfxDevice::DestroyRenderTexture. Null stands for the screen.
using RenderTextureHandle = RenderTarget*;

} // namespace Vorna
