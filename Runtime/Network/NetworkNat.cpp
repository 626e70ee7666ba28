// NAT punch-through and the connection tester of the network manager.
//
// A server with NAT keeps a link to the facilitator, and makes it again at once when it drops. A client with NAT
// connects to the facilitator instead of the server; once the facilitator accepts, the punch-through plug-in asks it
// for an introduction, the server punches towards the client and the client's connect to the server follows, which
// then runs the usual handshake. The facilitator answers 61 when the server is not connected to it and 62 when the
// server left before the introduction was done.
//
// The connection tester runs on a peer of its own; the one thing the game peer sees of it is the tester connecting
// to the game port, which shows that the port can be reached from outside.

#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"

namespace Vorna {
namespace {

using NetworkKit::MessageId;
using NetworkKit::SystemAddress;

/// Where the facilitator and the tester are looked up when a game names no address. Empty: nothing goes out unless
/// a game names them.
constexpr const char* kDefaultFacilitatorHost = "";
constexpr const char* kDefaultConnectionTesterHost = "";

std::optional<std::string> LookupDefaultHost(const char* host)
{
    return std::string_view(host).empty() ? std::nullopt : NetworkKit::LookupHostName(host);
}

/// The address of dotted text; 0 when the text is none.
uint32_t ParseAddress(const std::string& ip)
{
    const SystemAddress parsed = SystemAddress::FromString(ip, 0);
    return parsed.IsAssigned() ? parsed.binaryAddress : 0;
}

} // namespace

// Settings.

void NetworkManager::SetUseNat(bool enabled)
{
    if (enabled == m_UseNat)
        return;
    m_UseNat = enabled;
    if (!m_NatPunchthrough)
        m_NatPunchthrough = std::make_unique<NetworkKit::NatPunchthroughClient>();
    if (enabled)
        m_Peer->AttachPlugin(*m_NatPunchthrough);
    else
        m_Peer->DetachPlugin(*m_NatPunchthrough);
}

bool NetworkManager::ResolveFacilitatorAddress(const char* failure)
{
    if (m_FacilitatorAddress.binaryAddress != 0)
        return true;
    const std::optional<std::string> dotted = LookupDefaultHost(kDefaultFacilitatorHost);
    if (!dotted) {
        NetworkError(nullptr, "%s", failure);
        return false;
    }
    m_FacilitatorAddress.binaryAddress = ParseAddress(*dotted);
    return m_FacilitatorAddress.binaryAddress != 0;
}

SystemAddress NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve)
        ResolveFacilitatorAddress("Cannot resolve facilitator address, make sure you are connected to the internet "
                                  "before attempting operations which require access to the facilitator (like "
                                  "connection testing) or set the address to something accessible to you.");
    return m_FacilitatorAddress;
}

std::string NetworkManager::GetFacilitatorIP()
{
    return GetFacilitatorAddress(true).ToString(false);
}

void NetworkManager::SetFacilitatorIP(const std::string& ip)
{
    m_FacilitatorAddress.binaryAddress = ParseAddress(ip);
}

int32_t NetworkManager::GetFacilitatorPort()
{
    return GetFacilitatorAddress(true).port;
}

void NetworkManager::SetFacilitatorPort(int32_t port)
{
    m_FacilitatorAddress.port = static_cast<uint16_t>(port);
}

void NetworkManager::SetConnectionTesterIP(const std::string& ip)
{
    SetConnectionTesterAddress({ParseAddress(ip), m_ConnectionTesterAddress.port});
}

void NetworkManager::SetConnectionTesterPort(int32_t port)
{
    SetConnectionTesterAddress({m_ConnectionTesterAddress.binaryAddress, static_cast<uint16_t>(port)});
}

// The facilitator.

bool NetworkManager::ConnectToFacilitator()
{
    // An address left unset by a failed lookup would reach this machine.
    return m_FacilitatorAddress.binaryAddress != 0 &&
           m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port, {});
}

void NetworkManager::ChangeFacilitator(const SystemAddress& address)
{
    // Both of a master server's redirects name the facilitator: the second changes nothing.
    if (address == m_FacilitatorAddress)
        return;
    // Asked before the link closes: afterwards the old facilitator never counts as connected.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0);
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (wasConnected && !ConnectToFacilitator())
        NetworkError(nullptr, "Internal problem connecting to new facilitator address");
}

bool NetworkManager::OnFacilitatorAccepted()
{
    const std::string facilitator = m_FacilitatorAddress.ToString();
    NetworkInfo(nullptr, "Connected to facilitator at %s\n", facilitator.c_str());
    if (IsServer())
        return true;
    NetworkInfo(nullptr, "Doing NAT punch through to %s using %s\n", m_ServerAddress.ToString().c_str(),
                facilitator.c_str());
    // The server was named by its dotted address; a host name cannot be introduced.
    if (!m_NatPunchthrough ||
        !m_NatPunchthrough->Connect(m_ServerAddress.ToString(false), m_ServerAddress.port,
                                    NetworkKit::AsBytes(m_ConnectPassword), m_FacilitatorAddress)) {
        NetworkError(nullptr, "Failed to ask the NAT facilitator at %s for an introduction to %s.", facilitator.c_str(),
                     m_ServerAddress.ToString().c_str());
        NotifyAllGameObjects(MessageID::OnFailedToConnect, ToUnderlying(MessageId::ConnectionAttemptFailed));
    }
    return true;
}

