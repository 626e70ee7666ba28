#pragma once

#include "Runtime/GfxDevice/VertexChannels.h"

#include <bit>
#include <string_view>

namespace Vorna {

/// An input of the device's vertex stage.
enum class VertexTarget : int32_t {
    None = 0,
    Vertex = 1,
    Color = 2,
    Normal = 3,
    AllTexCoords = 4, ///< A pass expands it to the units that it uses.
    TexCoord0 = 5,
    TexCoord7 = 12,
    Attribute0 = 13,
    Attribute15 = 28,
};
inline constexpr int32_t kVertexTargetCount = 29;

constexpr VertexTarget TexCoordTarget(int32_t unit)
{
    return static_cast<VertexTarget>(ToUnderlying(VertexTarget::TexCoord0) + unit);
}

constexpr VertexTarget AttributeTarget(int32_t attribute)
{
    return static_cast<VertexTarget>(ToUnderlying(VertexTarget::Attribute0) + attribute);
}

/// Which channel of a mesh feeds which input of the device, for one pass.
class ChannelAssigns {
public:
    ChannelAssigns() { Reset(); }

    void Reset();
    /// A pair that makes no sense is reported as a shader error and changes nothing.
    void Bind(VertexChannel channel, VertexTarget target);
    /// The channel mask keeps the channel that fed the target.
    void Unbind(VertexTarget target);
    void MergeFrom(const ChannelAssigns& other);

    /// None for a target that is not fed, or is no target at all.
    VertexChannel GetSource(VertexTarget target) const;
    bool IsBound(VertexTarget target) const { return GetSource(target) != VertexChannel::None; }
    bool IsEmpty() const { return m_TargetMask == 0; }
    /// Bit t is set when target t is fed.
    uint32_t GetTargetMask() const { return m_TargetMask; }
    ChannelMask GetChannelMask() const { return m_ChannelMask; }

    /// Calls `visit(channel, target)` for every target that is fed, lowest first.
    template <class Visitor> void ForEachBinding(Visitor&& visit) const
    {
        for (uint32_t remaining = m_TargetMask; remaining != 0; remaining &= remaining - 1) {
            const int32_t target = std::countr_zero(remaining);
            visit(m_Sources[target], static_cast<VertexTarget>(target));
        }
    }

    /// The channel that shader text calls so, in any letter case; None for any other text.
    static VertexChannel ChannelFromName(std::string_view name);

    bool operator==(const ChannelAssigns&) const = default;

private:
    std::array<VertexChannel, kVertexTargetCount> m_Sources;
    uint32_t m_TargetMask;
    ChannelMask m_ChannelMask;
};

} // namespace Vorna
