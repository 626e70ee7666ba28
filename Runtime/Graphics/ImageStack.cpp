/*
 * Allocates the images as one block and finds each by its offset.
 */
#include "Runtime/Graphics/ImageStack.h"

namespace Vorna {

ImageStack::ImageStack(const MipChain& shape, int32_t count, size_t stride)
    : m_Shape(shape), m_Count(count), m_Stride(stride), m_Pixels(AllocatePixels(count * stride, shape.format))
{
}

MipChain ImageStack::operator[](int32_t index) const
{
    MipChain image = m_Shape;
    // With a stride of 100 bytes, image 2 starts at byte 200.
    image.data = m_Pixels && index >= 0 && index < m_Count ? m_Pixels.get() + index * m_Stride : nullptr;
    return image;
}

} // namespace Vorna
