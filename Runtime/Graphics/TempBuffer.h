#pragma once

#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace Vorna {

/// A loan from the `RenderBufferManager` that returns itself.
class TempBuffer {
public:
    TempBuffer() = default;
    explicit TempBuffer(const TempBufferDescription& description)
        : m_Texture(GetRenderBufferManager().GetTempBuffer(description))
    {
    }
    TempBuffer(TempBuffer&& other) noexcept : m_Texture(std::exchange(other.m_Texture, nullptr)) {}
    ~TempBuffer()
    {
        if (RenderTexture* texture = Get()) {
            texture->SetUpsideDown(false);
            GetRenderBufferManager().ReleaseTempBuffer(texture);
        }
    }

    TempBuffer& operator=(TempBuffer other) noexcept
    {
        std::swap(m_Texture, other.m_Texture);
        return *this;
    }

    /// Null when none was granted, or it has been destroyed since.
    RenderTexture* Get() const { return m_Texture.GetIfLoaded(); }

private:
    PPtr<RenderTexture> m_Texture;
};

} // namespace Vorna
