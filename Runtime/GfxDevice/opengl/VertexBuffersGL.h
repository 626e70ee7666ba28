#pragma once

#include "Runtime/GfxDevice/ClientMemoryVBO.h"
#include "Runtime/GfxDevice/opengl/VertexArraysGL.h"

namespace Vorna {

/// Geometry in buffer objects. If the driver cannot map one for an upload, nothing is drawn until the next.
class ArbBufferVBO final : public VBO {
public:
    explicit ArbBufferVBO(VertexArraysGL& arrays) : m_Arrays(arrays) {}
    ~ArbBufferVBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const VertexBufferData& data) override;
    void DrawVBO(const ChannelAssigns& channels, const DrawRange& range) override;
    size_t GetRuntimeMemorySize() const override { return m_Vertices.size + m_Indices.size; }

private:
    struct Buffer {
        GLenum target;
        size_t leadingBytes; ///< Left unused, since an offset of 0 would read as a null pointer.
        GLuint name = 0;
        size_t size = 0;
    };

    std::optional<MappedVertexStream> Map() override;
    void Unmap() override;

    /// Gives the buffer new storage, and maps the room for its contents. Nothing when that fails.
    std::optional<std::span<std::byte>> Refill(Buffer& buffer, size_t contentBytes, GLenum usage);

    VertexArraysGL& m_Arrays;
    Buffer m_Vertices{GL_ARRAY_BUFFER, 32};
    Buffer m_Indices{GL_ELEMENT_ARRAY_BUFFER, 8};
    VertexBufferData m_Offsets; ///< Its pointers are offsets into the buffers.
};

/// Geometry in client memory, for a driver without buffer objects.
class VertexArrayVBO final : public ClientMemoryVBO {
public:
    explicit VertexArrayVBO(VertexArraysGL& arrays) : m_Arrays(arrays) {}

    void DrawVBO(const ChannelAssigns& channels, const DrawRange& range) override;

private:
    VertexArraysGL& m_Arrays;
};

class DynamicVBOGL final : public ClientMemoryDynamicVBO {
public:
    explicit DynamicVBOGL(VertexArraysGL& arrays) : m_Arrays(arrays) {}

private:
    void Draw(const Chunk& chunk, const ChannelAssigns& channels) override;

    VertexArraysGL& m_Arrays;
};

} // namespace Vorna
