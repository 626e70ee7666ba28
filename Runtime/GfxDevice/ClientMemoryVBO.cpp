/*
 * Holds vertex data in ordinary memory, either borrowed from the caller's arrays or copied into
 * one interleaved block. A flag tells which of the two m_Data points at, and Map forces the copy
 * before it hands out writable bytes. The dynamic buffer instead lends out the front of two
 * vectors that are kept between chunks.
 */
#include "Runtime/GfxDevice/ClientMemoryVBO.h"

namespace Vorna {

namespace {

template <class Element> std::span<Element> GrowTo(std::vector<Element>& memory, size_t count)
{
    // Replaces the vector instead of resizing it, so old contents are dropped, not carried over.
    // After a request for 100 elements, one for 40 gets the first 40 of the same memory.
    if (memory.size() < count)
        memory = std::vector<Element>(count);
    return std::span(memory).first(count);
}

} // namespace

void ClientMemoryVBO::UpdateVertexData(const VertexBufferData& data)
{
    m_Data = data;
    // Set before the copy, which clears it again. Without a copy, the caller's arrays must outlive
    // their use here.
    m_BorrowsVertices = true;
    if (OwnsVertexMemory())
        CopyVerticesToOwnMemory();
}

void ClientMemoryVBO::UpdateIndexData(const VertexBufferData& data)
{
    m_Data.indexData = data.indexData;
    m_Data.indexSize = data.indexSize;
    m_Data.indexCount = data.indexCount;
}

std::optional<MappedVertexStream> ClientMemoryVBO::Map()
{
    // Borrowed arrays are the mesh's own, and not to be written.
    if (m_BorrowsVertices)
        CopyVerticesToOwnMemory();
    return MappedVertexStream{m_OwnVertices, VertexLayout(m_Data.GetChannelMask()), m_Data.vertexCount};
}

void ClientMemoryVBO::CopyVerticesToOwnMemory()
{
    if (const size_t size = GetVertexDataSize(m_Data); size != m_OwnVertices.size())
        m_OwnVertices = std::vector<std::byte>(size);
    // Must run before the loop below, which redirects m_Data from the source arrays to this block.
    const auto stride = static_cast<int16_t>(CopyVertexChannelsInterleaved(m_Data, m_OwnVertices));

    // With no bytes there is no element to take an address of, so an empty block gets no channels
    // and all pointers become null.
    const VertexLayout layout(m_OwnVertices.empty() ? ChannelMask::None : m_Data.GetChannelMask());
    for (const VertexChannel channel : kVertexChannels) {
        if (layout.Has(channel))
            m_Data.SetChannel(channel, &m_OwnVertices[layout.GetOffset(channel)], stride);
        else
            m_Data.SetChannel(channel, nullptr);
    }
    m_BorrowsVertices = false;
}

std::optional<ChunkMemory> ClientMemoryDynamicVBO::Reserve(const Chunk&, size_t vertexBytes, size_t indexCount)
{
    // Growing replaces the memory, so spans from an earlier chunk must not be used after this.
    return ChunkMemory{GrowTo(m_Vertices, vertexBytes), GrowTo(m_Indices, indexCount)};
}

} // namespace Vorna
