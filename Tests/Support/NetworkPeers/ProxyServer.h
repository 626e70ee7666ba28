#pragma once

#include "Platform/NetworkKit/NetworkKit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vorna {

/// A relay between game servers and their clients, on the kit, for tests. A server asks it for a relay port (80) and
/// is then reached there; a client either names its server to it (76), the proxy joining that server if need be, or
/// connects plainly to the relay port. What a client sends (77, or anything on the relay port) reaches its server as
/// 79 with the client's address; a server's 78 reaches the client it names as the bare message; a lost client is
/// told to its server as 79 with 18. Written from the wire format alone, not from the player's readers: a relay request
/// (80) or a client's naming of its server (76) that does not match it is dropped, with a line on stderr.
class ProxyServer {
public:
    /// Listens on `port` (0: any) for servers and clients that know the password; the relay port is given to the
    /// first server that asks (0: any free one).
    ProxyServer(uint16_t port, uint16_t relayPort, std::string password);
    ~ProxyServer();
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    uint16_t GetPort() const { return m_Front.GetInternalId().port; }
    /// 0 until a server was given one.
    uint16_t GetRelayPort() const;
    /// While false, a server that asks for a relay port is answered 0.
    void SetGrantingRelayPorts(bool granting) { m_IsGranting = granting; }
    /// How many clients it carries at the moment.
    size_t GetClientCount() const { return m_Clients.size(); }

    /// Handles what has arrived; call it often.
    void Poll();

private:
    struct Client {
        NetworkKit::SystemAddress address;
        NetworkKit::SystemAddress server;
        bool isOnRelayPort = false;
    };
    struct Waiting {
        NetworkKit::SystemAddress server;
        std::vector<uint8_t> message;
    };

    void OnFront(const NetworkKit::Packet& packet);
    void OnRelayPort(const NetworkKit::Packet& packet);
    void GrantRelayPort(const NetworkKit::SystemAddress& server);
    void OnClientNamesServer(const NetworkKit::SystemAddress& client, const uint8_t* data, size_t length);
    void OnServerReply(const uint8_t* data, size_t length);
    void OnLinkEnded(const NetworkKit::SystemAddress& address);
    /// 79, the client's address, then the message, to the client's server.
    void Relay(const Client& client, const uint8_t* message, size_t length);
    void SendTo(const NetworkKit::SystemAddress& server, std::vector<uint8_t> message);
    Client* FindClient(const NetworkKit::SystemAddress& address);

    NetworkKit::Peer m_Front;
    NetworkKit::Peer m_Relay;
    uint16_t m_RelayPortWanted = 0;
    bool m_IsGranting = true;
    NetworkKit::SystemAddress m_RelayedServer;
    std::vector<Client> m_Clients;
    /// Messages for servers that the proxy is still joining.
    std::vector<Waiting> m_Waiting;
};

} // namespace Vorna
