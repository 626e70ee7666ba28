#pragma once

#include "Runtime/GfxDevice/VertexChannels.h"

#include <optional>
#include <span>

namespace Vorna {

class ChannelAssigns;

enum class ChunkPrimitive : int32_t {
    IndexedTriangles = 0,
    TriangleStrip = 1,
    Quads = 2, ///< Four vertices each, and at most DynamicVBO::kMaxQuadsPerChunk.
};

/// Room for geometry that is drawn once.
struct ChunkMemory {
    std::span<std::byte> vertices; ///< Interleaved as VertexLayout places the channels.
    std::span<uint16_t> indices;   ///< Counting from the chunk's first vertex; empty unless the chunk is indexed.
};

/// The device's buffer for geometry that is rebuilt every frame: get a chunk, write it, release it, set up the pass,
/// draw it. One chunk is open at a time, and a released one can be drawn until the next is asked for.
class DynamicVBO {
public:
    static constexpr int32_t kMaxQuadsPerChunk = 16380;

    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    /// A maximum of 0 vertices reserves 8. Empty on failure: nothing is open then, so skip the draw.
    std::optional<ChunkMemory> GetChunk(ChannelMask channels, int32_t maxVertices, int32_t maxIndices,
                                        ChunkPrimitive primitive);
    /// Ends the writing, with the numbers really written.
    void ReleaseChunk(int32_t vertexCount, int32_t indexCount);
    /// Nothing for a chunk without vertices, or an indexed one without indices.
    void DrawChunk(const ChannelAssigns& channels);

protected:
    struct Chunk {
        bool IsDrawable() const;
        int32_t GetTriangleCount() const;

        VertexLayout layout;
        ChunkPrimitive primitive = ChunkPrimitive::IndexedTriangles;
        int32_t vertexCount = 0; ///< 0 until the chunk is released.
        int32_t indexCount = 0;
    };

    DynamicVBO() = default;

    virtual std::optional<ChunkMemory> Reserve(const Chunk& chunk, size_t vertexBytes, size_t indexCount) = 0;
    /// Called for every chunk that was reserved, drawable or not.
    virtual void Commit(const Chunk& chunk) = 0;
    /// Called only for a drawable chunk. Counts the draw in the statistics.
    virtual void Draw(const Chunk& chunk, const ChannelAssigns& channels) = 0;

private:
    Chunk m_Chunk;
    bool m_IsLocked = false;
};

} // namespace Vorna