void NetworkManager::HandleNatFailure(std::span<const uint8_t> packet, const SystemAddress& sender)
{
    const uint8_t id = packet[0];
    // Only the facilitator can tell how an introduction went.
    if (m_FacilitatorAddress.binaryAddress == 0 || sender != m_FacilitatorAddress) {
        NetworkError(nullptr, "Received NAT message %d from %s, which is not the NAT facilitator. Packet was ignored.",
                     id, sender.ToString().c_str());
        return;
    }
    const std::string target = NetworkKit::ReadNatAddress(packet).ToString();
    if (id == ToUnderlying(NetworkKit::NatMessageId::TargetNotConnected))
        NetworkError(nullptr, "NAT target %s not connected to NAT facilitator %s\n", target.c_str(),
                     sender.ToString().c_str());
    else
        NetworkError(nullptr, "Connection to target %s lost\n", target.c_str());
    NotifyAllGameObjects(MessageID::OnFailedToConnect, id);
}

std::optional<bool> NetworkManager::OnServiceConnectionEnded(const SystemAddress& sender)
{
    // The tester's link to the game port only showed that the port is open.
    if (m_ConnectionTesterAddress.binaryAddress != 0 && sender == m_ConnectionTesterAddress)
        return true;
    if (m_FacilitatorAddress.binaryAddress == 0 || sender != m_FacilitatorAddress)
        return std::nullopt;
    if (IsServer()) {
        if (!ConnectToFacilitator()) {
            NetworkError(nullptr, "Failed to reconnect to NAT facilitator at %s\n", sender.ToString().c_str());
            return false;
        }
        NetworkNotice(nullptr, "Connection lost to NAT facilitator, reconnecting.\n");
        return true;
    }
    if (!m_UseNat)
        return std::nullopt;
    // A client's link to the server does not run through the facilitator.
    NetworkInfo(nullptr, "Lost connection to NAT facilitator at %s", sender.ToString().c_str());
    return true;
}

// The connection tester.

ConnectionTester& NetworkManager::GetOrCreateConnectionTester()
{
    if (m_ConnectionTester)
        return *m_ConnectionTester;
    if (m_ConnectionTesterAddress.binaryAddress == 0) {
        if (const std::optional<std::string> dotted = LookupDefaultHost(kDefaultConnectionTesterHost))
            m_ConnectionTesterAddress.binaryAddress = ParseAddress(*dotted);
        else
            NetworkError(nullptr, "Cannot resolve connection tester address, you must be connected to the internet "
                                  "before performing this or set the address to something accessible to you.");
    }
    m_ConnectionTester = std::make_unique<ConnectionTester>(*this, m_ConnectionTesterAddress);
    return *m_ConnectionTester;
}

int32_t NetworkManager::TestConnection(bool forceNat, bool forceTest)
{
    const bool isKnown = m_LastConnectionTestStatus != ToUnderlying(ConnectionTesterStatus::Undetermined) &&
                         m_LastConnectionTestStatus != ToUnderlying(ConnectionTesterStatus::Error);
    if (isKnown && !forceTest)
        return m_LastConnectionTestStatus;
    m_LastConnectionTestStatus = ToUnderlying(GetOrCreateConnectionTester().Run(forceNat));
    return m_LastConnectionTestStatus;
}

void NetworkManager::SetConnectionTesterAddress(const SystemAddress& address)
{
    m_ConnectionTesterAddress = address;
    GetOrCreateConnectionTester().SetAddress(address);
    m_LastConnectionTestStatus = ToUnderlying(ConnectionTesterStatus::Undetermined);
}

void NetworkManager::UpdateConnectionTester()
{
    if (m_ConnectionTester)
        m_LastConnectionTestStatus = ToUnderlying(m_ConnectionTester->Update());
}

bool NetworkManager::OnConnectionTesterReached(const SystemAddress& sender)
{
    if (m_ConnectionTesterAddress.binaryAddress == 0 || sender != m_ConnectionTesterAddress)
        return false;
    if (m_ConnectionTester) {
        m_ConnectionTester->OnReachedGamePeer();
        m_LastConnectionTestStatus = ToUnderlying(ConnectionTesterStatus::PublicAddressReachable);
    }
    return true;
}

void NetworkManager::ResetNatAndTester()
{
    SetUseNat(false);
    m_FacilitatorAddress = {0, kDefaultFacilitatorPort};
    m_ConnectionTesterAddress = {0, kDefaultConnectionTesterPort};
    m_LastConnectionTestStatus = ToUnderlying(ConnectionTesterStatus::Undetermined);
    // The tester would otherwise hand its old result back on the next frame.
    if (m_ConnectionTester)
        m_ConnectionTester->SetAddress(m_ConnectionTesterAddress);
}

} // namespace Vorna
