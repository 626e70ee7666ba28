/*
 * Sends remote procedure calls between a server and its clients, directly or through a proxy,
 * keeps the buffered ones for later replay, and hands out batches of view ids. A client's
 * PerformRPC goes to the server alone; a server's goes to each eligible player through
 * BroadcastRPC, and RelayReceivedRPC does the same for a call that came from a player. The send
 * paths end in SendRPC, with SendRPCToPlayer and SendRPCToServer adding a relay header where a
 * proxy stands between. The buffer, m_RPCBuffer, is filled by BufferRPC, replayed in order by
 * SendBufferedRPCs and thinned by RemoveRPCs. The batch handlers are static, so they first find
 * the manager whose peer took the call.
 */
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPCStream.h"
#include "Runtime/Network/NetworkView.h"

#include <algorithm>
#include <vector>

namespace Vorna {

namespace {

using NetworkKit::BitStream;
using NetworkKit::PacketPriority;
using NetworkKit::PacketReliability;
using NetworkKit::SystemAddress;

// The same strings name a call when it is sent and when its handler is registered, so both ends
// have to agree on them.
constexpr const char* kInstantiateRPC = "__RPCNetworkInstantiate";
constexpr const char* kRequestViewIDBatchRPC = "__RPCRequestViewIDBatch";
constexpr const char* kReceiveViewIDBatchRPC = "__RPCReceiveViewIDBatch";
constexpr const char* kDestroyRPC = "__RPCNetworkDestroy";

} // namespace

BitStream MakeRPCStream(const uint8_t* data, uint32_t bitCount)
{
    // The byte count is rounded up: 9 bits give (9 + 7) / 8 = 2 bytes, 16 bits give 2, and 0 bits
    // give 0. Widening to size_t comes before the addition, so on a 64-bit build a count near the
    // top of uint32_t does not wrap to a tiny length.
    return BitStream({data, (size_t{bitCount} + 7) / 8}, bitCount);
}

namespace {

/// The streams lent out and given back, kept with their bytes' room. One that a very long call grew is let go.
constexpr size_t kKeptRPCStreams = 4;
constexpr size_t kLargestKeptRPCStreamBytes = 4096;
// One list per thread, so borrowing takes no lock. A stream joins the list of the thread that
// destroys its borrower.
thread_local std::vector<std::unique_ptr<BitStream>> tSpareRPCStreams;

} // namespace

BorrowedRPCStream::BorrowedRPCStream()
{
    // An empty list means first use on this thread or that the kept streams are all lent out. A
    // nested borrower therefore gets a stream of its own instead of writing into the outer one's.
    if (tSpareRPCStreams.empty()) {
        m_Stream = std::make_unique<BitStream>();
        return;
    }
    m_Stream = std::move(tSpareRPCStreams.back());
    tSpareRPCStreams.pop_back();
}

BorrowedRPCStream::~BorrowedRPCStream()
{
    // The size is tested before Reset, which would clear the count it depends on. A stream with
    // exactly 4096 bytes used is kept, one with 4097 is freed with its owner, and so is one
    // returned when four are already waiting.
    if (tSpareRPCStreams.size() == kKeptRPCStreams || m_Stream->GetNumberOfBytesUsed() > kLargestKeptRPCStreamBytes)
        return;
    // Clearing happens on return, because the constructor hands out a kept stream without touching
    // its contents.
    m_Stream->Reset();
    tSpareRPCStreams.push_back(std::move(m_Stream));
}

void CopyUnreadBits(BitStream& source, BitStream& target)
{
    uint8_t chunk[64];
    // Bits move through a 64-byte chunk, at most 512 at a time: 1000 unread bits go as 512 and
    // then 488. Only the last chunk can hold a number of bits that is not a whole number of bytes.
    // With nothing unread, target is left as it was.
    while (const size_t unread = source.GetNumberOfUnreadBits()) {
        const size_t bits = std::min(unread, sizeof(chunk) * 8);
        source.ReadBits(chunk, bits);
        target.WriteBits(chunk, bits);
    }
}

// Sending.

bool NetworkManager::SendRPC(const std::string& name, const BitStream* stream, PacketPriority priority,
                             const SystemAddress& target, std::optional<uint32_t> timestamp,
                             const NetworkKit::RelayHeader& relay)
{
    // Calls share one reliability setting here, ReliableOrdered, so a caller chooses only the
    // priority, the timestamp and the route.
    return m_Peer->Rpc(name, stream, priority, PacketReliability::ReliableOrdered, 0, target, false, timestamp, relay);
}

bool NetworkManager::SendRPCToPlayer(const std::string& name, const BitStream* stream, PacketPriority priority,
                                     const PlayerRecord& player, std::optional<uint32_t> timestamp)
{
    if (!player.isProxied)
        return SendRPC(name, stream, priority, player.address, timestamp);
    // The packet goes to the proxy, and the player's own address travels in the relay header as
    // the final target. Sending to player.address directly would bypass the proxy the player is
    // connected through.
    return SendRPC(name, stream, priority, m_ProxyAddress, timestamp,
                   {.messageId = uint8_t(NetworkMessageID::ProxyRelayToClient), .target = player.address});
}

bool NetworkManager::SendRPCToServer(const std::string& name, const BitStream* stream, PacketPriority priority,
                                     std::optional<uint32_t> timestamp)
{
    if (!IsClientThroughProxy())
        return SendRPC(name, stream, priority, m_ServerAddress, timestamp);
    // The destination is m_ServerAddress in both branches. What differs is the relay header, whose
    // message id marks the packet as one to pass on to the server; it carries no target address.
    return SendRPC(name, stream, priority, m_ServerAddress, timestamp,
                   {.messageId = uint8_t(NetworkMessageID::ProxyRelayToServer)});
}

void NetworkManager::RegisterRPC(const char* name, NetworkKit::RpcHandler handler)
{
    m_Peer->RegisterAsRemoteProcedureCall(name, handler);
}

// Handlers get only the call's parameters, not a manager, so the receiving peer's pointer
// identifies the manager. The usual one is tried first, and the scan over all managers runs only
// when it does not match. The result is null when no manager owns that peer, and the batch
// handlers then drop the call.
NetworkManager* NetworkManager::FindRecipient(const NetworkKit::RpcParameters& parameters)
{
    NetworkManager* manager = FindNetworkManager();
    if (manager && manager->m_Peer.get() == parameters.recipient)
        return manager;
    for (NetworkManager* other : FindObjectsOfType<NetworkManager>())
        if (other->m_Peer.get() == parameters.recipient)
            return other;
    return nullptr;
}

void NetworkManager::RegisterEngineRPCs()
{
    // Registration does not depend on the role, so a client also has the request handler and a
    // server the receive handler. Each of those two checks the role itself before it acts.
    RegisterRPC(kInstantiateRPC, &NetworkManager::RPCNetworkInstantiate);
    RegisterRPC(kReceiveViewIDBatchRPC, &NetworkManager::RPCReceiveViewIDBatch);
    RegisterRPC(kRequestViewIDBatchRPC, &NetworkManager::RPCRequestViewIDBatch);
    RegisterRPC(kDestroyRPC, &NetworkManager::RPCNetworkDestroy);
}

// Chooses the route by role. A manager that is neither client nor server sends nothing and reports
// nothing. On a client the mode is not consulted here, since only the server branch buffers.
void NetworkManager::PerformRPC(const std::string& name, int32_t mode, BitStream& stream, const NetworkViewID& viewID,
                                int32_t group)
{
    if (IsClient() && IsClientThroughProxy()) {
        if (GetDebugLevel() >= 2)
            NetworkLog(nullptr, "Performing proxied RPC '%s' to server %s using proxy %s", name.c_str(),
                       m_ServerAddress.ToString().c_str(), m_ProxyAddress.ToString().c_str());
        if (!SendRPCToServer(name, &stream, PacketPriority::High, GetTimestamp()))
            NetworkError(nullptr, "Couldn't send proxied RPC function '%s' to proxy server\n", name.c_str());
    } else if (IsClient()) {
        if (!SendRPC(name, &stream, PacketPriority::High, m_ServerAddress, GetTimestamp()))
            NetworkError(nullptr, "Couldn't send RPC function '%s' to server\n", name.c_str());
    } else if (IsServer()) {
        // The unassigned address is passed as the one to leave out, so that no connected player is
        // skipped: the call starts on the server, not with one of them.
        BroadcastRPC(name, stream, PacketPriority::High, NetworkKit::kUnassignedSystemAddress, GetTimestamp(), group);
        NetworkInfo(nullptr, "Sent RPC call '%s' to all connected clients\n", name.c_str());
        if (mode & kRPCBufferedFlag)
            BufferRPC(name, m_PlayerID, viewID, group, stream);
    }
}

void NetworkManager::RelayReceivedRPC(const std::string& name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                                      uint32_t timestamp, const SystemAddress& sender, BitStream& stream)
{
    // A client that passed calls on, or kept them, would grow a buffer that no one ever replays.
    if (!IsServer())
        return;
    // A sender missing from the player list has no player id to buffer under, so its call is
    // neither broadcast nor kept.
    const PlayerRecord* player = FindPlayerByAddress(sender);
    if (!player)
        return;
    // The id is copied out now, so that buffering below does not read the record again after the
    // broadcast.
    const int32_t senderID = player->playerID;
    // The address is formatted only for a line that will be written: this runs for every RPC a server takes.
    if (GetDebugLevel() >= 2)
        NetworkLog(nullptr, "Relay RPC - name: %s - mode %d - sender %s", name.c_str(), mode & kRPCAudienceMask,
                   sender.ToString().c_str());
    const RPCAudience audience = GetRPCAudience(mode);
    // Others and All are handled alike: the sender is excluded in both cases. For another audience
    // nothing is broadcast.
    if (audience == RPCAudience::Others || audience == RPCAudience::All)
        BroadcastRPC(name, stream, PacketPriority::High, sender, timestamp, group);
    // Buffering is decided by the flag alone, whatever the audience. The entry is stored under the
    // sender's id, not the server's, so that RemoveRPCs can find it by the player who made the
    // call.
    if (mode & kRPCBufferedFlag)
        BufferRPC(name, senderID, viewID, group, stream);
}

void NetworkManager::BroadcastRPC(const std::string& name, const BitStream& stream, PacketPriority priority,
                                  const SystemAddress& except, std::optional<uint32_t> timestamp, int32_t group)
{
    // The loop goes by index, rereads the size on each pass and works from a copied address, so it
    // holds no iterator into m_Players across logging and sending.
    for (size_t i = 0; i < m_Players.size(); ++i) {
        const SystemAddress address = m_Players[i].address;
        if (address == except)
            continue;
        const PlayerRecord* player = FindPlayerByAddress(address);
        if (!player) {
            NetworkInfo(nullptr, "NetworkPlayer instance not found for address %s, probably not connected",
                        address.ToString().c_str());
            continue;
        }
        // A player gets the call only if its sendingMask has the group's bit and it is not marked
        // as disconnected. Both cases are skipped silently, and a failed send to one player does
        // not stop the others.
        if ((player->sendingMask & NetworkGroupBit(group)) == 0 || player->isDisconnected)
            continue;
        if (!SendRPCToPlayer(name, &stream, priority, *player, timestamp))
            NetworkError(nullptr,
                         player->isProxied ? "Couldn't send RPC function '%s' through proxy\n"
                                           : "Couldn't send RPC function '%s'\n",
                         name.c_str());
    }
}

void NetworkManager::SendRPCToTarget(const std::string& name, const PlayerRecord& target, const BitStream& stream,
                                     int32_t group)
{
    const uint32_t now = GetTimestamp();
    const SystemAddress address = target.address;
    // The record is looked up again by address, so the mask and the proxy flag come from the
    // current player list and not from the record the caller passed.
    const PlayerRecord* player = FindPlayerByAddress(address);
    if (!player) {
        NetworkInfo(nullptr, "NetworkPlayer instance not found for address %s, probably not connected",
                    address.ToString().c_str());
        return;
    }
    if ((player->sendingMask & NetworkGroupBit(group)) == 0)
        return;
    bool isSent = false;
    if (IsClientThroughProxy()) {
        if (GetDebugLevel() >= 2)
            NetworkLog(nullptr, "Client sending specific target RPC '%s' to %s", name.c_str(),
                       address.ToString().c_str());
        isSent = SendRPCToServer(name, &stream, PacketPriority::High, now);
    } else {
        if (player->isProxied && GetDebugLevel() >= 2)
            NetworkLog(nullptr, "Server sending specific target RPC '%s' to %s", name.c_str(),
                       address.ToString().c_str());
        isSent = SendRPCToPlayer(name, &stream, PacketPriority::High, *player, now);
    }
    if (!isSent)
        NetworkError(nullptr, "Couldn't send RPC function '%s'\n", name.c_str());
}

void NetworkManager::RelayRPCToPlayer(const std::string& name, const BitStream& stream, int32_t targetPlayerID)
{
    const PlayerRecord* player = FindPlayerByID(targetPlayerID);
    if (!player) {
        NetworkError(nullptr, "Couldn't relay RPC call '%s' because the player %d is not connected", name.c_str(),
                     targetPlayerID);
        return;
    }
    if (player->isProxied && GetDebugLevel() >= 2)
        NetworkLog(nullptr, "Server sending proxied relay specific target RPC '%s' to %s", name.c_str(),
                   player->address.ToString().c_str());
    if (!SendRPCToPlayer(name, &stream, PacketPriority::High, *player, GetTimestamp()))
        NetworkError(nullptr, "Couldn't relay RPC call '%s'", name.c_str());
}

void NetworkManager::RelayTargetedRPC(const std::string& name, const NetworkViewID& viewID, uint8_t mode,
                                      BitStream& stream, const SystemAddress& sender)
{
    // This check comes before any reading, so a refused call leaves the stream where it was.
    if (!IsServer() || !FindPlayerByAddress(sender)) {
        NetworkError(nullptr,
                     "RPC '%s' from %s asks to be passed on to another player, which only a server does for its "
                     "players. It was ignored.",
                     name.c_str(), sender.ToString().c_str());
        return;
    }
    int32_t targetPlayerID = 0;
    // The target id is taken off the stream first. What is then unread is just the call's
    // arguments, which is what CopyUnreadBits needs below.
    if (!stream.Read(targetPlayerID)) {
        NetworkError(nullptr, "Received RPC '%s' from %s too short to read. It was ignored.", name.c_str(),
                     sender.ToString().c_str());
        return;
    }
    // The call is rebuilt as view id, mode, a zero bit and the arguments. The target id has been
    // consumed and is not passed on. The arguments need not begin on a byte boundary, hence the
    // copy by bits.
    BitStream relayed;
    viewID.Write(relayed);
    relayed.WriteBits(&mode, kRPCModeBits);
    relayed.Write0();
    CopyUnreadBits(stream, relayed);
    RelayRPCToPlayer(name, relayed, targetPlayerID);
}

// The buffer.

void NetworkManager::BufferRPC(const std::string& name, int32_t playerID, const NetworkViewID& viewID, int32_t group,
                               const BitStream& stream)
{
    // The bytes are copied because the caller's stream may be reused or destroyed long before a
    // replay. The bit count is stored beside them, since bytes alone lose the exact length: 13
    // bits occupy 2 bytes, which would read back as 16. Repeated calls are not merged; each gets
    // its own entry.
    const std::span<const uint8_t> bytes = stream.GetBytes();
    m_RPCBuffer.push_back({.name = name,
                           .viewID = viewID,
                           .playerID = playerID,
                           .group = group,
                           .data = {bytes.begin(), bytes.end()},
                           .bitCount = uint32_t(stream.GetNumberOfBitsUsed())});
    NetworkInfo(nullptr, "Added RPC '%s' to buffer.", name.c_str());
}

void NetworkManager::SendBufferedRPCs(const PlayerRecord& player)
{
    const uint32_t now = GetTimestamp();
    // Entries go out oldest first, the order in which they were buffered, and are stamped with the
    // present time, not that of the original call. Each stream only borrows entry.data, so the
    // buffer must not change while this runs.
    for (const BufferedRPC& entry : m_RPCBuffer) {
        const BitStream stream = MakeRPCStream(entry.data.data(), entry.bitCount);
        if (!SendRPCToPlayer(entry.name, &stream, PacketPriority::High, player, now))
            NetworkError(nullptr, player.isProxied ? "Couldn't send buffered RPCs to proxied client"
                                                   : "Couldn't send buffered RPCs to client");
    }
}

void NetworkManager::RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    // A client only asks: it sends the three filters to the server and leaves its own buffer
    // alone. A playerID of -1 is written as the unsigned value 4294967295.
    if (IsClient()) {
        BitStream stream;
        stream.Write(uint8_t(NetworkMessageID::RemoveRPCs));
        stream.Write(uint32_t(playerID));
        viewID.Write(stream);
        stream.Write(groupMask);
        if (SendToServer(stream, PacketPriority::High, PacketReliability::ReliableOrdered))
            NetworkInfo(nullptr, "Sent remove RPCs player command to server");
        else
            NetworkError(nullptr, "Failed to send remove RPCs command to network");
        return;
    }

