#pragma once

#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Utilities/List.h"

#include <optional>

namespace Vorna {

class ChannelAssigns;

enum class StreamMode : int32_t {
    Static = 0,  ///< Written rarely.
    Dynamic = 1, ///< Rewritten every frame.
};

/// The part of a vertex buffer that one draw covers.
struct DrawRange {
    uint32_t firstIndexByte = 0;
    int32_t indexCount = 0;
    bool isStrip = false;
    int32_t triangleCount = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
};

/// Interleaved vertices to be written. The old contents may be gone, and reading may be slow.
struct MappedVertexStream {
    std::span<std::byte> bytes;
    VertexLayout layout;
    int32_t vertexCount = 0;
};

/// The vertices and indices of a mesh, as the device keeps them. Create and destroy it on the main thread, while its
/// device lives.
class VBO {
public:
    virtual ~VBO() = default;
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    /// Set both before the first upload.
    void SetStreamMode(StreamMode mode) { m_StreamMode = mode; }
    /// Makes a buffer in client memory copy the vertices. Otherwise such a buffer draws straight from the caller's
    /// arrays, as it always does for indices: after changing or freeing those, upload again before the next draw.
    void SetOwnsVertexMemory(bool owns) { m_OwnsVertexMemory = owns; }
    StreamMode GetStreamMode() const { return m_StreamMode; }
    bool OwnsVertexMemory() const { return m_OwnsVertexMemory; }

    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    /// Later draws read indices of the size given here.
    virtual void UpdateIndexData(const VertexBufferData& data) = 0;
    /// Indexed triangles with the device's current state; nothing while the buffer has no indices.
    virtual void DrawVBO(const ChannelAssigns& channels, const DrawRange& range) = 0;

    /// Empty when the buffer cannot be mapped.
    std::optional<MappedVertexStream> MapVertexStream();
    /// Does nothing unless the stream is mapped.
    void UnmapVertexStream();

    /// True when a device reset took the vertices, which the owner then uploads again.
    virtual bool IsVertexBufferLost() const { return false; }
    /// The bytes of vertex and index storage.
    virtual size_t GetRuntimeMemorySize() const = 0;

protected:
    VBO();

    virtual std::optional<MappedVertexStream> Map() = 0;
    virtual void Unmap() = 0;

private:
    ListNode<VBO> m_ListNode{this};
    StreamMode m_StreamMode = StreamMode::Static;
    bool m_OwnsVertexMemory = false;
    bool m_IsMapped = false;
};

/// Every vertex buffer that lives.
List<VBO>& GetAllVBOs();
size_t GetVBOCount();
size_t GetTotalVBOMemory();

} // namespace Vorna
