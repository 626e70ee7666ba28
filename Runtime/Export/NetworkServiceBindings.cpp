/*
 * Registers the script side of pings, NAT settings, connection tests and address queries. Creating
 * a ping makes one shared NetworkPing, queues it with the network manager and gives the script a
 * handle to the same object, which the script then polls. NAT properties and connection tests go
 * through to the object that GetNetworkManager returns. Two of the bind functions add members to
 * the same script class, Network.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Network/NetworkHostUtilities.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkPing.h"

// What scripts ask of this machine's addresses; Ping, an ICMP echo that runs on the ping thread while the script
// polls it; NAT punch-through and the connection test.

namespace Vorna {
namespace {

/// The script's share of its ping; the queue and the ping thread hold theirs.
struct ScriptPing {
    std::shared_ptr<NetworkPing> ping;
};

std::unique_ptr<ScriptPing> CreatePing(const std::string& address)
{
    // Shared ownership lets a script destroy its handle while the ping is still queued or running:
    // that drops one reference, and the object lives until the last holder lets go.
    auto ping = std::make_shared<NetworkPing>(address);
    GetNetworkManager().QueuePing(ping);
    // The move empties the local pointer, so it has to follow QueuePing; in the opposite order a
    // null ping would be queued.
    return std::make_unique<ScriptPing>(ScriptPing{std::move(ping)});
}

bool IsPingDone(ScriptPing* self)
{
    // A null handle reads as not done. The two getters below cover null too, with -1 for the time
    // and an empty string for the address.
    return self && self->ping->IsDone();
}

int32_t GetPingTime(ScriptPing* self)
{
    return self ? self->ping->GetTime() : -1;
}

std::string GetPingAddress(ScriptPing* self)
{
    return self ? self->ping->GetAddress() : std::string();
}

void BindPing(ScriptApi& api)
{
    api.Handle<ScriptPing>("sealed class Ping")
        .Members({
            Constructor<&CreatePing>(".ctor(address)"),
            Method<&DeleteHandled<ScriptPing>>("DestroyPing()"),
            Property<&IsPingDone>("isDone"),
            Property<&GetPingTime>("time"),
            Property<&GetPingAddress>("ip"),
        });
}

void BindHostAddresses(ScriptApi& api)
{
    api.Class("static class Network")
        .Members({
            StaticMethod<&HavePublicAddress>("HavePublicAddress()"),
        });
    api.Class("struct NetworkPlayer")
        .Members({
            StaticMethod<&GetLocalIP>("Internal_GetLocalIP()"),
        });
}

int32_t TestConnection(bool forceTest)
{
    return GetNetworkManager().TestConnection(false, forceTest);
}

int32_t TestConnectionNat()
{
    // Passes true for both arguments: the first sets this test apart from TestConnection, which
    // passes false, and the second forces the run, a choice that scripts get only in
    // TestConnection.
    return GetNetworkManager().TestConnection(true, true);
}

void BindNat(ScriptApi& api)
{
    using Manager = Through<&GetNetworkManager>;
    api.Class("static class Network")
        .Members({
            Manager::Property<&NetworkManager::GetUseNat, &NetworkManager::SetUseNat>("useNat"),
            Manager::Property<&NetworkManager::GetFacilitatorIP, &NetworkManager::SetFacilitatorIP>("natFacilitatorIP"),
            Manager::Property<&NetworkManager::GetFacilitatorPort, &NetworkManager::SetFacilitatorPort>(
                "natFacilitatorPort"),
            StaticMethod<&TestConnection>("ConnectionTesterStatus TestConnection(forceTest = false)"),
            StaticMethod<&TestConnectionNat>("ConnectionTesterStatus TestConnectionNAT()"),
            Manager::Property<&NetworkManager::GetConnectionTesterIP, &NetworkManager::SetConnectionTesterIP>(
                "connectionTesterIP"),
            Manager::Property<&NetworkManager::GetConnectionTesterPort, &NetworkManager::SetConnectionTesterPort>(
                "connectionTesterPort"),
        });
}

const BindingGroup kPingGroup(BindPing);
const BindingGroup kNatGroup(BindNat);
const BindingGroup kHostAddressesGroup(BindHostAddresses);

} // namespace
} // namespace Vorna
