#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VBO.h"

#include <vector>

// The storage of buffers that live in the player's own memory. A back end adds the drawing.

namespace Vorna {

class ClientMemoryVBO : public VBO {
public:
    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const VertexBufferData& data) override;
    size_t GetRuntimeMemorySize() const override { return m_OwnVertices.size(); }

    /// What to draw from.
    const VertexBufferData& GetData() const { return m_Data; }

protected:
    std::optional<MappedVertexStream> Map() override;
    void Unmap() override {}

private:
    void CopyVerticesToOwnMemory();

    VertexBufferData m_Data;
    std::vector<std::byte> m_OwnVertices;
    bool m_BorrowsVertices = true;
};

/// Its memory only grows, so that nothing is allocated once the largest chunk has been seen.
class ClientMemoryDynamicVBO : public DynamicVBO {
protected:
    std::optional<ChunkMemory> Reserve(const Chunk& chunk, size_t vertexBytes, size_t indexCount) final;
    void Commit(const Chunk&) final {}

    const std::byte* GetVertices() const { return m_Vertices.data(); }
    const uint16_t* GetIndices() const { return m_Indices.data(); }

private:
    std::vector<std::byte> m_Vertices;
    std::vector<uint16_t> m_Indices;
};

} // namespace Vorna
