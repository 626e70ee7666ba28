/*
 * Tracks who owns each batch of view ids and hands out single ids from the batches fed to this
 * peer. AllocateBatch only records an owner; a batch yields ids here once it is fed in as a range.
 * Owners are found by dividing an id by the batch size.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <algorithm>

namespace Vorna {

bool NetworkViewIDAllocator::Reset(int32_t batchSize, int32_t minimumAvailable, int32_t serverPlayer, int32_t ownPlayer)
{
    // Every division by the batch size relies on this.
    if (batchSize <= 0)
        return false;
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_AvailableRanges.clear();
    m_PendingBatches = 0;
    return true;
}

bool NetworkViewIDAllocator::BatchHasWireForm(uint32_t batch) const
{
    // Worked out in 64 bits so that a large batch index can't wrap. With size 50, batch 10737417
    // ends at 536870899 and passes; the next ends at 536870949, above the limit of 536870911.
    const uint64_t last = (uint64_t(batch) + 1) * uint64_t(m_BatchSize) - 1;
    return last <= NetworkViewID::kMaxAllocatedID;
}

uint32_t NetworkViewIDAllocator::AllocateBatch(int32_t owner)
{
    m_BatchOwners.push_back(owner);
    return uint32_t(m_BatchOwners.size() - 1);
}

void NetworkViewIDAllocator::FeedBatchOnServer(uint32_t batch)
{
    if (!BatchHasWireForm(batch))
        return;
    const uint32_t size = uint32_t(m_BatchSize);
    if (batch == 0) {
        if (size > 1)
            m_AvailableRanges.push_back({1, size - 1});
    } else {
        m_AvailableRanges.push_back({batch * size, size});
    }
}

bool NetworkViewIDAllocator::FeedBatchOnClient(uint32_t batch)
{
    if (!BatchHasWireForm(batch))
        return false;
    // Kept after its range is used up, because FindOwner still needs it.
    m_ReceivedBatches.push_back(batch);
    m_AvailableRanges.push_back({batch * uint32_t(m_BatchSize), uint32_t(m_BatchSize)});
    return true;
}

NetworkViewID NetworkViewIDAllocator::AllocateViewID()
{
    if (m_AvailableRanges.empty())
        return NetworkViewID::Unassigned();
    Range& range = m_AvailableRanges.front();
    const NetworkViewID id = NetworkViewID::Allocated(range.first);
    ++range.first;
    // Used-up ranges are removed at once, so the front range has an id left.
    if (--range.count == 0)
        m_AvailableRanges.erase(m_AvailableRanges.begin());
    return id;
}

int32_t NetworkViewIDAllocator::BatchesToRequest() const
{
    int64_t total = int64_t(m_BatchSize) * m_PendingBatches;
    for (const Range& range : m_AvailableRanges)
        total += range.count;
    if (total >= m_MinimumAvailable)
        return 0;
    // Division rounded up: with a minimum of 100, size 50 and 30 ids left, 69 / 50 + 1 gives 2
    // batches.
    return int32_t((m_MinimumAvailable - total - 1) / m_BatchSize + 1);
}

int32_t NetworkViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsSceneID())
        return m_ServerPlayer;
    const uint32_t batch = id.GetID() / uint32_t(m_BatchSize);
    // Without received batches the owner table decides: with size 50, id 120 is in batch 2.
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    const bool received = std::ranges::find(m_ReceivedBatches, batch) != m_ReceivedBatches.end();
    return received ? m_OwnPlayer : m_ServerPlayer;
}

} // namespace Vorna
