/*
 * Sends a view's observed state to players and applies the state that arrives. SendState sorts the
 * players into those due an update and those due the full state, then packs each kind of message
 * once and sends it to its whole list. With delta compression both ends keep the bytes of the last
 * state as a baseline, and the two baselines must advance in step for updates to decode. The
 * target lists, the stream and the scratch state are static buffers shared by all views, so their
 * contents last only until the next use.
 */
#include "Runtime/BaseClasses/LazyPtr.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacking.h"

namespace Vorna {

namespace {

using NetworkKit::BitStream;
using NetworkKit::PacketPriority;
using NetworkKit::PacketReliability;
using NetworkKit::SystemAddress;

/// The players of one state pass of one view, by address; each packet is handed to the kit once for all of them.
/// Reused, so that a warm pass allocates nothing.
struct StateTargets {
    // Players already marked as having had the initial state; the two lists of initials hold those
    // that were not.
    std::vector<SystemAddress> updates;
    std::vector<SystemAddress> initials;
    /// Proxied players get each packet on its own, through the proxy.
    std::vector<SystemAddress> proxiedUpdates;
    std::vector<SystemAddress> proxiedInitials;
};

StateTargets& GetStateTargets()
{
    // Clearing keeps the capacity, which is what spares a warm pass its allocations. A second call
    // empties the lists the first caller holds, so a pass calls this once.
    static StateTargets targets;
    targets.updates.clear();
    targets.initials.clear();
    targets.proxiedUpdates.clear();
    targets.proxiedInitials.clear();
    return targets;
}

/// The id's text is made only for a log line that will be written, so that a warm state pass allocates nothing.
bool IsLoggingEverything(const NetworkManager& manager)
{
    return manager.GetDebugLevel() >= 2;
}

/// Sends the state to the direct players at once and to each proxied one through the proxy; false when a send
/// failed.
bool SendStateTo(NetworkManager& manager, const NetworkView& view, const BitStream& stream,
                 PacketReliability reliability, std::span<const SystemAddress> direct,
                 std::span<const SystemAddress> proxied, bool isInitial)
{
    // The result covers the direct send alone, and an empty direct list counts as sent. Failed
    // sends through the proxy are logged in the loop and don't stop the remaining players.
    bool isSent =
        direct.empty() || manager.GetPeer().Send(stream.GetBytes(), PacketPriority::High, reliability, 0, direct);
    for (const SystemAddress& player : proxied) {
        if (IsLoggingEverything(manager))
            manager.NetworkLog(&view,
                               isInitial ? "Sending initial state relay message through proxy, destination is %s"
                                         : "Sending state update relay message through proxy, destination is %s",
                               player.ToString().c_str());
        if (!manager.SendThroughProxy(stream.GetBytes(), PacketPriority::High, reliability, player))
            manager.NetworkError(&view, isInitial ? "Failed to send relayed initial update"
                                                  : "Failed to send relayed state update");
    }
    return isSent;
}

BitStream& GetStateStream()
{
    // PackState resets this stream, so an update has to be handed to the kit before the initial
    // state is packed.
    static BitStream stream;
    return stream;
}

std::vector<uint8_t>& GetScratchState()
{
    // Callers copy the result into the view's baseline with assign, which leaves both buffers
    // their capacity for the next pass.
    static std::vector<uint8_t> state;
    state.clear();
    return state;
}

} // namespace

void NetworkView::SendState(const SystemAddress& target, bool broadcast)
{
    NetworkManager& manager = GetNetworkManager();
    // Checked before the loop, which marks players as having had the initial state; with nothing
    // to pack, no one may be marked.
    if (!HasStateToSend())
        return;
    const bool isClient = manager.IsClient();
    StateTargets& targets = GetStateTargets();
    for (const PlayerRecord& player : manager.GetPlayers()) {
        // `target` is the one left out when broadcasting and the only one chosen otherwise. A
        // client ignores both parameters and considers every player in its list.
        const bool isChosen = broadcast ? player.address != target : player.address == target;
        if (!isClient && !isChosen)
            continue;
        const bool isInScope = [&] {
            if (!isClient && !manager.MaySendTo(player.address, m_Group))
                return false;
            // A scope index beyond the list has had no scope set yet, so the player starts in
            // scope: with two entries, index 3 is added as true. Entries that exist keep their
            // value.
            if (player.scopeIndex >= 0 && size_t(player.scopeIndex) >= m_InScope.size())
                SetScopeIndex(player.scopeIndex, true);
            return IsInScope(player.scopeIndex);
        }();
        // A player that misses updates falls out of step with the baseline, so it starts again from a full state.
        if (!isInScope) {
            if (IsInitialStateSent(player.scopeIndex))
                SetInitialStateSent(player.scopeIndex, false);
            continue;
        }
        if (IsInitialStateSent(player.scopeIndex)) {
            (player.isProxied ? targets.proxiedUpdates : targets.updates).push_back(player.address);
        } else {
            (player.isProxied ? targets.proxiedInitials : targets.initials).push_back(player.address);
            // Marked while sorting, ahead of the send further down, so the next pass counts this
            // player among the updates.
            SetInitialStateSent(player.scopeIndex, true);
        }
    }

    // Packing a script's state runs the script, which may destroy this view.
    const LazyPtr<NetworkView> self(this);
    // A delta makes sense only on top of the one before it, so none may be lost or reordered.
    // Unreliable mode writes every value in full, so a later message makes up for a lost one.
    const bool isDeltaCompressed = m_StateSynchronization == StateSynchronization::ReliableDeltaCompressed;
    const PacketReliability reliability =
        isDeltaCompressed ? PacketReliability::ReliableOrdered : PacketReliability::UnreliableSequenced;
    BitStream& stream = GetStateStream();
    // Updates go before initials because both use m_LastSentState. The initial branch replaces it
    // with the current state; run first, it would make the update compare that state with itself,
    // and the players due an update would miss the change.
    if (!targets.updates.empty() || !targets.proxiedUpdates.empty()) {
        std::vector<uint8_t>& newState = GetScratchState();
        const bool changed = isDeltaCompressed ? PackState(stream, &newState, m_LastSentState.data(),
                                                           int32_t(m_LastSentState.size()), StateMessage::Update)
                                               : PackState(stream, nullptr, nullptr, 0, StateMessage::Update);
        // Tested before any member is touched again, as `this` may be gone after packing.
        if (!self.GetIfResolved())
            return;
        // Without a change nothing is sent and the baseline stays, so it still matches what the
        // receivers hold.
        if (changed) {
            if (!SendStateTo(manager, *this, stream, reliability, targets.updates, targets.proxiedUpdates, false))
                manager.NetworkError(this, "Failed to send state update");
            if (IsLoggingEverything(manager))
                manager.NetworkLog(this, "Sending generic state update, broadcast %s, view ID '%s'\n",
                                   broadcast ? "on" : "off", m_ViewID.ToString().c_str());
            m_LastSentState.assign(newState.begin(), newState.end());
        }
    }
    if (!targets.initials.empty() || !targets.proxiedInitials.empty()) {
        // This is the same vector as in the update branch, cleared again; its values were already
        // copied to the baseline there.
        std::vector<uint8_t>& newState = GetScratchState();
        PackState(stream, isDeltaCompressed ? &newState : nullptr, nullptr, 0, StateMessage::Initial);
        if (!self.GetIfResolved())
            return;
        // Reliable in unreliable mode too, since the player is already marked and won't be sent
        // the initial state again on the next pass.
        if (!SendStateTo(manager, *this, stream, PacketReliability::ReliableOrdered, targets.initials,
                         targets.proxiedInitials, true))
            manager.NetworkError(this, "Failed to send initial update");
        if (IsLoggingEverything(manager))
            manager.NetworkLog(this, "Sending generic initial state update, broadcast %s, view ID '%s'\n",
                               broadcast ? "on" : "off", m_ViewID.ToString().c_str());
        // In unreliable mode no values were collected, so this leaves the baseline empty.
        m_LastSentState.assign(newState.begin(), newState.end());
    }
}

bool NetworkView::HasStateToSend() const
{
    // A view that observes nothing is a normal case and returns without an error.
    const Component* observed = GetObserved();
    if (!observed)
        return false;
    if (GetObservedKind(*observed) == ObservedKind::Unsupported) {
        GetNetworkManager().NetworkError(this,
                                         "Network View synchronization of  %s is not supported. Pack the state "
                                         "manually from a script.",
                                         observed->GetClassName().c_str());
        return false;
    }
    return true;
}

bool NetworkView::PackState(BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                            int32_t previousSize, StateMessage message)
{
    NetworkManager& manager = GetNetworkManager();
    // The message is built in this order: proxy marker if needed, timestamp id, time, message id,
    // view id, state values.
    stream.Reset();
    // A client behind the proxy marks its state for the proxy to carry on.
    if (manager.IsClient() && manager.IsClientThroughProxy())
        stream.Write(uint8_t(NetworkMessageID::ProxyRelayToServer));
    stream.Write(uint8_t(NetworkKit::MessageId::Timestamp));
    stream.Write(manager.GetTimestamp());
    stream.Write(uint8_t(message));
    m_ViewID.Write(stream);

    BitStreamPacker packer(stream, newState, previousState, previousSize, false);
    // No sender or time applies while writing, so both are -1; ReceiveState passes on the real
    // ones.
    const NetworkMessageInfo info{.timestamp = -1.0, .sender = -1, .viewID = m_ViewID};
    // Repeated here because PackState is public and may be called without SendState's check. The
    // header is already in the stream by then, so false means there is no state behind it.
    if (!HasStateToSend())
        return false;
    return PackObservedState(*GetObserved(), packer, info);
}

void NetworkView::ReceiveState(BitStream& stream, const NetworkMessageInfo& info, StateMessage message)
{
    NetworkManager& manager = GetNetworkManager();
    const bool isDeltaCompressed = m_StateSynchronization == StateSynchronization::ReliableDeltaCompressed;
    // An initial state was packed without a previous one, so it must be read against an empty
    // baseline too. Leftover bytes from an earlier state would give wrong values.
    if (message == StateMessage::Initial) {
        m_HasReceivedInitialState = true;
        // From here on delta updates are accepted.
        m_LastReceivedState.clear();
    } else if (isDeltaCompressed && !m_HasReceivedInitialState) {
        manager.NetworkError(this,
                             "Received state update for view ID %s but no initial state has ever been sent. Ignoring "
                             "message.\n",
                             m_ViewID.ToString().c_str());
        return;
    }

    std::vector<uint8_t>& newState = GetScratchState();
    // The last argument selects reading, where PackState passes false. In unreliable mode no
    // baseline goes in and no new values are collected, so updates are readable without an initial
    // state.
    BitStreamPacker packer = isDeltaCompressed ? BitStreamPacker(stream, &newState, m_LastReceivedState.data(),
                                                                 int32_t(m_LastReceivedState.size()), true)
                                               : BitStreamPacker(stream, true);
    Component* observed = GetObserved();
    if (!observed) {
        LogInfo("Receiving state for an object whose network view exists but the observed object no longer exists",
                this);
        return;
    }
    if (GetObservedKind(*observed) == ObservedKind::Unsupported) {
        manager.NetworkError(this, "Network View synchronization error. Received packet but the observed class is "
                                   "not supported as a synchronization type");
        return;
    }
    // A script that reads the state may destroy this view.
    const LazyPtr<NetworkView> self(this);
    PackObservedState(*observed, packer, info);
    // The error, the log line and the new baseline below all use members, so a destroyed view has
    // to stop here.
    if (!self.GetIfResolved())
        return;
    // Built-in state is applied only when it was whole; the values that did arrive still make the next baseline, the
    // rest being the previous ones.
    if (!packer.IsOk())
        manager.NetworkError(this, "Received state update for view ID %s too short to read. It was not applied.",
                             m_ViewID.ToString().c_str());
    if (IsLoggingEverything(manager))
        manager.NetworkLog(this, "Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // The counterpart of m_LastSentState on the sending side; the next delta is read against it.
    m_LastReceivedState.assign(newState.begin(), newState.end());
}

} // namespace Vorna
