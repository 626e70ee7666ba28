/*
 * Keeps a copy of the buffer in plain memory, lets one range of it be locked at a time, and sends
 * that range to OpenGL on unlock.
 */
#include "Platform/Direct3D9/OverOpenGL/GLBuffer.h"

namespace Vorna::D3D9 {

GLBuffer::GLBuffer(size_t size, Usage usage) : m_Bytes(size)
{
    glNamedBufferData(m_Name, size, nullptr, HasAny(usage, Usage::Dynamic) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
}

Outcome<std::byte*> GLBuffer::Lock(size_t offset, size_t size, LockMode mode)
{
    if (!m_Locked.empty() || offset >= GetSize() || size > GetSize() - offset)
        return Result::InvalidCall;
    if (mode == LockMode::Discard)
        glInvalidateBufferData(m_Name);
    // A size of zero locks everything from the offset on: with 100 bytes, an offset of 40 gives
    // the last 60.
    m_Locked = std::span(m_Bytes).subspan(offset, size == 0 ? std::dynamic_extent : size);
    return &m_Bytes[offset];
}

void GLBuffer::Unlock()
{
    if (const auto locked = std::exchange(m_Locked, {}); !locked.empty())
        glNamedBufferSubData(m_Name, locked.data() - m_Bytes.data(), locked.size(), locked.data());
}

} // namespace Vorna::D3D9
