#pragma once

#include "Runtime/Utilities/Flags.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vorna {

/// What a mesh can store for each vertex, in the order in which it is interleaved.
enum class VertexChannel : int8_t {
    None = -1,
    Vertex = 0,    ///< Vector3f
    Normal = 1,    ///< Vector3f
    Color = 2,     ///< ColorRGBA32
    TexCoord0 = 3, ///< Vector2f
    TexCoord1 = 4, ///< Vector2f
    Tangent = 5,   ///< Vector4f
};

inline constexpr size_t kVertexChannelCount = 6;
inline constexpr std::array<VertexChannel, kVertexChannelCount> kVertexChannels = {
    VertexChannel::Vertex,    VertexChannel::Normal,    VertexChannel::Color,
    VertexChannel::TexCoord0, VertexChannel::TexCoord1, VertexChannel::Tangent};

enum class ChannelMask : uint32_t {
    None = 0,
    Vertex = 0x01,
    Normal = 0x02,
    Color = 0x04,
    TexCoord0 = 0x08,
    TexCoord1 = 0x10,
    Tangent = 0x20,
    All = 0x3f,
};
template <> inline constexpr bool kIsFlagEnum<ChannelMask> = true;

constexpr size_t ToIndex(VertexChannel channel)
{
    return static_cast<size_t>(channel);
}

constexpr ChannelMask ToMask(VertexChannel channel)
{
    return static_cast<ChannelMask>(1u << ToIndex(channel));
}

/// In bytes.
constexpr int32_t GetVertexChannelSize(VertexChannel channel)
{
    constexpr std::array<int32_t, kVertexChannelCount> kSizes = {12, 12, 4, 8, 8, 16};
    return kSizes[ToIndex(channel)];
}

/// Where the channels of a mask lie in an interleaved vertex: in their order, without padding.
class VertexLayout {
public:
    constexpr VertexLayout() = default;
    constexpr explicit VertexLayout(ChannelMask channels) : m_Channels(channels)
    {
        for (const VertexChannel channel : kVertexChannels) {
            m_Offsets[ToIndex(channel)] = m_Stride;
            if (Has(channel))
                m_Stride += GetVertexChannelSize(channel);
        }
    }

    constexpr ChannelMask GetChannels() const { return m_Channels; }
    constexpr bool Has(VertexChannel channel) const { return HasAny(m_Channels, ToMask(channel)); }
    /// Of a channel that the layout has.
    constexpr int32_t GetOffset(VertexChannel channel) const { return m_Offsets[ToIndex(channel)]; }
    constexpr int32_t GetStride() const { return m_Stride; }

private:
    ChannelMask m_Channels = ChannelMask::None;
    std::array<uint8_t, kVertexChannelCount> m_Offsets{};
    uint8_t m_Stride = 0;
};

} // namespace Vorna
