#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxTypes.h"

#include <vector>

namespace Vorna {

class RenderTexture;

struct TempBufferDescription {
    // In place of a side: that share of the current camera's.
    static constexpr int32_t kFullSize = -1;
    static constexpr int32_t kHalfSize = -2;
    static constexpr int32_t kThirdSize = -3;
    static constexpr int32_t kQuarterSize = -4;

    int32_t width = kFullSize;
    int32_t height = kFullSize;
    DepthBufferFormat depthFormat = DepthBufferFormat::None;
    RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
    bool isCubemap = false;
    bool isPowerOfTwo = false;

    bool operator==(const TempBufferDescription&) const = default;
};

/// Lends out render textures for the length of an effect. A returned texture is reused for the next request with the
/// same description, and destroyed once it has lain unused for a few frames. Main thread only.
class RenderBufferManager {
public:
    /// Null for a share of the camera's size while there is no camera, and for a cube map whose sides are not the same
    /// power of two. The device's resource is made at the first activation.
    RenderTexture* GetTempBuffer(TempBufferDescription description);
    /// Accepts null. A texture that is not on loan is an error.
    void ReleaseTempBuffer(RenderTexture* texture);

    /// Once a frame.
    void GarbageCollectTemporary();
    /// Destroys every texture, those on loan too.
    void Cleanup();

private:
    struct FreeBuffer {
        PPtr<RenderTexture> texture;
        uint32_t releaseFrame = 0;
    };

    RenderTexture* TakeFreeBuffer(const TempBufferDescription& description);
    RenderTexture* CreateBuffer(const TempBufferDescription& description);

    std::vector<FreeBuffer> m_Free; ///< In the order of their release.
    std::vector<PPtr<RenderTexture>> m_Taken;
    int32_t m_CreatedCount = 0;
    uint32_t m_Frame = 0;
};

/// A loan from the manager that ends with its owner. It is empty once a script has destroyed the texture.
class ScopedTempBuffer {
public:
    ScopedTempBuffer() = default;
    /// Empty unless the device could make the resource.
    explicit ScopedTempBuffer(const TempBufferDescription& description);
    ScopedTempBuffer(ScopedTempBuffer&& other) noexcept : m_Texture(std::exchange(other.m_Texture, {})) {}
    ~ScopedTempBuffer();

    ScopedTempBuffer& operator=(ScopedTempBuffer other) noexcept
    {
        std::swap(m_Texture, other.m_Texture);
        return *this;
    }

    RenderTexture* Get() const;
    explicit operator bool() const { return Get() != nullptr; }

private:
    PPtr<RenderTexture> m_Texture;
};

void InitializeRenderBufferManager();
/// Leaves the textures alone: they go with `RenderBufferManager::Cleanup`.
void CleanupRenderBufferManager();
RenderBufferManager& GetRenderBufferManager();

} // namespace Vorna
