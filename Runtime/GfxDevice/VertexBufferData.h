#pragma once

#include "Runtime/GfxDevice/VertexChannels.h"

#include <span>

namespace Vorna {

/// Geometry on its way to a vertex buffer. It borrows the arrays that it points at.
struct VertexBufferData {
    /// `stride` is the distance between elements in bytes; 0 says that they are tightly packed.
    void SetChannel(VertexChannel channel, const void* first, int16_t stride = 0)
    {
        channelData[ToIndex(channel)] = first;
        channelStride[ToIndex(channel)] = stride;
    }
    /// Null for an absent channel.
    const void* GetChannel(VertexChannel channel) const { return channelData[ToIndex(channel)]; }
    /// Never 0.
    int32_t GetStride(VertexChannel channel) const
    {
        const int32_t stride = channelStride[ToIndex(channel)];
        return stride != 0 ? stride : GetVertexChannelSize(channel);
    }
    ChannelMask GetChannelMask() const;
    /// Empty without indices.
    std::span<const std::byte> GetIndexBytes() const;

    std::array<const void*, kVertexChannelCount> channelData{};
    std::array<int16_t, kVertexChannelCount> channelStride{};
    const void* indexData = nullptr;
    int32_t indexSize = sizeof(uint16_t); ///< 2 or 4 bytes.
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
};

/// The bytes that the present channels take when interleaved.
size_t GetVertexDataSize(const VertexBufferData& data);

/// Interleaves the present channels as VertexLayout places them, with colours in the byte order that the device
/// reads. `destination` has room for GetVertexDataSize bytes. Returns the stride. Any thread.
int32_t CopyVertexChannelsInterleaved(const VertexBufferData& data, std::span<std::byte> destination);

} // namespace Vorna
