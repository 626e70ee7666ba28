/*
 * Keeps, for one pass, a table from each device input to the mesh channel that feeds it, with one
 * bit mask of fed targets and one of channels. Bind is the gate: it checks a pair before it
 * touches the table, and MergeFrom goes through it too. The target mask drives ForEachBinding, so
 * it has to change together with the table.
 */
#include "Runtime/GfxDevice/ChannelAssigns.h"

#include "Runtime/GfxDevice/ShaderContext.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {

namespace {

// Indexed by ToIndex(channel), so the order must follow the channel values; both the error text
// and ChannelFromName read it.
constexpr std::array<const char*, kVertexChannelCount> kChannelNames = {"VERTEX",   "NORMAL",    "COLOR",
                                                                        "TEXCOORD", "TEXCOORD1", "TANGENT"};

bool IsChannel(VertexChannel channel)
{
    return ToIndex(channel) < kVertexChannelCount;
}

bool IsTarget(VertexTarget target)
{
    return target > VertexTarget::None && target <= VertexTarget::Attribute15;
}

// Generic attributes take any channel, while the named inputs take only their own. The default
// case covers both texture coordinate channels and the tangent, which may go to targets 4 to 12:
// Tangent to TexCoord0 passes, Color to TexCoord0 does not.
bool CanFeed(VertexChannel channel, VertexTarget target)
{
    if (!IsChannel(channel) || !IsTarget(target))
        return false;
    if (target >= VertexTarget::Attribute0)
        return true;
    switch (channel) {
    case VertexChannel::Vertex: return target == VertexTarget::Vertex;
    case VertexChannel::Normal: return target == VertexTarget::Normal;
    case VertexChannel::Color: return target == VertexTarget::Color;
    default: return target >= VertexTarget::AllTexCoords;
    }
}

} // namespace

void ChannelAssigns::Reset()
{
    m_Sources.fill(VertexChannel::None);
    m_TargetMask = 0;
    m_ChannelMask = ChannelMask::None;
}

void ChannelAssigns::Bind(VertexChannel channel, VertexTarget target)
{
    const int32_t slot = ToUnderlying(target);
    if (!CanFeed(channel, target)) {
        const char* name = IsChannel(channel) ? kChannelNames[ToIndex(channel)] : "<none>";
        GetShaderContext().ReportError(FormatString("Invalid channel binding (%s to %d)", name, slot), kNoLine);
        return;
    }
    // Binding a target again replaces its source, but the earlier channel's bit stays in the
    // channel mask.
    m_Sources[slot] = channel;
    m_TargetMask |= 1u << slot;
    m_ChannelMask |= ToMask(channel);
}

void ChannelAssigns::Unbind(VertexTarget target)
{
    if (!IsTarget(target))
        return;
    m_Sources[ToUnderlying(target)] = VertexChannel::None;
    // The channel's own bit cannot simply be cleared here, as another target may still read that
    // channel.
    m_TargetMask &= ~(1u << ToUnderlying(target));
}

void ChannelAssigns::MergeFrom(const ChannelAssigns& other)
{
    // Where both sides feed a target, the other's channel wins; targets fed only here stay.
    other.ForEachBinding([this](VertexChannel channel, VertexTarget target) { Bind(channel, target); });
}

VertexChannel ChannelAssigns::GetSource(VertexTarget target) const
{
    return IsTarget(target) ? m_Sources[ToUnderlying(target)] : VertexChannel::None;
}

VertexChannel ChannelAssigns::ChannelFromName(std::string_view name)
{
    for (const VertexChannel channel : kVertexChannels) {
        if (EqualsIgnoreCase(name, kChannelNames[ToIndex(channel)]))
            return channel;
    }
    return VertexChannel::None;
}

} // namespace Vorna