    // The three filters must all agree. An unassigned view id and a playerID of -1 each match
    // anything, but a groupMask of 0 matches nothing. With playerID 2, an unassigned view id and
    // only group 1's bit set, player 2's calls in group 1 go, whatever their view, and player 3's
    // stay.
    const auto matches = [&](const BufferedRPC& entry) {
        return (groupMask & NetworkGroupBit(entry.group)) != 0 && (viewID.IsUnassigned() || entry.viewID == viewID) &&
               (playerID == -1 || entry.playerID == playerID);
    };
    int32_t removed = 0;
    // The remaining entries keep their relative order, which the replay to later players depends
    // on.
    std::erase_if(m_RPCBuffer, [&](const BufferedRPC& entry) {
        if (!matches(entry))
            return false;
        NetworkInfo(nullptr, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", entry.name.c_str(),
                    entry.viewID.ToString().c_str(), entry.playerID, entry.group);
        ++removed;
        return true;
    });
    NetworkInfo(nullptr, "%d RPC function were removed with RemoveRPC", removed);
}

// View-id batches.

NetworkViewID NetworkManager::AllocateViewID()
{
    // The stock is topped up before an id is taken. A server grants itself batches on the spot, so
    // they can serve this very call. A client's requests are answered later: with 2 missing, the
    // pending count rises by 2 and two empty requests go out, one for each batch.
    if (const int32_t missing = m_ViewIDAllocator.BatchesToRequest(); missing > 0) {
        if (IsServer()) {
            for (int32_t i = 0; i < missing; ++i)
                m_ViewIDAllocator.FeedBatchOnServer(m_ViewIDAllocator.AllocateBatch(m_PlayerID));
        } else if (IsClient()) {
            // Until the batches arrive, ids come from those already held.
            m_ViewIDAllocator.AddPendingBatches(missing);
            const BitStream empty;
            for (int32_t i = 0; i < missing; ++i)
                if (!SendRPCToServer(kRequestViewIDBatchRPC, &empty, PacketPriority::High, std::nullopt))
                    NetworkError(nullptr, "Failed to request view id batch");
        }
    }
    // The result can be unassigned when no id is held, for example on a client still waiting for
    // its batches, so callers have to check it.
    const NetworkViewID viewID = m_ViewIDAllocator.AllocateViewID();
    if (viewID.IsUnassigned())
        NetworkError(nullptr, "Failed to allocate view id because no NetworkView's were available to allocate from. "
                              "You should increase the minimum client NetworkViewID count.");
    else
        NetworkInfo(nullptr, "Allocating view ID %s.\n", viewID.ToString().c_str());
    return viewID;
}

