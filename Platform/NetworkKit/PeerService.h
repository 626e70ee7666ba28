#pragma once

#include "Platform/NetworkKit/NetworkKit.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;
struct _ENetPacket;

namespace Vorna::NetworkKit {

struct Link;

/// What the owner sets and the service thread reads, under one lock.
struct PeerSettings {
    mutable std::mutex mutex;
    uint16_t maximumIncoming = 0;
    std::vector<uint8_t> incomingPassword;
    bool secure = false;
    bool occasionalPing = false;
    uint32_t timeoutMilliseconds = 10000;
    /// By relay id, the length of its header; 0 for an id that is no relay. Read on every arrival, so without the lock.
    std::array<std::atomic<uint8_t>, 256> relayHeaderBytes{};
};

/// A received packet and the bytes it points to.
struct OwnedPacket : Packet {
    std::vector<uint8_t> bytes;
    std::vector<SystemAddress> targets;
};

/// The owner's commands in the order they were given. A send keeps its bytes in the queue's byte store rather than a
/// closure of its own, so that a warm queue takes thousands of sends a frame without allocating.
struct CommandQueue {
    struct Entry {
        std::function<void()> action; ///< Empty for a send.
        size_t offset = 0;
        size_t length = 0;
        PacketReliability reliability = PacketReliability::ReliableOrdered;
        size_t firstTarget = 0;
        size_t targetCount = 0;
        bool broadcast = false; ///< To every link but the one target.
    };

    bool IsEmpty() const { return entries.empty(); }
    void Clear()
    {
        entries.clear();
        bytes.clear();
        targets.clear();
    }

    std::vector<Entry> entries;
    std::vector<uint8_t> bytes;
    std::vector<SystemAddress> targets;
};

/// The service thread of a started peer and the ENet host it alone touches. The owner's calls queue commands and wake
/// the thread when the queue was empty, so a burst of sends costs one wake; what the thread learns comes back through
/// the packet queue and a snapshot of the links.
class PeerService {
public:
    /// Null when the socket cannot be bound.
    static std::unique_ptr<PeerService> Start(PeerSettings& settings, uint16_t maximumPeers,
                                              int32_t threadSleepMilliseconds, const SocketDescriptor& socket);
    ~PeerService();
    PeerService(const PeerService&) = delete;
    PeerService& operator=(const PeerService&) = delete;

    /// Disconnects every link within the block time and stops the thread.
    void Shutdown(uint32_t blockMilliseconds);
    bool Connect(uint32_t binaryAddress, uint16_t port, std::vector<uint8_t> password);
    void Close(SystemAddress target, bool notify);
    void Send(std::span<const uint8_t> payload, PacketReliability reliability, SystemAddress target, bool broadcast);
    void Send(std::span<const uint8_t> payload, PacketReliability reliability, std::span<const SystemAddress> targets);
    void Ping(SystemAddress target, bool onlyIfAccepting);
    void SendPunch(SystemAddress target);

    std::unique_ptr<OwnedPacket> PopPacket();

    bool IsConnected(SystemAddress target) const;
    bool AreConnected(std::span<const SystemAddress> targets) const;
    uint16_t CountConnections() const;
    int32_t GetLastPing(SystemAddress target) const;
    SystemAddress GetExternalId(SystemAddress target) const;
    SystemAddress GetInternalId() const { return m_InternalId; }

    /// ENet's hook for datagrams that are not its own: the unconnected ping and pong.
    static int InterceptDatagram(_ENetHost* host, _ENetEvent* event);

private:
    struct LinkView {
        SystemAddress address;
        SystemAddress external;
        int32_t lastPing = -1;
    };

    PeerService(PeerSettings& settings, _ENetHost* host, uint16_t maximumPeers, int32_t threadSleepMilliseconds);

    void Post(std::function<void()> command);
    void Wake();
    void Run();
    /// Runs what was queued; true when a stop was asked for before the last of it.
    bool RunCommands();
    void QueueSend(std::span<const uint8_t> payload, PacketReliability reliability,
                   std::span<const SystemAddress> targets, bool broadcast);
    void RunSend(const CommandQueue::Entry& send);
    bool IsQueueFull() const;
    void MakeRoomForSends();
    void ServiceHost();
    void WaitForWork();
    void ShutdownLinks();
    void Maintain();

    void OnConnect(_ENetPeer* peer, uint32_t data);
    void OnReceive(_ENetPeer* peer, const uint8_t* data, size_t length);
    void OnDisconnect(_ENetPeer* peer, uint32_t data);
    void OnHello(Link& link, const uint8_t* data, size_t length);
    void OnResponse(Link& link, const uint8_t* data, size_t length);
    void OnWelcome(Link& link, const uint8_t* data, size_t length);
    void OnTimePing(Link& link, const uint8_t* data, size_t length);
    void OnTimePong(Link& link, const uint8_t* data, size_t length);
    void OnData(Link& link, const uint8_t* data, size_t length);
    /// Where the time stamp of an arriving payload begins, if it has one that this peer converts.
    std::optional<size_t> FindTimestamp(std::span<const uint8_t> payload) const;
    bool OnRawDatagram(SystemAddress sender, const uint8_t* data, size_t length);

    void Accept(Link& link);
    void Refuse(Link& link, MessageId reason);
    void SendFrame(Link& link, const std::vector<uint8_t>& frame, bool reliable);
    void SendPayload(Link& link, std::span<const uint8_t> payload, PacketReliability reliability);
    _ENetPacket* CreateDataPacket(std::span<const uint8_t> payload, PacketReliability reliability);
    void QueueDataPacket(Link& link, _ENetPacket* packet, PacketReliability reliability);
    bool MakeRoomInBacklog(Link& link, size_t bytes, PacketReliability reliability);
    static size_t MeasureBacklog(const _ENetPeer& peer);
    void DropLaggingLink(Link& link);
    void SendRaw(SystemAddress target, const std::vector<uint8_t>& datagram);
    void SendTimePing(Link& link);
    void TakeTimeSample(Link& link, uint32_t sentAt, uint32_t remoteTime);
    void Report(MessageId id, SystemAddress from, std::span<const uint8_t> rest = {});
    void PushPacket(SystemAddress from, std::vector<uint8_t> bytes);
    void RemoveLink(_ENetPeer* peer);
    Link* FindLink(SystemAddress address);
    uint16_t CountIncomingLinks() const;
    void PublishSnapshot();

    PeerSettings& m_Settings;
    _ENetHost* m_Host;
    const uint16_t m_MaximumPeers;
    const int32_t m_WaitMilliseconds;
    SystemAddress m_InternalId;
    int m_WakeDescriptor = -1;

    std::mutex m_CommandMutex;
    CommandQueue m_Commands;
    std::condition_variable m_RoomForSends;
    uint32_t m_WaitingSenders = 0;
    bool m_StopRequested = false;
    uint32_t m_StopBlockMilliseconds = 0;

    mutable std::mutex m_PacketMutex;
    std::deque<std::unique_ptr<OwnedPacket>> m_Packets;

    mutable std::mutex m_SnapshotMutex;
    std::vector<LinkView> m_Snapshot;
    SystemAddress m_FirstExternalId;

    // Service thread only.
    CommandQueue m_Running;
    std::vector<uint8_t> m_Frame;
    std::map<_ENetPeer*, std::unique_ptr<Link>> m_Links;
    SystemAddress m_ReportedExternalId;
    uint32_t m_LastOccasionalPing = 0;

    std::thread m_Thread;
};

} // namespace Vorna::NetworkKit
