#pragma once

#include "Runtime/ShadeLang/Tags.h"

#include <array>
#include <span>
#include <vector>

namespace Vorna {

enum class PassDrawMode : uint8_t { Skip, WithVertexLights, WithoutLights, ForEachPixelLight };

/// What becomes of a pass for an object that has such lights.
PassDrawMode GetPassDrawMode(ShadeLang::LightMode lightMode, bool hasPixelLights, bool hasVertexLights);

inline constexpr int32_t kFirstOpaqueQueue = 1500;
inline constexpr int32_t kLastOpaqueQueue = 2500;

constexpr bool IsOpaqueQueue(int32_t queue)
{
    return queue >= kFirstOpaqueQueue && queue <= kLastOpaqueQueue;
}

/// One pass of one material of one object.
struct RenderPassEntry {
    int32_t queue;
    float sortDistance; ///< Larger is nearer. NaN counts as 0.
    int32_t materialIndex;
    int32_t materialID;
    int32_t passIndex;
    int32_t rendererID;
    uint32_t item; ///< The list's owner knows what it stands for.
    PassDrawMode mode;
    uint8_t lightTextureCounts; ///< Bit n: the pass serves lights with n textures.
    bool isFirstPass;           ///< Of those that the item is drawn with.

    bool Serves(int32_t lightTextureCount) const { return (lightTextureCounts >> lightTextureCount & 1) != 0; }
};

/// The passes that a camera draws, and their order: queue by queue. An opaque queue has all first passes ahead of the
/// others, each grouped by material and pass, and near to far within a group. Other queues go from far to near before
/// all else. Ties go to the lower instance id, and then to the earlier entry.
class RenderPassList {
public:
    void Clear() { m_Entries.clear(); }
    void Add(const RenderPassEntry& entry) { m_Entries.push_back(entry); }
    /// Takes linear time, and allocates nothing once warm.
    void Sort();

    size_t GetCount() const { return m_Entries.size(); }
    /// As of the last sort, which must have followed the last change.
    const RenderPassEntry& operator[](size_t place) const { return m_Sorted[place]; }
    std::span<const RenderPassEntry> GetSorted() const { return m_Sorted; }

private:
    /// An entry and the varying bits of the rules that it is being sorted by.
    struct Place {
        uint64_t key;
        uint32_t entry;
    };

    /// The rules of the order, the last one first.
    enum class SortRule : uint8_t {
        Renderer,
        NearToFar,
        Pass,
        Material,
        FirstPassAndSlot,
        FarToNearOutsideOpaque,
        Queue,
    };
    static constexpr size_t kRuleCount = static_cast<size_t>(SortRule::Queue) + 1;
    using SortKeys = std::array<uint32_t, kRuleCount>;

    /// Keys ascend in the order of the rule.
    static uint32_t GetSortKey(const RenderPassEntry& entry, SortRule rule);
    static SortKeys GetSortKeys(const RenderPassEntry& entry);
    /// For each rule, the bits in which some entry's key differs from the first's.
    SortKeys FindVaryingBits() const;
    /// Whether the entries, in the order of adding, already follow the rule.
    bool IsInOrderOf(SortRule rule) const;
    /// Puts the rule's varying bits into the places' keys at `shift`, above those already there; at a shift of 0 they
    /// replace the keys. The first key of a sort makes the places afresh, in the order of adding.
    void AddToKeys(SortRule rule, uint32_t varyingBits, int shift, bool isFirstKey);
    /// A stable sort of the places by the low `keyBits` of their keys, in as few passes as the digits allow. With
    /// `isLast`, the entries are written out in their order on the last pass.
    void SortStablyByKeys(int keyBits, bool isLast);

    std::vector<RenderPassEntry> m_Entries;
    /// The entries in their order, so that walking it reads memory in order.
    std::vector<RenderPassEntry> m_Sorted;
    std::vector<Place> m_Order;
    std::vector<Place> m_Scratch;
    std::vector<uint32_t> m_DigitCounts;
};

} // namespace Vorna
