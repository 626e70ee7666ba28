/*
 * Supplies vertex and index data to the shared vertex arrays, either from buffer objects or from
 * client memory. Uploads into buffer objects also record where each channel lies, as offsets in
 * the form of pointers, so all three kinds of geometry draw through the same PrepareDraw. Each
 * draw first binds its own vertex buffer or unbinds all buffers, since that decides whether the
 * pointers are read as offsets or addresses.
 */
#include "Runtime/GfxDevice/opengl/VertexBuffersGL.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>

namespace Vorna {

namespace {

const std::byte* AsPointer(size_t bufferOffset)
{
    return reinterpret_cast<const std::byte*>(bufferOffset);
}

// Works for addresses and buffer offsets alike. With vertices at offset 32, a channel 12 bytes
// into the layout is set to 44. A channel that the layout lacks becomes null, which PrepareDraw
// takes as absent.
void PointAtInterleaved(VertexBufferData& data, const VertexLayout& layout, const std::byte* vertices)
{
    for (const VertexChannel channel : kVertexChannels) {
        const std::byte* first = layout.Has(channel) ? vertices + layout.GetOffset(channel) : nullptr;
        data.SetChannel(channel, first, static_cast<int16_t>(layout.GetStride()));
    }
}

} // namespace

ArbBufferVBO::~ArbBufferVBO()
{
    for (const Buffer& buffer : {m_Vertices, m_Indices})
        m_Arrays.DeleteBuffer(buffer.target, buffer.name);
}

std::optional<std::span<std::byte>> ArbBufferVBO::Refill(Buffer& buffer, size_t contentBytes, GLenum usage)
{
    if (buffer.name == 0)
        glGenBuffersARB(1, &buffer.name);
    // The leading bytes are part of the storage but not of the returned span: 2400 bytes of
    // vertices after 32 leading bytes make a buffer of 2432.
    buffer.size = buffer.leadingBytes + contentBytes;
    m_Arrays.BindBuffer(buffer.target, buffer.name);
    glBufferDataARB(buffer.target, buffer.size, nullptr, usage);

    auto* memory = static_cast<std::byte*>(glMapBufferARB(buffer.target, GL_WRITE_ONLY));
    if (!memory)
        return std::nullopt;
    return std::span(memory + buffer.leadingBytes, contentBytes);
}

void ArbBufferVBO::UpdateVertexData(const VertexBufferData& data)
{
    // What is uploaded twice will likely be uploaded again.
    const bool isDynamic = GetStreamMode() == StreamMode::Dynamic || m_Vertices.name != 0;
    // The choice of usage has to precede this call, because Refill creates the name that tells a
    // first upload from a later one.
    const auto memory = Refill(m_Vertices, GetVertexDataSize(data), isDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    m_Arrays.GetDevice().GetStats().AddVertexUpload(m_Vertices.size);

    // After a failed mapping the empty mask makes every channel null, so no array is pointed at
    // storage that was never filled.
    const VertexLayout layout(memory ? data.GetChannelMask() : ChannelMask::None);
    PointAtInterleaved(m_Offsets, layout, AsPointer(m_Vertices.leadingBytes));
    m_Offsets.vertexCount = data.vertexCount;
    if (memory) {
        CopyVertexChannelsInterleaved(data, *memory);
        glUnmapBufferARB(m_Vertices.target);
    }
}

void ArbBufferVBO::UpdateIndexData(const VertexBufferData& data)
{
    const std::span<const std::byte> indices = data.GetIndexBytes();
    const auto memory = Refill(m_Indices, indices.size(), m_Indices.name != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    m_Arrays.GetDevice().GetStats().AddIndexUpload(m_Indices.size);

    // Null marks both a failed mapping and an empty index list, and DrawVBO returns early on it.
    m_Offsets.indexData = memory && !indices.empty() ? AsPointer(m_Indices.leadingBytes) : nullptr;
    m_Offsets.indexSize = data.indexSize;
    if (memory) {
        std::ranges::copy(indices, memory->begin());
        glUnmapBufferARB(m_Indices.target);
    }
}

void ArbBufferVBO::DrawVBO(const ChannelAssigns& channels, const DrawRange& range)
{
    if (!m_Offsets.indexData)
        return;
    // PrepareDraw sets pointers that capture this binding, so it must be in place first. The index
    // buffer is only read by the draw call itself, so binding it just before that is enough.
    m_Arrays.BindBuffer(m_Vertices.target, m_Vertices.name);
    m_Arrays.PrepareDraw(channels, m_Offsets);
    m_Arrays.BindBuffer(m_Indices.target, m_Indices.name);
    m_Arrays.DrawIndexed(m_Offsets, range);
}

std::optional<MappedVertexStream> ArbBufferVBO::Map()
{
    // With new storage, the driver need not wait for draws that still read the old.
    const auto memory = Refill(m_Vertices, GetVertexDataSize(m_Offsets), GL_DYNAMIC_DRAW);
    if (!memory)
        return std::nullopt;
    m_Arrays.GetDevice().GetStats().AddVertexUpload(m_Vertices.size);
    return MappedVertexStream{*memory, VertexLayout(m_Offsets.GetChannelMask()), m_Offsets.vertexCount};
}

void ArbBufferVBO::Unmap()
{
    // Unmapping acts on whichever buffer is bound, and other buffers may have been bound since
    // Map.
    m_Arrays.BindBuffer(m_Vertices.target, m_Vertices.name);
    glUnmapBufferARB(m_Vertices.target);
}

void VertexArrayVBO::DrawVBO(const ChannelAssigns& channels, const DrawRange& range)
{
    const VertexBufferData& data = GetData();
    if (!data.indexData)
        return;
    // With a buffer still bound, the context would take these client addresses as offsets into it.
    m_Arrays.UnbindBuffers();
    m_Arrays.PrepareDraw(channels, data);

    // The lock promises that the vertices stay unchanged until the unlock, so the driver may reuse
    // transformed ones. The extension rejects a count of 0. The pointers must be set before
    // locking, hence the place after PrepareDraw.
    const bool locks = GetGraphicsCaps().hasCompiledVertexArray && data.vertexCount > 0 &&
                       !m_Arrays.GetDevice().IsGpuProgramActive(GpuProgramKind::Vertex);
    if (locks)
        glLockArraysEXT(0, data.vertexCount);
    m_Arrays.DrawIndexed(data, range);
    if (locks)
        glUnlockArraysEXT();
}

void DynamicVBOGL::Draw(const Chunk& chunk, const ChannelAssigns& channels)
{
    VertexBufferData data;
    PointAtInterleaved(data, chunk.layout, GetVertices());
    m_Arrays.UnbindBuffers();
    m_Arrays.PrepareDraw(channels, data);

    // The indices are an address in client memory, which holds only because UnbindBuffers released
    // the index buffer too.
    if (chunk.primitive == ChunkPrimitive::IndexedTriangles)
        glDrawElements(GL_TRIANGLES, chunk.indexCount, GL_UNSIGNED_SHORT, GetIndices());
    else
        glDrawArrays(chunk.primitive == ChunkPrimitive::Quads ? GL_QUADS : GL_TRIANGLE_STRIP, 0, chunk.vertexCount);
    m_Arrays.GetDevice().GetStats().AddDrawStats(chunk.GetTriangleCount(), chunk.vertexCount);
}

} // namespace Vorna
