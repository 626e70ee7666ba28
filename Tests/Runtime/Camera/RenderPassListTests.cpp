#include "Runtime/Camera/RenderPassList.h"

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
    std::vector<int32_t> rendererIDs;
};

TEST(RenderPassList, SortsByEachRuleInTurnAndThenByTheOrderOfAdding)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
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
    };

    std::mt19937 random(7);
    for (const EntryChoices& choices : kCases) {
        const auto pick = [&random](const auto& values) {
            return values[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
        };
        std::vector<RenderPassEntry> entries;
        for (uint32_t i = 0; i < 3000; ++i) {
            entries.push_back({.queue = pick(choices.queues),
                               .sortDistance = pick(choices.distances),
                               .materialIndex = pick(choices.materialIndices),
                               .materialID = pick(choices.materialIDs),
                               .passIndex = pick(choices.passIndices),
                               .rendererID = pick(choices.rendererIDs),
                               .item = i,
                               .mode = PassDrawMode::WithVertexLights,
                               .lightTextureCounts = 1,
                               .isFirstPass = (random() & 1) != 0});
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

} // namespace
} // namespace Vorna
