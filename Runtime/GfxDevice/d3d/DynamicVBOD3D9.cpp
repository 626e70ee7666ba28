/*
 * Streams short-lived geometry through two ring buffers, one for vertices and one for indices.
 * Reserve locks room for a chunk, Commit unlocks it and moves the rings on by what was used, and
 * Draw then reads from the position that the last lock left in firstElement. The calls must come
 * in that order, and Draw must come before the next Reserve, which changes that position. Quads
 * share a separate index buffer that is built at their first draw.
 */
#include "Runtime/GfxDevice/d3d/DynamicVBOD3D9.h"

#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

using D3D9::Usage;

std::byte* DynamicVBOD3D9::Ring::Lock(D3D9::Device& api, size_t size, size_t elementSize)
{
    // Gives up a lock that was not committed, without advancing, so its room is used again.
    Unlock(0);
    // Doubling the size leaves room for further chunks before the ring wraps. If creation fails,
    // buffer stays null and the next call tries again.
    if (capacity < size) {
        capacity = 2 * size;
        buffer = nullptr;
    }
    if (!buffer) {
        const auto created = (api.*create)(capacity, Usage::Dynamic | Usage::WriteOnly, D3D9::Pool::Default);
        if (!created) {
            PrintToConsole("d3d: failed to create dynamic %s buffer of size %zu [%s]\n", kind, capacity,
                           D3D9ErrorName(created.result).c_str());
            return nullptr;
        }
        buffer = created.value;
    }

    // Draws address the buffer in whole elements, so the offset is rounded up to a multiple of the
    // element size. Offset 100 with a stride of 24 becomes 120, which is element 5.
    offset = (offset + elementSize - 1) / elementSize * elementSize;
    // With a capacity of 1000, 100 bytes at offset 960 would end at 1060, so they go to the start
    // instead.
    const bool wraps = offset + size > capacity;
    offset = wraps ? 0 : offset;
    firstElement = static_cast<uint32_t>(offset / elementSize);

    // Discard hands out fresh memory while the GPU may still read the old contents. NoOverwrite
    // promises that data already submitted is left alone, which holds because the offset has moved
    // past it, and so avoids waiting.
    const auto locked =
        wraps ? buffer->Lock(0, 0, D3D9::LockMode::Discard) : buffer->Lock(offset, size, D3D9::LockMode::NoOverwrite);
    isLocked = static_cast<bool>(locked);
    if (!locked && wraps) {
        PrintToConsole("d3d: failed to lock dynamic %s buffer with discard [%s]\n", kind,
                       D3D9ErrorName(locked.result).c_str());
    } else if (!locked) {
        PrintToConsole("d3d: failed to lock %s buffer, offset %zu size %zu [%s]\n", nameForLockFailure, offset, size,
                       D3D9ErrorName(locked.result).c_str());
    }
    return locked.value;
}

void DynamicVBOD3D9::Ring::Unlock(size_t writtenSize)
{
    // Does nothing on a ring that is not locked, so Commit may call it for chunks without indices.
    if (std::exchange(isLocked, false)) {
        buffer->Unlock();
        offset += writtenSize;
    }
}

std::optional<ChunkMemory> DynamicVBOD3D9::Reserve(const Chunk& chunk, size_t vertexBytes, size_t indexCount)
{
    D3D9::Device& api = m_Device.GetApi();
    std::byte* const vertices = vertexBytes > 0 ? m_Vertices.Lock(api, vertexBytes, chunk.layout.GetStride()) : nullptr;
    if (!vertices)
        return std::nullopt;
    if (indexCount == 0)
        return ChunkMemory{{vertices, vertexBytes}};

    std::byte* const indices = m_Indices.Lock(api, indexCount * sizeof(uint16_t), sizeof(uint16_t));
    if (!indices) {
        // A chunk needs both parts, so the vertex room is returned unused.
        m_Vertices.Unlock(0);
        return std::nullopt;
    }
    return ChunkMemory{{vertices, vertexBytes}, {reinterpret_cast<uint16_t*>(indices), indexCount}};
}

