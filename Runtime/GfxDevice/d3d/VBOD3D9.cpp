/*
 * Holds a mesh's vertices and indices in Direct3D buffers and draws from them. An update sizes the
 * buffer exactly, locks it, copies the data and unlocks it; `Map` instead hands the locked
 * vertices to the caller until `Unmap`. Vertices have to be uploaded before they can be mapped or
 * drawn. After `ReleaseForReset` they must be uploaded again, while the indices stay.
 */
#include "Runtime/GfxDevice/d3d/VBOD3D9.h"

#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

using D3D9::Pool;
using D3D9::Usage;

// A buffer is reused only for exactly the same size; a smaller one also leads to a new buffer. On
// success the buffer is left locked, and the caller must unlock it.
template <class Create>
std::byte* VBOD3D9::LockWithSize(SizedBuffer& sized, size_t size, const char* kind, D3D9::LockMode mode, Create create)
{
    if (sized.size != size) {
        // The old buffer is let go before the new one is made, so both need not fit in memory at
        // once. The pointer kept here is only printed, never followed.
        const void* old = std::exchange(sized, {}).buffer.get();
        // A size of 0 counts as success without a buffer, so the old one goes and null is returned
        // with no message.
        const D3D9::Outcome<D3D9::Ref<D3D9::Buffer>> created = size > 0 ? create() : D3D9::Result::Ok;
        const std::string error = D3D9ErrorName(created.result);
        if (created)
            sized = {created.value, size};
        else if (old)
            PrintToConsole("d3d: failed to resize %s buffer %p to size %zu [%s]\n", kind, old, size, error.c_str());
        else
            PrintToConsole("d3d: failed to create %s buffer of size %zu [%s]\n", kind, size, error.c_str());
    }
    if (!sized.buffer)
        return nullptr;

    const auto locked = sized.buffer->Lock(0, 0, mode);
    if (!locked) {
        PrintToConsole("d3d: failed to lock %s buffer %p [%s]\n", kind, static_cast<void*>(sized.buffer.get()),
                       D3D9ErrorName(locked.result).c_str());
    }
    return locked.value;
}

D3D9::LockMode VBOD3D9::GetVertexLockMode() const
{
    // Discard lets the driver hand out fresh memory instead of waiting for draws that still read
    // the old. Direct3D allows it only for buffers created as dynamic.
    return GetStreamMode() == StreamMode::Dynamic ? D3D9::LockMode::Discard : D3D9::LockMode::Plain;
}

void VBOD3D9::UpdateVertexData(const VertexBufferData& data)
{
    const bool isDynamic = GetStreamMode() == StreamMode::Dynamic;
    if (isDynamic)
        m_Device.GetDynamicBuffers().push_back(m_DynamicListNode);

    const size_t size = GetVertexDataSize(data);
    std::byte* const bytes = LockWithSize(m_Vertices, size, "vertex", GetVertexLockMode(), [&] {
        // Direct3D does not allow dynamic buffers in the managed pool. Those in the default pool
        // must be released before a device reset, while managed ones are restored by the runtime.
        return m_Device.GetApi().CreateVertexBuffer(size, Usage::WriteOnly | (isDynamic ? Usage::Dynamic : Usage::None),
                                                    isDynamic ? Pool::Default : Pool::Managed);
    });
    // On failure the count is 0, but the layout already describes the new data.
    m_VertexCount = bytes ? data.vertexCount : 0;
    m_Layout = VertexLayout(data.GetChannelMask());
    if (!bytes)
        return;
    CopyVertexChannelsInterleaved(data, {bytes, size});
    m_Vertices.buffer->Unlock();
    m_Device.GetStats().AddVertexUpload(size);
}

void VBOD3D9::UpdateIndexData(const VertexBufferData& data)
{
    const std::span<const std::byte> indices = data.GetIndexBytes();
    const size_t size = indices.size();
    std::byte* const bytes = LockWithSize(m_Indices, size, "index", D3D9::LockMode::Plain, [&] {
        return m_Device.GetApi().CreateIndexBuffer(size, Usage::WriteOnly, Pool::Managed);
    });
    if (!bytes)
        return;

    // Changed only once the lock has succeeded, because `DrawVBO` divides by it to turn byte
    // offsets into indices.
    m_IndexSize = data.indexSize;
    std::ranges::copy(indices, bytes);
    m_Indices.buffer->Unlock();
    m_Device.GetStats().AddIndexUpload(size);
}

void VBOD3D9::DrawVBO(const ChannelAssigns& channels, const DrawRange& range)
{
    // Having no indices is a normal empty mesh and draws nothing, without a message. Missing
    // vertices are reported.
    if (m_Indices.size == 0)
        return;
    if (!m_Vertices.buffer)
        return PrintToConsole("d3d: VB or IB is null\n");
    if (!m_Device.PrepareBufferDraw(m_Vertices.buffer, m_Layout, channels))
        return;

    const int32_t stripTriangles = CountPrimitives(ImmediatePrimitive::TriangleStrip, range.indexCount);
    m_Device.GetApi().SetIndices(m_Indices.buffer);
    // The range gives its start in bytes: byte 12 with 16-bit indices is index 6. A strip of 10
    // indices makes 8 triangles, as each index after the second adds one; a list uses the range's
    // own count.
    m_Device.GetApi().DrawIndexedPrimitive({
        .type = range.isStrip ? D3D9::PrimitiveType::TriangleStrip : D3D9::PrimitiveType::TriangleList,
        .minIndex = static_cast<uint32_t>(range.firstVertex),
        .vertexCount = static_cast<uint32_t>(range.vertexCount),
        .startIndex = range.firstIndexByte / m_IndexSize,
        .primitiveCount = static_cast<uint32_t>(range.isStrip ? stripTriangles : range.triangleCount),
        .indexSize = m_IndexSize,
    });
    m_Device.GetStats().AddDrawStats(range.triangleCount, range.vertexCount);
}

std::optional<MappedVertexStream> VBOD3D9::Map()
{
    if (!m_Vertices.buffer) {
        PrintToConsole("d3d: attempt to map null vertex buffer\n");
        return std::nullopt;
    }
    // For dynamic vertices this discards the old contents, so the writer must fill every vertex
    // that will be drawn.
    const auto locked = m_Vertices.buffer->Lock(0, 0, GetVertexLockMode());
    if (!locked) {
        PrintToConsole("d3d: failed to map vertex buffer %p of size %zu [%s]\n",
                       static_cast<void*>(m_Vertices.buffer.get()), m_Vertices.size,
                       D3D9ErrorName(locked.result).c_str());
        return std::nullopt;
    }
    // The whole buffer counts as uploaded, however much of it the caller writes.
    m_Device.GetStats().AddVertexUpload(m_Vertices.size);
    return MappedVertexStream{{locked.value, m_Vertices.size}, m_Layout, m_VertexCount};
}

void VBOD3D9::Unmap()
{
    m_Vertices.buffer->Unlock();
}

void VBOD3D9::ReleaseForReset()
{
    // A mapped buffer has to be unlocked while it is still held. Emptying the record also sets its
    // size to 0, so the next update creates a buffer even for the same size.
    UnmapVertexStream();
    m_Vertices = {};
}

} // namespace Vorna
