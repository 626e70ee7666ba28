#pragma once

#include "Platform/NetworkKit/NetworkKit.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"

#include <functional>
#include <utility>
#include <vector>

namespace Vorna {

/// Hears every connection message that the network managers send to scripts, in order, and may act on one.
class ConnectionListener : public Component {
    VORNA_TEST_CLASS(ConnectionListener, Component, 230)

public:
    using Heard = std::pair<MessageID, int32_t>;

    static void InitializeClass();

    std::vector<Heard> heard;
    std::function<void(MessageID, int32_t)> onMessage;
};

/// A server and a client manager on loopback, each with its own kit peer, and a listener in the scene. The server is
/// the manager of the engine's slot, the one that views reach.
class NetworkFixture : public EngineFixture {
protected:
    NetworkFixture();
    ~NetworkFixture() override;

    /// Updates the managers, and polls the raw peers, until the condition holds; false if it does not within a few
    /// seconds.
    bool UpdateUntil(const std::function<bool()>& condition);
    /// A few rounds of updates for what must not happen.
    void UpdateForAWhile();

    /// Starts the server on a free port and connects the client, up to its player id.
    void ConnectClient(int32_t connections = 4);
    uint16_t GetServerPort() const { return server.GetInternalPort(); }

    /// A bare kit peer that speaks to the managers in raw bytes.
    struct RawPeer {
        NetworkKit::Peer peer;
        std::vector<std::vector<uint8_t>> received;
        NetworkKit::SystemAddress lastSender;
    };
    /// Connected to the server, with no handshake of the engine's.
    RawPeer& ConnectRawPeer();
    /// Listening, with the client (or the manager given) connected to it; the client's init has arrived.
    RawPeer& AcceptClientOnRawPeer() { return AcceptClientOnRawPeer(client); }
    RawPeer& AcceptClientOnRawPeer(NetworkManager& joining);
    void SendRaw(RawPeer& raw, std::span<const uint8_t> bytes, NetworkKit::SystemAddress target);

    bool Heard(MessageID message, int32_t argument) const;
    size_t CountHeard(MessageID message) const;

    LogCapture log;
    NetworkManager& server;
    NetworkManager& client;
    ConnectionListener& listener;
    std::vector<std::unique_ptr<RawPeer>> rawPeers;
    /// Run with every round of updates: services that the test keeps beside the managers.
    std::vector<std::function<void()>> alsoEachRound;
};

/// A 73 message as a server writes it.
std::vector<uint8_t> MakeSetPlayerID(int32_t serverID, int32_t playerID, int32_t batchSize,
                                     const std::vector<uint32_t>& batches);

} // namespace Vorna
