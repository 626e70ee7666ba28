#include "Runtime/Camera/RenderPassList.h"
#include "Tests/Support/Allocations/AllocationCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace Vorna {
namespace {

float GetDistance(const RenderPassEntry& entry)
{
    return std::isnan(entry.sortDistance) ? 0 : entry.sortDistance;
}

/// The order as the list promises it, one rule after the other. Entries are numbered in the order of adding.
bool ComesBefore(const RenderPassEntry& a, const RenderPassEntry& b)
{
    if (a.queue != b.queue)
        return a.queue < b.queue;
    const float distanceA = GetDistance(a), distanceB = GetDistance(b);
    if (!IsOpaqueQueue(a.queue) && distanceA != distanceB)
        return distanceA < distanceB;
    if (a.isFirstPass != b.isFirstPass)
        return a.isFirstPass;
    if (a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex;
    if (a.materialID != b.materialID)
        return a.materialID < b.materialID;
    if (a.passIndex != b.passIndex)
        return a.passIndex < b.passIndex;
    if (distanceA != distanceB)
        return distanceA > distanceB;
    if (a.rendererID != b.rendererID)
        return a.rendererID < b.rendererID;
    return a.item < b.item;
}

/// Each field takes one of a few values, so that every rule meets ties.
struct EntryChoices {
    std::vector<int32_t> queues;
    std::vector<float> distances;
    std::vector<int32_t> materialIndices;
    std::vector<int32_t> materialIDs;
    std::vector<int32_t> passIndices;
    std::vector<int32_t> rendererIDs; ///< Empty: ascending in the order of adding, as the visible lists mostly are.
    std::vector<bool> firstPasses = {false, true};
};

TEST(RenderPassList, SortsByEachRuleInTurnAndThenByTheOrderOfAdding)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const EntryChoices kCases[] = {
        {.queues = {1000, kFirstOpaqueQueue, 2000, kLastOpaqueQueue, 3000},
         .distances = {-1e6f, -4, -1, -0.0f, 0, kNaN, 2.5f, 1e-30f},
         .materialIndices = {0, 1, 70000},
         .materialIDs = {-5, 7, 300, 1 << 24},
         .passIndices = {0, 1, 2},
         .rendererIDs = {-2, 3, 256, 70000, -(1 << 20)}},
        // As in a crowd of one material: only the distance and the renderer vary.
        {.queues = {2000},
         .distances = {-9, -8, -2, -1},
         .materialIndices = {0},
         .materialIDs = {12},
         .passIndices = {0},
         .rendererIDs = {10, 12, 14, 16, 1000}},
        {.queues = {3000},
         .distances = {1},
         .materialIndices = {0},
         .materialIDs = {1},
         .passIndices = {0},
         .rendererIDs = {5}},
        // All keys equal.
        {.queues = {3000},
         .distances = {1},
         .materialIndices = {0},
         .materialIDs = {1},
         .passIndices = {0},
         .rendererIDs = {5},
         .firstPasses = {true}},
        // A crowd whose renderers are in order already, with depths on both sides of the camera.
        {.queues = {2000},
         .distances = {-3e4f, -2.5f, -1e-3f, 0, 1e-3f, 7, 4e4f},
         .materialIndices = {0},
         .materialIDs = {12},
         .passIndices = {0},
         .rendererIDs = {}},
        // Keys that differ in one bit each.
        {.queues = {2000, 2001},
         .distances = {1, std::nextafter(1.0f, 2.0f)},
         .materialIndices = {0},
         .materialIDs = {8, 9},
         .passIndices = {0},
         .rendererIDs = {4, 5}},
        // Every rule over its whole range, which takes more bits than one key holds.
        {.queues = {INT32_MIN, -1, 0, kFirstOpaqueQueue, INT32_MAX},
         .distances = {-kInfinity, -3.4e38f, -1e-45f, 1e-45f, 3.4e38f, kInfinity, kNaN},
         .materialIndices = {0, INT32_MAX},
         .materialIDs = {INT32_MIN, 0, INT32_MAX},
         .passIndices = {INT32_MIN, 3, INT32_MAX},
         .rendererIDs = {INT32_MIN, -1, 1, INT32_MAX}},
    };

    std::mt19937 random(7);
    for (const EntryChoices& choices : kCases) {
        const auto pick = [&random](const auto& values) {
            return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
        };
        std::vector<RenderPassEntry> entries;
        for (uint32_t i = 0; i < 3000; ++i) {
            entries.push_back(
                {.queue = pick(choices.queues),
                 .sortDistance = pick(choices.distances),
                 .materialIndex = pick(choices.materialIndices),
                 .materialID = pick(choices.materialIDs),
                 .passIndex = pick(choices.passIndices),
                 .rendererID = choices.rendererIDs.empty() ? static_cast<int32_t>(i) * 2 : pick(choices.rendererIDs),
                 .item = i,
                 .mode = PassDrawMode::WithVertexLights,
                 .lightTextureCounts = 1,
                 .isFirstPass = pick(choices.firstPasses)});
        }

        RenderPassList list;
        // A second round reuses what the first left behind.
        for (int round = 0; round < 2; ++round) {
            list.Clear();
            for (const RenderPassEntry& entry : entries)
                list.Add(entry);
            list.Sort();

            std::vector<RenderPassEntry> expected = entries;
            std::ranges::sort(expected, ComesBefore);
            ASSERT_EQ(list.GetCount(), expected.size());
            for (size_t place = 0; place < expected.size(); ++place)
                ASSERT_EQ(list[place].item, expected[place].item) << "at place " << place;
        }
    }
}

TEST(RenderPassList, AllocatesNothingOnceWarmWhenItsKeysWiden)
{
    // The same number of entries, first with keys of a single varying bit, then with keys that take the widest digits.
    const auto makeEntry = [](uint32_t i, bool isWide) {
        return RenderPassEntry{.queue = 2000,
                               .sortDistance = isWide ? static_cast<float>(i % 4096) : static_cast<float>(i % 2),
                               .materialIndex = 0,
                               .materialID = isWide ? static_cast<int32_t>(i * 2654435761u >> 12) : 1,
                               .passIndex = 0,
                               .rendererID = static_cast<int32_t>(i),
                               .item = i,
                               .mode = PassDrawMode::WithVertexLights,
                               .lightTextureCounts = 1,
                               .isFirstPass = true};
    };
    RenderPassList list;
    for (const bool isWide : {false, true}) {
        list.Clear();
        for (uint32_t i = 0; i < 1000; ++i)
            list.Add(makeEntry(i, isWide));
        const int64_t before = CountAllocations();
        list.Sort();
        if (isWide)
            EXPECT_EQ(CountAllocations() - before, 0);
    }
    for (size_t place = 1; place < list.GetCount(); ++place)
        ASSERT_LE(makeEntry(list[place - 1].item, true).materialID, makeEntry(list[place].item, true).materialID);
}

} // namespace
} // namespace Vorna
