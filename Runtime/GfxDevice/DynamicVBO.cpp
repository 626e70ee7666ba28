/*
 * Runs the life of a chunk and leaves storage and drawing to the back end. GetChunk starts a fresh
 * description and reserves room, ReleaseChunk records the real counts and commits, and DrawChunk
 * passes on only what can be drawn.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"

#include "Runtime/GfxDevice/GfxTypes.h"

namespace Vorna {

namespace {

constexpr int32_t kDefaultChunkVertices = 8;

} // namespace

bool DynamicVBO::Chunk::IsDrawable() const
{
    const bool lacksIndices = primitive == ChunkPrimitive::IndexedTriangles && indexCount <= 0;
    return layout.GetChannels() != ChannelMask::None && vertexCount > 0 && !lacksIndices;
}

int32_t DynamicVBO::Chunk::GetTriangleCount() const
{
    switch (primitive) {
    case ChunkPrimitive::TriangleStrip: return CountPrimitives(ImmediatePrimitive::TriangleStrip, vertexCount);
    // Four vertices make two triangles, so 8 vertices count as 4.
    case ChunkPrimitive::Quads: return vertexCount / 2;
    default: return indexCount / 3;
    }
}

std::optional<ChunkMemory> DynamicVBO::GetChunk(ChannelMask channels, int32_t maxVertices, int32_t maxIndices,
                                                ChunkPrimitive primitive)
{
    // Resets both counts to 0, so a chunk that is drawn before its release draws nothing.
    m_Chunk = {.layout = VertexLayout(channels), .primitive = primitive};
    const size_t vertexCount = maxVertices > 0 ? maxVertices : kDefaultChunkVertices;
    const size_t indexCount = primitive == ChunkPrimitive::IndexedTriangles && maxIndices > 0 ? maxIndices : 0;

    const std::optional<ChunkMemory> memory = Reserve(m_Chunk, vertexCount * m_Chunk.layout.GetStride(), indexCount);
    // After a failed Reserve the chunk stays unlocked: ReleaseChunk then returns early, the counts
    // remain 0 and DrawChunk skips it.
    m_IsLocked = memory.has_value();
    return memory;
}

void DynamicVBO::ReleaseChunk(int32_t vertexCount, int32_t indexCount)
{
    if (!m_IsLocked)
        return;
    // Makes a second release a no-op, so each reserved chunk is committed at most once.
    m_IsLocked = false;
    m_Chunk.vertexCount = vertexCount;
    m_Chunk.indexCount = indexCount;
    Commit(m_Chunk);
}

void DynamicVBO::DrawChunk(const ChannelAssigns& channels)
{
    if (m_Chunk.IsDrawable())
        Draw(m_Chunk, channels);
}

} // namespace Vorna
