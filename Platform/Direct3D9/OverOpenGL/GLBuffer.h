#pragma once

#include "Platform/Direct3D9/Direct3D9.h"
#include "Platform/Direct3D9/OverOpenGL/GLObject.h"

namespace Vorna::D3D9 {

/// A lock hands out plain memory, which the unlock uploads: workers may fill many buffers at once without a context.
class GLBuffer final : public Buffer {
public:
    GLBuffer(size_t size, Usage usage);

    Outcome<std::byte*> Lock(size_t offset, size_t size, LockMode mode) override;
    void Unlock() override;

    GLuint GetName() const { return m_Name; }
    size_t GetSize() const { return m_Bytes.size(); }

private:
    BufferName m_Name = BufferName::Create(glCreateBuffers);
    std::vector<std::byte> m_Bytes;
    std::span<const std::byte> m_Locked;
};

} // namespace Vorna::D3D9
