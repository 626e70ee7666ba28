#pragma once

#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <vector>

namespace Vorna {

/// The batches of allocated view ids. The server grants batch b, the ids b × batch size up to (b + 1) × batch size − 1,
/// to one player and remembers the owner; each peer hands out the ids of the batches it was granted. Id 0 is never
/// handed out. Embedded in the network manager; main thread only.
class NetworkViewIDAllocator {
public:
    struct Range {
        uint32_t first = 0;
        uint32_t count = 0;
        bool operator==(const Range&) const = default;
    };

    static constexpr int32_t kDefaultBatchSize = 50;
    static constexpr int32_t kDefaultMinimumAvailable = 100;

    NetworkViewIDAllocator() { Reset(kDefaultBatchSize, kDefaultMinimumAvailable, 0, -1); }

    /// Forgets every batch. False, keeping the present batch size, when `batchSize` is not positive: a client takes it
    /// from the server's initialisation message.
    bool Reset(int32_t batchSize, int32_t minimumAvailable, int32_t serverPlayer, int32_t ownPlayer);

    /// Server: records `owner` as the owner of a new batch and returns its index.
    uint32_t AllocateBatch(int32_t owner);
    /// Server, for its own batches. Batch 0 yields ids from 1.
    void FeedBatchOnServer(uint32_t batch);
    /// Client: a batch that the server granted to this peer. False when the batch has ids beyond the wire limit.
    bool FeedBatchOnClient(uint32_t batch);

    /// The next id of the oldest range, or unassigned when every range is used up.
    NetworkViewID AllocateViewID();
    /// How many batches to ask for so that at least the minimum stays available, counting those pending.
    int32_t BatchesToRequest() const;
    /// The player index that owns the id: scene ids belong to the server; -1 when no one was granted its batch.
    int32_t FindOwner(const NetworkViewID& id) const;

    void SetMinimumAvailable(int32_t minimum) { m_MinimumAvailable = minimum; }
    int32_t GetMinimumAvailable() const { return m_MinimumAvailable; }
    int32_t GetBatchSize() const { return m_BatchSize; }
    int32_t GetPendingBatches() const { return m_PendingBatches; }
    void AddPendingBatches(int32_t count) { m_PendingBatches += count; }
    int32_t GetOwnPlayer() const { return m_OwnPlayer; }
    int32_t GetServerPlayer() const { return m_ServerPlayer; }
    const std::vector<Range>& GetAvailableRanges() const { return m_AvailableRanges; }

private:
    bool BatchHasWireForm(uint32_t batch) const;

    std::vector<int32_t> m_BatchOwners;
    std::vector<uint32_t> m_ReceivedBatches;
    std::vector<Range> m_AvailableRanges;
    int32_t m_BatchSize = kDefaultBatchSize;
    int32_t m_MinimumAvailable = kDefaultMinimumAvailable;
    int32_t m_PendingBatches = 0;
    int32_t m_OwnPlayer = -1;
    int32_t m_ServerPlayer = 0;
};

} // namespace Vorna