void NetworkManager::RPCRequestViewIDBatch(const NetworkKit::RpcParameters& parameters)
{
    NetworkManager* manager = FindRecipient(parameters);
    if (!manager)
        return;
    // Batches are the server's to grant.
    if (!manager->IsServer()) {
        manager->NetworkError(nullptr, "Received a view id batch request from %s, but only a server grants them.",
                              parameters.sender.ToString().c_str());
        return;
    }
    const PlayerRecord* player = manager->FindPlayerByAddress(parameters.sender);
    if (!player) {
        manager->NetworkError(nullptr, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // The batch is recorded under the id of the player found by the sender's address; nothing in
    // the request itself is read. One request yields one batch.
    BitStream stream;
    stream.Write(manager->m_ViewIDAllocator.AllocateBatch(player->playerID));
    if (!manager->SendRPCToPlayer(kReceiveViewIDBatchRPC, &stream, PacketPriority::High, *player, std::nullopt))
        manager->NetworkError(nullptr, "Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(const NetworkKit::RpcParameters& parameters)
{
    NetworkManager* manager = FindRecipient(parameters);
    if (!manager)
        return;
    BitStream stream = MakeRPCStream(parameters.input, parameters.numberOfBitsOfData);
    uint32_t batch = 0;
    // A batch counts only if it can be read, this manager is a client and it came from the
    // server's address. Otherwise the pending count is left alone, as no request has been
    // answered.
    if (!stream.Read(batch) || !manager->IsClient() || parameters.sender != manager->m_ServerAddress) {
        manager->NetworkError(nullptr, "Failed receiving RPC batch index");
        return;
    }
    NetworkViewIDAllocator& allocator = manager->m_ViewIDAllocator;
    if (!allocator.FeedBatchOnClient(batch))
        manager->NetworkError(nullptr, "Received view id batch %u, whose ids cannot travel. It was ignored.", batch);
    // A refused batch lowers the count too, because it still answers one request. The test keeps a
    // batch that was never asked for from taking the count below zero.
    if (allocator.GetPendingBatches() > 0)
        allocator.AddPendingBatches(-1);
}

} // namespace Vorna
