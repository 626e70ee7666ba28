#include "Runtime/Camera/RenderPassList.h"

#include <cmath>
#include <numeric>

namespace Vorna {

namespace {

constexpr uint32_t kSignBit = 0x80000000;

// These give keys that ascend as the numbers do.

uint32_t ToKey(int32_t number)
{
    return static_cast<uint32_t>(number) ^ kSignBit;
}

uint32_t ToKey(float number)
{
    const auto bits = std::bit_cast<uint32_t>(std::isnan(number) || number == 0 ? 0.0f : number);
    return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
}

} // namespace

uint32_t RenderPassList::GetSortKey(const RenderPassEntry& entry, SortRule rule)
{
    using enum SortRule;
    switch (rule) {
    case Renderer: return ToKey(entry.rendererID);
    case NearToFar: return ~ToKey(entry.sortDistance);
    case Pass: return ToKey(entry.passIndex);
    case Material: return ToKey(entry.materialID);
    case FirstPassAndSlot: return (entry.isFirstPass ? 0 : kSignBit) | static_cast<uint32_t>(entry.materialIndex);
    case FarToNearOutsideOpaque: return IsOpaqueQueue(entry.queue) ? 0 : ToKey(entry.sortDistance);
    case Queue: return ToKey(entry.queue);
    }
    return 0;
}

RenderPassList::SortKeys RenderPassList::GetSortKeys(const RenderPassEntry& entry)
{
    SortKeys keys;
    for (size_t rule = 0; rule < kRuleCount; ++rule)
        keys[rule] = GetSortKey(entry, static_cast<SortRule>(rule));
    return keys;
}

PassDrawMode GetPassDrawMode(ShadeLang::LightMode lightMode, bool hasPixelLights, bool hasVertexLights)
{
    using enum ShadeLang::LightMode;
    using enum PassDrawMode;
    const auto drawIf = [](bool isWanted, PassDrawMode mode) { return isWanted ? mode : Skip; };
    switch (lightMode) {
    case Vertex: return drawIf(hasVertexLights, WithVertexLights);
    case VertexOrNone: return drawIf(!hasPixelLights, WithVertexLights);
    case VertexOnly: return drawIf(hasVertexLights && !hasPixelLights, WithVertexLights);
    case VertexOrPixel: return drawIf(hasVertexLights || hasPixelLights, WithVertexLights);
    case VertexAndPixel: return drawIf(hasVertexLights && hasPixelLights, WithVertexLights);
    case Pixel: return drawIf(hasPixelLights, ForEachPixelLight);
    case PixelOnly: return drawIf(hasPixelLights && !hasVertexLights, ForEachPixelLight);
    case PixelOrNone: return drawIf(!hasVertexLights, WithoutLights);
    case None: return drawIf(!hasVertexLights && !hasPixelLights, WithoutLights);
    case Always: return WithVertexLights;
    default: return Skip;
    }
}

// A radix sort, from the last rule of the order to the first.
void RenderPassList::Sort()
{
    m_Order.resize(m_Entries.size());
    m_Scratch.resize(m_Entries.size());
    for (uint32_t i = 0; i < m_Order.size(); ++i)
        m_Order[i].entry = i;

    const SortKeys varyingBits = FindVaryingBits();
    for (size_t rule = 0; rule < kRuleCount; ++rule) {
        if (varyingBits[rule] != 0)
            SortStablyBy(static_cast<SortRule>(rule), varyingBits[rule]);
    }

    m_Sorted.clear();
    for (const Place& place : m_Order)
        m_Sorted.push_back(m_Entries[place.entry]);
}

// Most keys are the same throughout a scene, and the others in most of their bytes. One walk over the entries finds
// what varies for every rule.
RenderPassList::SortKeys RenderPassList::FindVaryingBits() const
{
    SortKeys varyingBits{};
    if (m_Entries.empty())
        return varyingBits;

    const SortKeys first = GetSortKeys(m_Entries.front());
    for (const RenderPassEntry& entry : m_Entries) {
        const SortKeys keys = GetSortKeys(entry);
        for (size_t rule = 0; rule < kRuleCount; ++rule)
            varyingBits[rule] |= keys[rule] ^ first[rule];
    }
    return varyingBits;
}

void RenderPassList::SortStablyBy(SortRule rule, uint32_t varyingBits)
{
    for (Place& place : m_Order)
        place.key = GetSortKey(m_Entries[place.entry], rule);
    if (std::ranges::is_sorted(m_Order, {}, &Place::key))
        return;
    for (int shift = 0; shift < 32; shift += 8) {
        if ((varyingBits >> shift & 0xff) != 0)
            SortStablyByByte(shift);
    }
}

void RenderPassList::SortStablyByByte(int shift)
{
    std::array<uint32_t, 256> next{};
    for (const Place& place : m_Order)
        ++next[place.key >> shift & 0xff];
    std::exclusive_scan(next.begin(), next.end(), next.begin(), 0u);
    for (const Place& place : m_Order)
        m_Scratch[next[place.key >> shift & 0xff]++] = place;
    m_Order.swap(m_Scratch);
}

} // namespace Vorna
