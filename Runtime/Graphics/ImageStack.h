#pragma once

#include "Runtime/Image/Image.h"
#include "Runtime/Image/MipChain.h"

namespace Vorna {

/// Owns the pixels of a texture: images of one size and format, each with its mip levels, back to back.
class ImageStack {
public:
    ImageStack() = default;
    /// Zeroed images of the size and format of `shape`, `stride` bytes apart. Empty when there is not that much memory.
    ImageStack(const MipChain& shape, int32_t count, size_t stride);
    ImageStack(const MipChain& shape, int32_t count) : ImageStack(shape, count, shape.CalculateSize()) {}

    explicit operator bool() const { return m_Pixels != nullptr; }
    size_t GetStride() const { return m_Stride; }
    std::span<uint8_t> GetBytes() const { return {m_Pixels.get(), m_Pixels ? m_Count * m_Stride : 0}; }

    /// It has no data when there is no such image.
    MipChain operator[](int32_t index) const;

private:
    MipChain m_Shape;
    int32_t m_Count = 0;
    size_t m_Stride = 0;
    PixelBuffer m_Pixels;
};

} // namespace Vorna
