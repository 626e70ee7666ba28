/*
 * Turns separate vertex arrays into one interleaved stream. CopyVertexChannelsInterleaved gathers
 * a pointer and a stride for each channel, then uses the channel mask to pick a loop compiled for
 * just that set of channels and colour order. The mask, the size and the layout all follow from
 * which channel pointers are set, so these must not change between sizing the destination and
 * copying into it.
 */
#include "Runtime/GfxDevice/VertexBufferData.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>
#include <utility>

namespace Vorna {

namespace {

/// Where a channel is read.
struct Source {
    const std::byte* first = nullptr;
    ptrdiff_t stride = 0;
};
using Sources = std::array<Source, kVertexChannelCount>;

template <ChannelMask kChannels, bool kSwapRedAndBlue, VertexChannel kChannel>
void CopyChannel(const Sources& sources, ptrdiff_t vertex, std::byte* destination)
{
    constexpr VertexLayout kLayout(kChannels);
    // An absent channel compiles to nothing, so its null source is never read.
    if constexpr (kLayout.Has(kChannel)) {
        const Source& source = sources[ToIndex(kChannel)];
        std::byte element[GetVertexChannelSize(kChannel)];
        // Copying bytes asks no alignment of the source or the destination, and the swap below
        // works on the copy, which leaves the caller's colours as they are.
        std::memcpy(element, source.first + vertex * source.stride, sizeof(element));
        if constexpr (kChannel == VertexChannel::Color && kSwapRedAndBlue)
            std::swap(element[0], element[2]);
        std::memcpy(destination + kLayout.GetOffset(kChannel), element, sizeof(element));
    }
}

/// One loop for each set of channels and colour order, so that nothing is decided per vertex. It writes strictly in
/// order, as memory mapped from the driver likes it.
template <ChannelMask kChannels, bool kSwapRedAndBlue>
void Interleave(Sources sources, ptrdiff_t vertexCount, std::byte* destination)
{
    // Position, colour and the first texture coordinate make mask 0x0d: offsets 0, 12 and 16,
    // stride 24.
    constexpr int32_t kStride = VertexLayout(kChannels).GetStride();
    for (ptrdiff_t vertex = 0; vertex < vertexCount; ++vertex, destination += kStride) {
        // The fold expands in the order of kVertexChannels, which keeps the offsets within a
        // vertex ascending.
        [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
            (CopyChannel<kChannels, kSwapRedAndBlue, kVertexChannels[kIndex]>(sources, vertex, destination), ...);
        }(std::make_index_sequence<kVertexChannelCount>());
    }
}

template <bool kSwapRedAndBlue>
constexpr auto kInterleaveByMask = []<size_t... kMask>(std::index_sequence<kMask...>) {
    // Entry n serves mask n, which is why all 64 masks get one, the empty one included.
    return std::array{&Interleave<static_cast<ChannelMask>(kMask), kSwapRedAndBlue>...};
}(std::make_index_sequence<ToUnderlying(ChannelMask::All) + 1>());

} // namespace

ChannelMask VertexBufferData::GetChannelMask() const
{
    ChannelMask mask = ChannelMask::None;
    for (const VertexChannel channel : kVertexChannels) {
        if (GetChannel(channel))
            mask |= ToMask(channel);
    }
    return mask;
}

std::span<const std::byte> VertexBufferData::GetIndexBytes() const
{
    if (!indexData)
        return {};
    return {static_cast<const std::byte*>(indexData), static_cast<size_t>(indexCount) * indexSize};
}

size_t GetVertexDataSize(const VertexBufferData& data)
{
    // Widened before multiplying, so the product is not formed in int32_t.
    return static_cast<size_t>(data.vertexCount) * VertexLayout(data.GetChannelMask()).GetStride();
}

int32_t CopyVertexChannelsInterleaved(const VertexBufferData& data, std::span<std::byte> destination)
{
    VORNA_ASSERT(destination.size() >= GetVertexDataSize(data));

    Sources sources;
    for (const VertexChannel channel : kVertexChannels)
        sources[ToIndex(channel)] = {static_cast<const std::byte*>(data.GetChannel(channel)), data.GetStride(channel)};

    const ChannelMask channels = data.GetChannelMask();
    const auto& interleaveByMask =
        GetGraphicsCaps().needsToSwizzleVertexColors ? kInterleaveByMask<true> : kInterleaveByMask<false>;
    interleaveByMask[ToUnderlying(channels)](sources, data.vertexCount, destination.data());
    return VertexLayout(channels).GetStride();
}

} // namespace Vorna
