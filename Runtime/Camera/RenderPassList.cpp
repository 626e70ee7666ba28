#include "Runtime/Camera/RenderPassList.h"

#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>
#include <utility>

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

// A radix sort. Only the bits that vary in some key matter: those of several rules are packed into one key, the last
// rule of the order lowest, and each such key is sorted by in digits of up to 11 bits. In a crowd of one material
// only the renderers and the distances vary, and the renderers are mostly in order already.
void RenderPassList::Sort()
{
    const SortKeys varyingBits = FindVaryingBits();
    // While no rule has been sorted by, one that the entries already follow would leave them as they are.
    size_t rule = 0;
    while (rule < kRuleCount && (varyingBits[rule] == 0 || IsInOrderOf(static_cast<SortRule>(rule))))
        ++rule;

    m_Order.resize(m_Entries.size());
    m_Scratch.resize(m_Entries.size());
    bool isFirstKey = true;
    int keyBits = 0;
    for (; rule < kRuleCount; ++rule) {
        const uint32_t bits = varyingBits[rule];
        if (bits == 0)
            continue;
        const int width = std::bit_width(bits) - std::countr_zero(bits);
        if (keyBits + width > std::numeric_limits<uint64_t>::digits) {
            SortStablyByKeys(keyBits, false);
            keyBits = 0;
        }
        AddToKeys(static_cast<SortRule>(rule), bits, keyBits, std::exchange(isFirstKey, false));
        keyBits += width;
    }

    if (keyBits != 0)
        SortStablyByKeys(keyBits, true);
    else
        m_Sorted.assign(m_Entries.begin(), m_Entries.end());
}

namespace {

/// Calls `run` with the value, below `kCount`, as a constant, so that a loop that depends on it makes no choice per
/// entry: the key of a rule, the digits of a number of passes.
template <class Value, size_t kCount, class Run> void WithConstant(Value value, Run run)
{
    [&]<size_t... kValues>(std::index_sequence<kValues...>) {
        ((static_cast<size_t>(value) == kValues ? run(std::integral_constant<Value, static_cast<Value>(kValues)>())
                                                : void()),
         ...);
    }(std::make_index_sequence<kCount>());
}

} // namespace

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

bool RenderPassList::IsInOrderOf(SortRule rule) const
{
    bool isInOrder = false;
    WithConstant<SortRule, kRuleCount>(rule, [&](auto constantRule) {
        isInOrder = std::ranges::is_sorted(m_Entries, {}, [](const RenderPassEntry& entry) {
            return GetSortKey(entry, decltype(constantRule)::value);
        });
    });
    return isInOrder;
}

void RenderPassList::AddToKeys(SortRule rule, uint32_t varyingBits, int shift, bool isFirstKey)
{
    // The bits outside the varying ones are the same in every key, and so order nothing.
    const int lowest = std::countr_zero(varyingBits);
    const uint32_t mask = UINT32_MAX >> (std::countl_zero(varyingBits) + lowest);
    WithConstant<SortRule, kRuleCount>(rule, [&](auto constantRule) {
        const auto getBits = [&](const RenderPassEntry& entry) {
            return static_cast<uint64_t>(GetSortKey(entry, decltype(constantRule)::value) >> lowest & mask) << shift;
        };
        if (isFirstKey) {
            for (uint32_t i = 0; i < m_Entries.size(); ++i)
                m_Order[i] = {getBits(m_Entries[i]), i};
        } else if (shift == 0) {
            for (Place& place : m_Order)
                place.key = getBits(m_Entries[place.entry]);
        } else {
            for (Place& place : m_Order)
                place.key |= getBits(m_Entries[place.entry]);
        }
    });
}

void RenderPassList::SortStablyByKeys(int keyBits, bool isLast)
{
    constexpr int kMaxDigitBits = 11;
    constexpr int kMaxPassCount = (std::numeric_limits<uint64_t>::digits + kMaxDigitBits - 1) / kMaxDigitBits;
    const int passCount = (keyBits + kMaxDigitBits - 1) / kMaxDigitBits;
    const int digitBits = (keyBits + passCount - 1) / passCount;
    const size_t digitCount = size_t{1} << digitBits;
    const uint64_t digitMask = digitCount - 1;

    if (isLast)
        m_Sorted.resize(m_Entries.size());
    // As many counts as the widest digits of the most passes need, so that a later frame whose keys vary in more bits
    // takes no memory.
    m_DigitCounts.resize(kMaxPassCount << kMaxDigitBits);
    uint32_t* const counts = m_DigitCounts.data();
    const auto getDigit = [=](const Place& place, int pass) {
        return static_cast<size_t>(place.key >> (pass * digitBits) & digitMask);
    };

    // A pass moves the places but not their keys, so one walk counts the digits of every pass.
    std::fill_n(counts, static_cast<size_t>(passCount) * digitCount, 0);
    WithConstant<int, kMaxPassCount + 1>(passCount, [&](auto constantCount) {
        for (const Place& place : std::span<const Place>(m_Order)) {
            for (int pass = 0; pass < decltype(constantCount)::value; ++pass)
                ++counts[static_cast<size_t>(pass) * digitCount + getDigit(place, pass)];
        }
    });

    const std::span<const RenderPassEntry> entries = m_Entries;
    for (int pass = 0; pass < passCount; ++pass) {
        const std::span<const Place> order = m_Order;
        uint32_t* const next = counts + static_cast<size_t>(pass) * digitCount;
        // A pass in which every key has the same digit would move nothing. The last pass holds the highest varying
        // bit, so it is never left out.
        if (next[getDigit(order.front(), pass)] == order.size() && pass + 1 < passCount)
            continue;

        std::exclusive_scan(next, next + digitCount, next, 0u);
        if (isLast && pass + 1 == passCount) {
            RenderPassEntry* const sorted = m_Sorted.data();
            for (const Place& place : order)
                sorted[next[getDigit(place, pass)]++] = entries[place.entry];
        } else {
            Place* const scratch = m_Scratch.data();
            for (const Place& place : order)
                scratch[next[getDigit(place, pass)]++] = place;
            m_Order.swap(m_Scratch);
        }
    }
}

} // namespace Vorna
