/*
 * Sends script RPCs from a view and dispatches those that arrive. A message starts with the view
 * id and three mode bits; a targeted one adds a relay bit and, when relayed, the player index, and
 * the packed arguments come last. SendRPC and SendTargetedRPC write that order and ReceiveRPC
 * reads it back, so a change to one side needs the same change on the other. A received call is
 * either passed on towards its target or matched to a view, checked against its group, relayed and
 * run.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPCStream.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ScriptRPC.h"

namespace Vorna {

namespace {

using NetworkKit::BitStream;

void WriteRPCHeader(BitStream& stream, const NetworkViewID& viewID, int32_t mode)
{
    viewID.Write(stream);
    const uint8_t modeBits = uint8_t(mode);
    stream.WriteBits(&modeBits, kRPCModeBits);
}

} // namespace

bool NetworkView::MayStartRPC(std::string_view name) const
{
    NetworkManager& manager = GetNetworkManager();
    if (manager.GetPeerType() == NetworkPeerType::Disconnected) {
        manager.NetworkError(this, "Can't send RPC function since no connection was started.");
        return false;
    }
    // The group is tested before anything is packed, so a disabled group costs no more than an
    // info line.
    if (!manager.IsSendingGroupEnabled(m_Group)) {
        manager.NetworkInfo(this, "RPC %.*s is ignored since the group of its network view is disabled.",
                            int(name.size()), name.data());
        return false;
    }
    return true;
}

void NetworkView::SendRPC(std::string_view name, int32_t mode, MonoArray* arguments)
{
    if (!MayStartRPC(name))
        return;
    NetworkManager& manager = GetNetworkManager();
    BorrowedRPCStream borrowed;
    BitStream& stream = borrowed.Get();
    WriteRPCHeader(stream, m_ViewID, mode & (kRPCAudienceMask | kRPCBufferedFlag));
    // Marks the end of the header, so that the local call below can start reading at the
    // arguments.
    const size_t argumentsStart = stream.GetNumberOfBitsUsed();
    if (!PackRPC(GetGameObject(), name, stream, arguments, this))
        return;

    // The local call may destroy this view; what the send needs is taken first.
    const NetworkViewID viewID = m_ViewID;
    const int32_t group = m_Group;
    // The buffered flag doesn't matter here: mode 6 is All (2) plus buffered (4), and the mask
    // leaves 2.
    if (GetRPCAudience(mode) == RPCAudience::All) {
        stream.SetReadOffset(argumentsStart);
        // The namespace is spelled out because the plain name would find the static member
        // ReceiveRPC instead of the free function.
        Vorna::ReceiveRPC(GetGameObject(), name, stream, manager.GetOwnAddress(), viewID, manager.GetTimestamp(), this);
    }
    manager.PerformRPC(std::string(name), mode, stream, viewID, group);
}

void NetworkView::SendTargetedRPC(std::string_view name, int32_t playerIndex, MonoArray* arguments)
{
    if (!MayStartRPC(name))
        return;
    NetworkManager& manager = GetNetworkManager();
    BorrowedRPCStream borrowed;
    BitStream& stream = borrowed.Get();
    WriteRPCHeader(stream, m_ViewID, int32_t(RPCAudience::Target));
    int32_t receiverID = playerIndex;
    // A player this peer has a record for is reached directly, with a relay bit of 0. Otherwise a
    // client writes 1 and the index, and addresses the message to the server; a peer that isn't a
    // client has no one to pass it to and gives up.
    if (manager.FindPlayerByID(playerIndex)) {
        stream.Write0();
    } else if (manager.IsClient()) {
        // The server carries it on to the player.
        stream.Write1();
        stream.Write(playerIndex);
        receiverID = NetworkManager::kServerPlayerIndex;
    } else {
        manager.NetworkError(this, "Can't send RPC function because the target is not connected to the server.");
        return;
    }
    if (!PackRPC(GetGameObject(), name, stream, arguments, this))
        return;
    // For a relayed call this is the server's record, not the target's. Without a record nothing
    // is sent.
    if (const PlayerRecord* receiver = manager.FindPlayerByID(receiverID))
        manager.SendRPCToTarget(std::string(name), *receiver, stream, m_Group);
}

void NetworkView::ReceiveRPC(const NetworkKit::RpcParameters& parameters)
{
    NetworkManager* manager = NetworkManager::FindRecipient(parameters);
    if (!manager)
        return;
    const std::string name = parameters.functionName;
    BitStream stream = MakeRPCStream(parameters.input, parameters.numberOfBitsOfData);
    NetworkViewID viewID;
    uint8_t mode = 0;
    // The view id has to be read first, since its length varies and the mode bits follow it
    // directly.
    if (!viewID.Read(stream) || !stream.ReadBits(&mode, kRPCModeBits)) {
        manager->NetworkError(nullptr, "Received RPC '%s' from %s too short to read. It was ignored.", name.c_str(),
                              parameters.sender.ToString().c_str());
        return;
    }
    if (manager->GetDebugLevel() >= 2)
        manager->NetworkLog(nullptr, "Received RPC '%s'- mode %d - sender %s", name.c_str(), mode & kRPCAudienceMask,
                            parameters.sender.ToString().c_str());

    // Only targeted messages carry the relay bit; reading it for another audience would eat the
    // first bit of the arguments.
    if (GetRPCAudience(mode) == RPCAudience::Target) {
        bool isRelayed = false;
        if (!stream.ReadBit(isRelayed)) {
            manager->NetworkError(nullptr, "Received RPC '%s' from %s too short to read. It was ignored.", name.c_str(),
                                  parameters.sender.ToString().c_str());
            return;
        }
        if (isRelayed) {
            // The stream now stands at the player index that SendTargetedRPC wrote. The view isn't
            // looked up here, so this peer needn't have it to pass the call on.
            manager->RelayTargetedRPC(name, viewID, mode, stream, parameters.sender);
            return;
        }
    }

    NetworkView* view = manager->ViewIDToNetworkView(viewID);
    if (!view) {
        manager->NetworkError(nullptr, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                              name.c_str(), viewID.ToString().c_str());
        return;
    }
    const int32_t group = view->GetGroup();
    if (!manager->MayReceiveFrom(parameters.sender, group)) {
        manager->NetworkInfo(view, "RPC %s is ignored since the group of the network view is disabled.", name.c_str());
        return;
    }
    // Relayed before the local call, which consumes the arguments and runs script code that may
    // destroy the view.
    manager->RelayReceivedRPC(name, mode, viewID, group, parameters.remoteTimestamp, parameters.sender, stream);
    Vorna::ReceiveRPC(view->GetGameObject(), name, stream, parameters.sender, viewID, parameters.remoteTimestamp, view);
}

} // namespace Vorna
