#pragma once

#include "Runtime/Persistence/SparseTable.h"

#include <optional>
#include <vector>

namespace Vorna {

/// Where an object is stored.
struct SerializedObjectIdentifier {
    int32_t fileIndex = 0; ///< The persistent manager's number for the file's name; never negative.
    int32_t pathID = 0;

    bool operator==(const SerializedObjectIdentifier&) const = default;
};

/// Hands out the instance ids of stored objects, loaded or not, and knows which is which. Ids are even and positive,
/// and never used twice in a run. It has no lock of its own.
class Remapper {
public:
    /// 0 for a path id outside its file's preallocated range, and when the ids have run out.
    int32_t GetOrCreateInstanceID(SerializedObjectIdentifier identifier);
    std::optional<SerializedObjectIdentifier> InstanceIDToIdentifier(int32_t instanceID) const;
    /// In increasing order.
    std::vector<int32_t> GetInstanceIDsOfFile(int32_t fileIndex) const;
    /// The same in no particular order.
    std::vector<int32_t> CollectInstanceIDsOfFile(int32_t fileIndex) const;

    void Remove(int32_t instanceID);
    /// Gives the ids that were forgotten.
    std::vector<int32_t> RemoveCompleteFile(int32_t fileIndex);

    /// Until the range is cleared, the file's ids follow from its path ids and are not remembered. False when so many
    /// ids cannot be spared.
    bool SetupPreallocatedRange(int32_t fileIndex, int32_t highestPathID);
    void ClearPreallocatedRange() { m_Range.reset(); }
    bool IsPreallocated(int32_t instanceID) const;

    /// Keeps further ids above 10000.
    void ReserveInstanceIDs();

private:
    // An instance id is twice its serial number.
    struct Range {
        int32_t fileIndex;
        int32_t firstSerial;
        int32_t highestPathID;
    };

    std::vector<SparseTable<int32_t>> m_InstanceIDs;       ///< By file index, then by path id.
    SparseTable<SerializedObjectIdentifier> m_Identifiers; ///< By serial number.
    int32_t m_HighestSerial = 0;
    std::optional<Range> m_Range;
};

} // namespace Vorna