void DynamicVBOD3D9::Commit(const Chunk& chunk)
{
    // The sizes come from the finished chunk, which may have used less than was reserved. One that
    // cannot be drawn advances neither ring.
    m_Vertices.Unlock(chunk.IsDrawable() ? size_t(chunk.vertexCount) * chunk.layout.GetStride() : 0);
    m_Indices.Unlock(chunk.IsDrawable() ? chunk.indexCount * sizeof(uint16_t) : 0);
}

void DynamicVBOD3D9::Draw(const Chunk& chunk, const ChannelAssigns& channels)
{
    if (chunk.primitive == ChunkPrimitive::Quads && !ProvideQuadIndices())
        return;
    // Neither a draw nor its statistics are recorded when the state cannot be prepared.
    if (!m_Device.PrepareBufferDraw(m_Vertices.buffer, chunk.layout, channels))
        return;

    D3D9::Device& api = m_Device.GetApi();
    const uint32_t triangles = chunk.GetTriangleCount();
    switch (chunk.primitive) {
    case ChunkPrimitive::TriangleStrip:
        api.DrawPrimitive(D3D9::PrimitiveType::TriangleStrip, m_Vertices.firstElement, triangles);
        break;
    case ChunkPrimitive::Quads: DrawQuads(chunk.vertexCount / 4); break;
    case ChunkPrimitive::IndexedTriangles:
        api.SetIndices(m_Indices.buffer);
        // The chunk's indices count from its own first vertex, and baseVertex shifts them to its
        // place in the ring.
        api.DrawIndexedPrimitive({.baseVertex = static_cast<int32_t>(m_Vertices.firstElement),
                                  .vertexCount = static_cast<uint32_t>(chunk.vertexCount),
                                  .startIndex = m_Indices.firstElement,
                                  .primitiveCount = triangles});
        break;
    }
    m_Device.GetStats().AddDrawStats(triangles, chunk.vertexCount);
}

void DynamicVBOD3D9::DrawQuads(int32_t quadCount)
{
    D3D9::Device& api = m_Device.GetApi();
    api.SetIndices(*m_QuadIndices);
    // The shared index buffer covers kMaxQuadsPerChunk quads, so a larger chunk is split, and
    // baseVertex moves on by four vertices per quad already drawn.
    for (int32_t first = 0; first < quadCount; first += kMaxQuadsPerChunk) {
        const uint32_t count = std::min(quadCount - first, kMaxQuadsPerChunk);
        api.DrawIndexedPrimitive({.baseVertex = static_cast<int32_t>(m_Vertices.firstElement) + 4 * first,
                                  .vertexCount = 4 * count,
                                  .primitiveCount = 2 * count});
    }
}

bool DynamicVBOD3D9::ProvideQuadIndices()
{
    // An empty optional means not yet tried, and a null buffer means that it failed.
    if (m_QuadIndices)
        return *m_QuadIndices != nullptr;
    // Recorded as failed up front, so that an early return below is not retried and logged again
    // with each draw.
    m_QuadIndices = nullptr;

    const std::vector<uint16_t> indices = MakeQuadIndices(kMaxQuadsPerChunk);
    const auto bytes = std::as_bytes(std::span(indices));
    // A managed buffer survives a device reset, unlike the rings' buffers in the default pool, so
    // it needs filling just once.
    const auto buffer = m_Device.GetApi().CreateIndexBuffer(bytes.size(), Usage::WriteOnly, D3D9::Pool::Managed);
    if (!buffer) {
        PrintToConsole("d3d: failed to create quads index buffer [%s]\n", D3D9ErrorName(buffer.result).c_str());
        return false;
    }
    const auto locked = buffer.value->Lock(0, 0, D3D9::LockMode::Plain);
    if (!locked) {
        PrintToConsole("d3d: failed to lock quads index buffer [%s]\n", D3D9ErrorName(locked.result).c_str());
        return false;
    }
    std::ranges::copy(bytes, locked.value);
    buffer.value->Unlock();
    m_QuadIndices = buffer.value;
    return true;
}

} // namespace Vorna
