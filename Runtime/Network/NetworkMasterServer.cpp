// What the network manager does with the master server's messages on the game peer: the link's own events, the
// replies it hands to the master-server interface, and the redirect to another master server and facilitator. Only
// the master server's address may send them, and of a redirect also the master server it took us from.

#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"

namespace Vorna {

using NetworkKit::MessageId;

namespace {

bool DropForgedMasterServerMessage(NetworkManager& manager, uint8_t id, const NetworkKit::SystemAddress& sender)
{
    manager.NetworkError(nullptr,
                         "Received master server message %d from %s, which is not the master server. Packet was "
                         "ignored.",
                         id, sender.ToString().c_str());
    return true;
}

} // namespace

std::optional<bool> NetworkManager::DispatchMasterServerPacket(uint8_t id, std::span<const uint8_t> packet,
                                                               const NetworkKit::SystemAddress& sender)
{
    // A manager made beside the engine's has no master server.
    MasterServerInterface* masterServer = this == FindNetworkManager() ? FindMasterServerInterface() : nullptr;
    const bool isFromMasterServer = masterServer && masterServer->IsMasterServer(sender);
    const bool isFromLeftMasterServer = m_OldMasterServerAddress.IsAssigned() && sender == m_OldMasterServerAddress;
    const auto dropForged = [&] { return DropForgedMasterServerMessage(*this, id, sender); };
    switch (id) {
    case ToUnderlying(MessageId::ConnectionRequestAccepted):
        if (!isFromMasterServer)
            return std::nullopt;
        masterServer->HandlePacket(packet, sender);
        return true;
    case ToUnderlying(MessageId::ConnectionAttemptFailed):
        if (!isFromMasterServer || !IsServer())
            return std::nullopt;
        NetworkError(nullptr,
                     "The connection request to master server at %s failed. Are you sure it can be connected to?",
                     sender.ToString().c_str());
        masterServer->ClearPendingFlags();
        NotifyAllGameObjects(MessageID::OnFailedToConnectToMasterServer, id);
        return true;
    case ToUnderlying(MessageId::DisconnectionNotification):
    case ToUnderlying(MessageId::ConnectionLost):
        if (isFromMasterServer) {
            NetworkInfo(nullptr, "Lost connection to master server, reconnecting and resending host info");
            masterServer->ClearPendingFlags();
            masterServer->SendHostUpdate();
            return true;
        }
        // The links to the services that a redirect left end without that ending anything else.
        if (IsServer() &&
            (isFromLeftMasterServer || (m_OldFacilitatorAddress.IsAssigned() && sender == m_OldFacilitatorAddress)))
            return true;
        return std::nullopt;
    case ToUnderlying(NetworkMessageID::DatabaseQueryReply):
    case ToUnderlying(NetworkMessageID::DatabaseUpdateRejected):
    case ToUnderlying(NetworkMessageID::DatabaseRemoveRejected):
    case ToUnderlying(NetworkMessageID::MasterServerRegistration):
    case ToUnderlying(NetworkMessageID::MasterServerMessage):
        if (!isFromMasterServer)
            return dropForged();
        masterServer->HandlePacket(packet, sender);
        return true;
    case ToUnderlying(NetworkMessageID::MasterServerRedirect): {
        // The master server sends its redirect down both our links. When the query peer's copy came first, the game
        // peer's copy comes from the master server we have just left.
        if (!masterServer || !IsServer() || !(isFromMasterServer || isFromLeftMasterServer))
            return dropForged();
        NetworkKit::BitStream stream(packet.data(), packet.size(), false);
        stream.IgnoreBits(8);
        HandleMasterServerRedirect(stream, sender);
        return true;
    }
    default: return std::nullopt;
    }
}

void NetworkManager::HandleMasterServerRedirect(NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& sender)
{
    NetworkKit::SystemAddress masterServerAddress, facilitatorAddress;
    if (!stream.Read(masterServerAddress.binaryAddress) || !stream.Read(masterServerAddress.port) ||
        !stream.Read(facilitatorAddress.binaryAddress) || !stream.Read(facilitatorAddress.port)) {
        NetworkError(nullptr, "Received a master server redirect from %s too short to read. Packet was ignored.",
                     sender.ToString().c_str());
        return;
    }
    MasterServerInterface& masterServer = GetMasterServerInterface();
    // From the master server we left, only the copy of the redirect that took us away is taken: it names the master
    // server we have now.
    const bool isCopyOfRedirectCarriedOut = !masterServer.IsMasterServer(sender);
    if (isCopyOfRedirectCarriedOut && !masterServer.IsMasterServer(masterServerAddress)) {
        DropForgedMasterServerMessage(*this, ToUnderlying(NetworkMessageID::MasterServerRedirect), sender);
        return;
    }
    ChangeFacilitator(facilitatorAddress);
    // The query peer's redirect may have moved the registration already.
    if (masterServer.GetAddress() != masterServerAddress)
        masterServer.MoveRegistration(masterServerAddress);
    NetworkInfo(nullptr, "Redirecting master server host updates to %s", masterServerAddress.ToString().c_str());
    NetworkInfo(nullptr, "Changing facilitator location to %s", facilitatorAddress.ToString().c_str());
    // The query peer's copy sent the row to the new master server already; a second new row would list us twice.
    if (!isCopyOfRedirectCarriedOut)
        masterServer.SendHostUpdate();
}

void NetworkManager::LeaveMasterServer(const NetworkKit::SystemAddress& address)
{
    m_OldMasterServerAddress = address;
    m_Peer->CloseConnection(address, true, 0);
}

} // namespace Vorna
