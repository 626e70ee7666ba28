/*
 * Gathers a mesh's vertex channels and indices into a VertexBufferData and hands that to a VBO,
 * either the mesh's own, created on first use, or one that the caller passes in. Both paths go
 * through FillVertexBufferData. The shared one also tracks pending changes and requested channels,
 * so that a request already covered uploads nothing.
 */
#include "Runtime/Mesh/Mesh.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Profiler/ProfilerSample.h"

namespace Vorna {

VertexBufferData Mesh::FillVertexBufferData(ChannelMask wanted, ChannelMask& missing)
{
    MeshGeometry& mesh = m_Geometry;
    // Default colours are added to the mesh itself and stay there after the upload.
    if (HasAny(wanted, ChannelMask::Color) && mesh.colors.empty())
        mesh.colors.assign(mesh.vertices.size(), MeshGeometry::kDefaultColor);

    VertexBufferData data{.indexData = mesh.indexBuffer.data(),
                          .indexSize = static_cast<int32_t>(mesh.GetIndexSize()),
                          .vertexCount = GetVertexCount(),
                          .indexCount = static_cast<int32_t>(mesh.GetIndexCount())};
    const auto supply = [&](VertexChannel channel, const auto& values) {
        if (HasAny(wanted, ToMask(channel)) && !values.empty())
            data.SetChannel(channel, values.data());
    };
    supply(VertexChannel::Vertex, mesh.vertices);
    supply(VertexChannel::Normal, mesh.normals);
    supply(VertexChannel::Color, mesh.colors);
    supply(VertexChannel::TexCoord0, mesh.uv);
    // A mesh without a second set lends its first, so TexCoord1 is missing only when both are
    // empty.
    supply(VertexChannel::TexCoord1, mesh.uv1.empty() ? mesh.uv : mesh.uv1);
    supply(VertexChannel::Tangent, mesh.tangents);

    missing = wanted & ~(data.GetChannelMask() | ChannelMask::Vertex);
    return data;
}

VBO* Mesh::GetSharedVBO(ChannelMask wanted, ChannelMask& missing)
{
    if (m_Geometry.indexBuffer.empty())
        return nullptr;
    // m_UploadedChannels records what was requested, not what was found, so a channel that the
    // mesh lacks does not force an upload on every call. The union keeps the channels of earlier
    // callers.
    if (m_VertexUploadPending || m_IndexUploadPending || !HasAll(m_UploadedChannels, wanted))
        UploadChanges(m_UploadedChannels | wanted);
    missing = m_UploadMissingChannels & wanted;
    return m_DeviceBuffer.get();
}

void Mesh::UploadChanges(ChannelMask channels)
{
    VORNA_PROFILE("Mesh.CreateVBO", Render);
    if (!m_DeviceBuffer)
        m_DeviceBuffer = GetGfxDevice().CreateVBO();

    const VertexBufferData data = FillVertexBufferData(channels, m_UploadMissingChannels);
    // A change of channels alone rewrites the vertices and leaves the indices as they are.
    if (m_VertexUploadPending || channels != m_UploadedChannels)
        m_DeviceBuffer->UpdateVertexData(data);
    if (m_IndexUploadPending)
        m_DeviceBuffer->UpdateIndexData(data);
    m_VertexUploadPending = m_IndexUploadPending = false;
    m_UploadedChannels = channels;
}

// Leaves the pending flags alone, as they describe the shared buffer.
bool Mesh::UploadToVBO(ChannelMask wanted, ChannelMask& missing, VBO& target)
{
    if (m_Geometry.indexBuffer.empty())
        return false;

    VORNA_PROFILE("Mesh.CreateVBO", Render);
    const VertexBufferData data = FillVertexBufferData(wanted, missing);
    target.UpdateVertexData(data);
    target.UpdateIndexData(data);
    return true;
}

} // namespace Vorna
