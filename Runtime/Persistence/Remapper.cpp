/*
 * Translates both ways between where an object is stored and its instance id. One table per file
 * leads from path id to instance id, and a second leads from serial number back to file and path
 * id; entries are added to and erased from both together. The preallocated range bypasses the
 * tables for one file and computes its ids by offset. The serial counter never moves back for a
 * removed id, so a forgotten id is not handed out again.
 */
#include "Runtime/Persistence/Remapper.h"

#include <algorithm>
#include <limits>

namespace Vorna {
namespace {

// Stored objects take the even ids; odd ones are never handed out.
constexpr int32_t ToInstanceID(int32_t serial)
{
    return 2 * serial;
}
// Halving loses the lowest bit: 7 gives 3, just as 6 does. Parity therefore has to be checked on
// the id itself.
constexpr int32_t ToSerial(int32_t instanceID)
{
    return instanceID / 2;
}

// 1073741823, whose double, 2147483646, still fits an `int32_t`.
constexpr int32_t kMaxSerial = ToSerial(std::numeric_limits<int32_t>::max());
constexpr int32_t kReservedSerials = 5000;

} // namespace

int32_t Remapper::GetOrCreateInstanceID(SerializedObjectIdentifier identifier)
{
    const auto [fileIndex, pathID] = identifier;
    // With a first serial of 5001 and a highest path id of 10, path id 3 gives serial 5004 and so
    // id 10008. The file's own table is not consulted while the range stands.
    if (m_Range && m_Range->fileIndex == fileIndex)
        return pathID >= 0 && pathID <= m_Range->highestPathID ? ToInstanceID(m_Range->firstSerial + pathID) : 0;

    if (fileIndex >= std::ssize(m_InstanceIDs))
        m_InstanceIDs.resize(fileIndex + 1);
    if (const int32_t* known = m_InstanceIDs[fileIndex].Find(pathID))
        return *known;
    // Checked before the increment, so that doubling a serial cannot overflow. Nothing is recorded
    // for the refused object.
    if (m_HighestSerial == kMaxSerial)
        return 0;

    const int32_t serial = ++m_HighestSerial;
    m_InstanceIDs[fileIndex].Set(pathID, ToInstanceID(serial));
    m_Identifiers.Set(serial, identifier);
    return ToInstanceID(serial);
}

std::optional<SerializedObjectIdentifier> Remapper::InstanceIDToIdentifier(int32_t instanceID) const
{
    if (instanceID % 2 != 0)
        return std::nullopt;
    // Ids in the range are in neither table, so the path id is won back by subtraction: 10008 is
    // serial 5004, less 5001 is 3.
    if (IsPreallocated(instanceID))
        return SerializedObjectIdentifier{m_Range->fileIndex, ToSerial(instanceID) - m_Range->firstSerial};
    const SerializedObjectIdentifier* identifier = m_Identifiers.Find(ToSerial(instanceID));
    return identifier ? std::optional(*identifier) : std::nullopt;
}

std::vector<int32_t> Remapper::GetInstanceIDsOfFile(int32_t fileIndex) const
{
    std::vector<int32_t> instanceIDs = CollectInstanceIDsOfFile(fileIndex);
    std::ranges::sort(instanceIDs);
    return instanceIDs;
}

std::vector<int32_t> Remapper::CollectInstanceIDsOfFile(int32_t fileIndex) const
{
    std::vector<int32_t> instanceIDs;
    if (fileIndex < std::ssize(m_InstanceIDs))
        m_InstanceIDs[fileIndex].ForEachValue([&](int32_t instanceID) { instanceIDs.push_back(instanceID); });
    return instanceIDs;
}

void Remapper::Remove(int32_t instanceID)
{
    const auto identifier = InstanceIDToIdentifier(instanceID);
    if (!identifier || IsPreallocated(instanceID))
        return;
    m_InstanceIDs[identifier->fileIndex].Erase(identifier->pathID);
    m_Identifiers.Erase(ToSerial(instanceID));
}

std::vector<int32_t> Remapper::RemoveCompleteFile(int32_t fileIndex)
{
    std::vector<int32_t> instanceIDs;
    if (fileIndex < std::ssize(m_InstanceIDs)) {
        // The file's table is swapped for an empty one first, then walked to clear the reverse
        // entries.
        std::exchange(m_InstanceIDs[fileIndex], {}).ForEachValue([&](int32_t instanceID) {
            instanceIDs.push_back(instanceID);
            m_Identifiers.Erase(ToSerial(instanceID));
        });
    }
    return instanceIDs;
}

bool Remapper::SetupPreallocatedRange(int32_t fileIndex, int32_t highestPathID)
{
    // One wild path id must not use up the ids of the whole run.
    if (highestPathID >= (kMaxSerial - m_HighestSerial) / 2)
        return false;
    // Path id 0 counts too, so a highest path id of 10 takes 11 serials, 5001 to 5011. The counter
    // moves past them all, which keeps later ids clear of the range even after it is cleared.
    m_Range = Range{fileIndex, m_HighestSerial + 1, highestPathID};
    m_HighestSerial = m_Range->firstSerial + highestPathID;
    return true;
}

bool Remapper::IsPreallocated(int32_t instanceID) const
{
    const int32_t serial = ToSerial(instanceID);
    return m_Range && serial >= m_Range->firstSerial && serial <= m_Range->firstSerial + m_Range->highestPathID;
}

void Remapper::ReserveInstanceIDs()
{
    // The next serial is then at least 5001, which is id 10002. Taking the maximum keeps a late
    // call from lowering the counter.
    m_HighestSerial = std::max(m_HighestSerial, kReservedSerials);
}

} // namespace Vorna
