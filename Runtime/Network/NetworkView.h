#pragma once

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/List.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vorna {

struct MonoArray;
struct NetworkMessageInfo;

/// The low three bits that every RPC carries: the audience in bits 0-1, and in bit 2 whether the server keeps the call
/// for players who join later.
enum class RPCAudience : int32_t { Server = 0, Others = 1, All = 2, Target = 3 };
inline constexpr int32_t kRPCAudienceMask = 3;
inline constexpr int32_t kRPCBufferedFlag = 4;
inline constexpr size_t kRPCModeBits = 3;

inline RPCAudience GetRPCAudience(int32_t mode)
{
    return RPCAudience(mode & kRPCAudienceMask);
}

/// The component that makes a game object take part in a networked game. It carries the object's view id, names the
/// one component whose state is synchronised and how that state travels, limits which players receive it (scope) and
/// which communication group it belongs to, and is where the script RPCs addressed to the object arrive.
///
/// The network manager owns the players and the send clock and calls in to send and receive state; the view keeps, per
/// player scope index, whether the player is in scope and has had the whole state. Main thread only. A view joins the
/// manager's lists on its after-load call or when it is enabled, never in its constructor, which may run on the
/// loader thread.
class NetworkView final : public Behaviour {
    VORNA_CLASS(NetworkView, Behaviour)

public:
    enum class StateSynchronization : int32_t { Off = 0, ReliableDeltaCompressed = 1, Unreliable = 2 };

    /// The id of a state message, which follows its time.
    enum class StateMessage : uint8_t { Update = 71, Initial = 72 };

    ~NetworkView() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void Reset() override;
    void ActivateComponent(ActivationMode mode) override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    /// Also works out who owns the view.
    void SetViewID(const NetworkViewID& viewID);
    /// Gives a view from a scene a valid, unique scene id. Does nothing while the world plays.
    void SetupViewID();

    /// Loads the observed component if it is not in memory yet; null when there is none.
    Component* GetObserved() const;
    void SetObserved(Component* component);

    StateSynchronization GetStateSynchronization() const { return m_StateSynchronization; }
    /// Takes effect on the manager's lists the next time the view is enabled.
    void SetStateSynchronization(StateSynchronization mode);

    int32_t GetGroup() const { return m_Group; }
    /// Logs an error and keeps the group unless it lies in 0..31.
    void SetGroup(int32_t group);

    /// False, with an error, when no connected player has that index.
    bool SetScope(int32_t playerIndex, bool inScope);
    void SetScopeIndex(int32_t scopeIndex, bool inScope);
    bool IsInScope(int32_t scopeIndex) const;
    void SetInitialStateSent(int32_t scopeIndex, bool sent);
    bool IsInitialStateSent(int32_t scopeIndex) const;
    /// After a disconnect: every player needs the initial state again, and no one owns the view.
    void ResetInitialStateAndOwner();

    /// An address whose IP is 0 while the owner is not known.
    const NetworkKit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }

    /// Sends the observed state to the players that `target` and `broadcast` choose: everyone but `target`, or only
    /// `target`. Those that have not had the initial state get it in full.
    void SendState(const NetworkKit::SystemAddress& target, bool broadcast);
    void SendStateToAllButOwner() { SendState(m_OwnerAddress, true); }
    /// Writes a whole state message into `stream`. `newState` collects the values for delta compression, against the
    /// previous state's bytes; without it every value is written in full. True when a value changed.
    bool PackState(NetworkKit::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                   int32_t previousSize, StateMessage message);
    /// Applies a state message; `stream` stands after the view id.
    void ReceiveState(NetworkKit::BitStream& stream, const NetworkMessageInfo& info, StateMessage message);

    /// Sends a script RPC. `mode` holds the audience in bits 0-1 and the buffered flag in bit 2.
    void SendRPC(std::string_view name, int32_t mode, MonoArray* arguments);
    /// Sends a script RPC to one player, through the server when this client is not connected to it.
    void SendTargetedRPC(std::string_view name, int32_t playerIndex, MonoArray* arguments);
    /// Where the kit delivers every script RPC.
    static void ReceiveRPC(const NetworkKit::RpcParameters& parameters);

private:
    friend class NetworkManager;

    void AddToManager() override;
    void RemoveFromManager() override;
    void JoinAllViews();
    bool MayStartRPC(std::string_view name) const;
    /// False, with an error for a component that has no state of its own, when there is nothing to pack.
    bool HasStateToSend() const;

    NetworkViewID m_ViewID;
    StateSynchronization m_StateSynchronization = StateSynchronization::ReliableDeltaCompressed;
    PPtr<Component> m_Observed;

    // Its IP is 0 until an owner is known.
    NetworkKit::SystemAddress m_OwnerAddress{.binaryAddress = 0};
    int32_t m_Group = 0;
    std::vector<uint8_t> m_LastSentState;
    std::vector<uint8_t> m_LastReceivedState;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_InScope;
    ListNode<NetworkView> m_ManagerNode{this};
    ListNode<NetworkView> m_AllViewsNode{this};
    bool m_HasReceivedInitialState = false;
};

} // namespace Vorna
