#pragma once

#include "Runtime/Network/NetworkView.h"
#include "Tests/Runtime/Network/NetworkFixture.h"

#include <string>
#include <vector>

namespace Vorna {

/// A server whose players are bare kit peers, so that a test sees every byte the server's views and routing send,
/// and forges what they receive.
class ViewFixture : public NetworkFixture {
public:
    /// An RPC that a raw peer received.
    struct HeardRPC {
        const NetworkKit::Peer* recipient = nullptr;
        std::string name;
        std::vector<uint8_t> data;
        uint32_t bitCount = 0;
    };

protected:
    ViewFixture();
    ~ViewFixture() override;

    /// Starts the server, which then sends no state of its own accord.
    void StartServer();
    /// A raw peer that has sent its client init and is one of the server's players; it hears the RPCs named in
    /// `kHeardRPCNames`.
    RawPeer& JoinRawPlayer();
    /// A raw peer connected to the server that never said who it is.
    RawPeer& ConnectStranger();
    int32_t PlayerIDOf(const RawPeer& raw);

    /// On an active game object with a transform, observing it.
    NetworkView& MakeView(const NetworkViewID& viewID);

    /// Sends an RPC from a raw peer to the server.
    void SendRPCFrom(RawPeer& raw, const std::string& name, const NetworkKit::BitStream& stream);
    std::vector<HeardRPC> HeardBy(const RawPeer& raw) const;
    /// The state messages (71, 72) that the raw peer holds, by message id.
    static std::vector<uint8_t> StateMessagesOf(const RawPeer& raw);
    /// The same, forgetting everything that the raw peer received.
    std::vector<uint8_t> TakeStateMessages(RawPeer& raw);

    static inline const char* const kTestRPC = "TestRPC";
};

/// A stream of the view id, the mode bits and then the given bits.
NetworkKit::BitStream MakeRPCHeader(const NetworkViewID& viewID, int32_t mode);

} // namespace Vorna
