/*
 * Puts the owner's calls in front of a `PeerService` that exists from a successful `Startup` until
 * `Shutdown`; a null `m_Service` means that the peer is inactive. `Settings` outlives the service,
 * so limits, passwords, handlers and plug-ins carry over from one run to the next. What the
 * service shares is changed under its mutex, or is atomic in the case of the relay header sizes,
 * while handlers and plug-ins stay with the owner's thread and take no lock. `NextPacket` pops
 * arrivals, offers them to the plug-ins, runs RPCs if wanted and hands the rest to the caller.
 */
#include "Platform/NetworkKit/NetworkKit.h"
#include "Platform/NetworkKit/PeerService.h"

#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netdb.h>
#include <thread>

namespace Vorna::NetworkKit {
namespace {

constexpr size_t kPasswordBytes = 255;
// Names must stay below this, so the longest has 255 characters. `Rpc` and `HandleRpcPacket` must
// pass the same limit to the string coder.
constexpr uint32_t kRpcNameCharacterLimit = 256;

// Both the accepting and the connecting side cut their password here, so two passwords of 300
// bytes that agree in the first 255 count as the same.
std::vector<uint8_t> KeptPassword(std::span<const uint8_t> password)
{
    return {password.begin(), password.begin() + static_cast<ptrdiff_t>(std::min(password.size(), kPasswordBytes))};
}

/// Where the RPC id stands: first, or after the time stamp.
size_t RpcIdOffset(const uint8_t* data, uint32_t length)
{
    // The strict comparison makes sure that a byte follows the header: 6 bytes that start with 24
    // give offset 5, while 5 bytes give 0 and are not taken for a timestamped RPC.
    if (length > kTimestampHeaderBytes && data[0] == static_cast<uint8_t>(MessageId::Timestamp))
        return kTimestampHeaderBytes;
    return 0;
}

} // namespace

uint32_t GetTime()
{
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The cast keeps the low 32 bits, which is where the wrap comes from. Signed differences
    // survive it: from 4294967290 to 10 is 16 milliseconds.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Sleep(uint32_t milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<std::string> LookupHostName(std::string_view host)
{
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to `sockaddr_in` below valid. Of
    // several addresses the first one is taken.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(std::string(host).c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    char text[INET_ADDRSTRLEN] = {};
    // Has to run before `freeaddrinfo`, which releases the address that it reads.
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return std::string(text);
}

struct Peer::Settings {
    // Handed to the service at `Startup` and used by it while it runs, so its plain fields are
    // touched under `shared.mutex`.
    PeerSettings shared;
    // The transparent comparison lets a `string_view` be looked up without building a string.
    std::map<std::string, RpcHandler, std::less<>> rpcHandlers;
    std::vector<PeerPlugin*> plugins;
    /// Where an RPC's packet is put together; the send copies it.
    BitStream rpcPacket;
};

Peer::Peer() : m_Settings(std::make_unique<Settings>())
{
    // Fixes the clock's zero no later than the first peer, so times count from there and not from
    // the first message.
    GetTime();
}

Peer::~Peer()
{
    // Comes before the detaching, so that plug-ins on a running peer get `OnShutdown` while still
    // attached, and `OnDetach` after it.
    Shutdown(0);
    // A plug-in that outlives the peer learns that it is no longer attached.
    while (!m_Settings->plugins.empty())
        DetachPlugin(*m_Settings->plugins.back());
}

bool Peer::Startup(uint16_t maximumPeers, int32_t threadSleepMilliseconds, const SocketDescriptor& socket)
{
    if (m_Service)
        return true;
    // A failed start leaves `m_Service` null, so the peer stays inactive and `Startup` may be
    // tried again.
    m_Service = PeerService::Start(m_Settings->shared, maximumPeers, threadSleepMilliseconds, socket);
    return m_Service != nullptr;
}

void Peer::Shutdown(uint32_t blockMilliseconds, uint8_t)
{
    if (!m_Service)
        return;
    // Plug-ins hear of it while the service still runs, so they can still send or look at links.
    // Resetting the pointer at the end is what makes the peer inactive and ends the loop in
    // `NextPacket`.
    for (PeerPlugin* plugin : m_Settings->plugins)
        plugin->OnShutdown(*this);
    m_Service->Shutdown(blockMilliseconds);
    m_Service.reset();
}

bool Peer::IsActive() const
{
    return m_Service != nullptr;
}

void Peer::InitializeSecurity()
{
    // A call on a running peer is ignored without a sign, so links of one run do not differ in
    // whether they are encrypted because of it.
    if (m_Service)
        return;
    const std::lock_guard lock(m_Settings->shared.mutex);
    m_Settings->shared.secure = true;
}

void Peer::DisableSecurity()
{
    if (m_Service)
        return;
    const std::lock_guard lock(m_Settings->shared.mutex);
    m_Settings->shared.secure = false;
}

void Peer::SetMaximumIncomingConnections(uint16_t count)
{
    const std::lock_guard lock(m_Settings->shared.mutex);
    m_Settings->shared.maximumIncoming = count;
}

uint16_t Peer::GetMaximumIncomingConnections() const
{
    const std::lock_guard lock(m_Settings->shared.mutex);
    return m_Settings->shared.maximumIncoming;
}

uint16_t Peer::NumberOfConnections() const
{
    return m_Service ? m_Service->CountConnections() : 0;
}

void Peer::SetIncomingPassword(std::span<const uint8_t> password)
{
    const std::lock_guard lock(m_Settings->shared.mutex);
    m_Settings->shared.incomingPassword = KeptPassword(password);
}

std::string Peer::GetIncomingPassword() const
{
    const std::lock_guard lock(m_Settings->shared.mutex);
    const auto& password = m_Settings->shared.incomingPassword;
    return {password.begin(), password.end()};
}

bool Peer::Connect(std::string_view host, uint16_t port, std::span<const uint8_t> password, uint32_t socketIndex)
{
    // A peer has one socket, so 0 is the only index accepted.
    if (!m_Service || socketIndex != 0)
        return false;
    // The lookup runs on the caller's thread and can block it while a name is resolved; a dotted
    // address needs no name server.
    const auto dotted = LookupHostName(host);
    if (!dotted)
        return false;
    const SystemAddress address = SystemAddress::FromString(*dotted, port);
    return address.IsAssigned() && m_Service->Connect(address.binaryAddress, port, KeptPassword(password));
}

void Peer::CloseConnection(SystemAddress target, bool sendDisconnectionNotification, uint8_t)
{
    if (m_Service)
        m_Service->Close(target, sendDisconnectionNotification);
}

bool Peer::IsConnected(SystemAddress target) const
{
    return m_Service && m_Service->IsConnected(target);
}

bool Peer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                uint8_t orderingChannel, SystemAddress target, bool broadcast)
{
    return Send(stream.GetBytes(), priority, reliability, orderingChannel, target, broadcast);
}

bool Peer::Send(std::span<const uint8_t> data, PacketPriority, PacketReliability reliability, uint8_t,
                SystemAddress target, bool broadcast)
{
    // The largest message is 1048576 - 64 = 1048512 bytes; one more is refused here, before the
    // service sees it.
    if (!m_Service || data.empty() || data.size() > kMaximumMessageBytes)
        return false;
    // A broadcast skips this test, because `target` then names the link to leave out and may be
    // unassigned. True means that the message was handed to the service, not that it arrived.
    if (!broadcast && !m_Service->IsConnected(target))
        return false;
    m_Service->Send(data, reliability, target, broadcast);
    return true;
}

bool Peer::Send(std::span<const uint8_t> data, PacketPriority, PacketReliability reliability, uint8_t,
                std::span<const SystemAddress> targets)
{
    if (!m_Service || data.empty() || data.size() > kMaximumMessageBytes)
        return false;
    // Sent before the links are checked, so one missing target does not keep the packet from the
    // others; the result only reports it.
    m_Service->Send(data, reliability, targets);
    return m_Service->AreConnected(targets);
}

Packet* Peer::Receive()
{
    return NextPacket(true);
}

Packet* Peer::ReceiveIgnoreRpc()
{
    return NextPacket(false);
}

Packet* Peer::NextPacket(bool handleRpcs)
{
    if (!m_Service)
        return nullptr;
    // Happens once per call, even when no packet waits, so plug-ins get their turn only as often
    // as the owner asks for packets.
    for (PeerPlugin* plugin : m_Settings->plugins)
        plugin->Update(*this);
    // A handler or plug-in may shut the peer down; the loop looks again each time.
    while (m_Service) {
        std::unique_ptr<OwnedPacket> packet = m_Service->PopPacket();
        if (!packet)
            return nullptr;
        // Plug-ins are asked in the order they were attached, and the first to take the packet
        // ends the search: later ones do not see it, and it is released on `continue`.
        if (std::ranges::any_of(m_Settings->plugins,
                                [&](PeerPlugin* plugin) { return plugin->OnReceive(*this, *packet); }))
            continue;
        const size_t idOffset = RpcIdOffset(packet->data, packet->length);
        // The length test keeps an empty packet from being read. A call behind a relay header does
        // not start with 11 or 24, so it is returned to the caller.
        if (handleRpcs && packet->length > idOffset && packet->data[idOffset] == static_cast<uint8_t>(MessageId::Rpc)) {
            // Callers who want the error text use `ReceiveIgnoreRpc` and call `HandleRpcPacket`
            // themselves.
            HandleRpcPacket(packet->data, packet->length, packet->systemAddress);
            continue;
        }
        // Ownership passes to the caller, who must end it with `DeallocatePacket`.
        return packet.release();
    }
    return nullptr;
}

void Peer::DeallocatePacket(Packet* packet)
{
    // `Packet` has no virtual destructor, so the delete has to go through the type that
    // `NextPacket` released. Only packets from the receive calls may come here; null does nothing.
    delete static_cast<OwnedPacket*>(packet);
}

void Peer::RegisterAsRemoteProcedureCall(std::string_view name, RpcHandler handler)
{
    auto& handlers = m_Settings->rpcHandlers;
    if (handler == nullptr) {
        if (const auto found = handlers.find(name); found != handlers.end())
            handlers.erase(found);
        return;
    }
    handlers.insert_or_assign(std::string(name), handler);
}

bool Peer::Rpc(std::string_view name, const BitStream* parameters, PacketPriority priority,
               PacketReliability reliability, uint8_t orderingChannel, SystemAddress target, bool broadcast,
               std::optional<uint32_t> timestamp)
{
    return Rpc(name, parameters, priority, reliability, orderingChannel, target, broadcast, timestamp, RelayHeader{});
}

bool Peer::Rpc(std::string_view name, const BitStream* parameters, PacketPriority priority,
               PacketReliability reliability, uint8_t orderingChannel, SystemAddress target, bool broadcast,
               std::optional<uint32_t> timestamp, const RelayHeader& relay)
{
    if (name.empty() || name.size() >= kRpcNameCharacterLimit)
        return false;
    BitStream& packet = m_Settings->rpcPacket;
    // The stream is reused by every call; without the reset, this call would follow the bits of
    // the last one.
    packet.Reset();
    // Id 0 stands for no relay, which is what the shorter overload passes; a target given with it
    // is not written.
    if (relay.messageId != 0) {
        packet.Write(relay.messageId);
        if (relay.target) {
            packet.Write(relay.target->binaryAddress);
            packet.Write(relay.target->port);
        }
    }
    if (timestamp) {
        packet.Write(static_cast<uint8_t>(MessageId::Timestamp));
        packet.Write(*timestamp);
    }
    packet.Write(static_cast<uint8_t>(MessageId::Rpc));
    EncodeString(name, kRpcNameCharacterLimit, packet);
    // The exact bit count travels along because the arguments are sent as whole bytes: 13 bits go
    // out as the count 13 and two bytes. Without parameters the count is 0.
    const uint32_t bitCount = parameters != nullptr ? static_cast<uint32_t>(parameters->GetNumberOfBitsUsed()) : 0;
    packet.WriteCompressed(bitCount);
    // The arguments start on a byte, so that a handler reads them where they lie.
    packet.AlignWriteToByteBoundary();
    if (parameters != nullptr)
        packet.WriteBytes(parameters->GetData(), parameters->GetNumberOfBytesUsed());
    return Send(packet, priority, reliability, orderingChannel, target, broadcast);
}

std::optional<std::string> Peer::HandleRpcPacket(const uint8_t* data, uint32_t length, SystemAddress sender)
{
    BitStream stream(data, length, false);
    uint8_t id = 0;
    uint32_t timestamp = 0;
    stream.Read(id);
    if (id == static_cast<uint8_t>(MessageId::Timestamp) && (!stream.Read(timestamp) || !stream.Read(id)))
        return FormatString("The remote procedure call from %s is too short.", sender.ToString().c_str());
    if (id != static_cast<uint8_t>(MessageId::Rpc))
        return FormatString("The message %d from %s is no remote procedure call.", id, sender.ToString().c_str());
    std::string name;
    uint32_t bitCount = 0;
    if (!DecodeString(name, kRpcNameCharacterLimit, stream) || !stream.ReadCompressed(bitCount))
        return FormatString("The remote procedure call from %s is damaged.", sender.ToString().c_str());
    // Mirrors the alignment in `Rpc`. It has to precede the length check, so that padding bits do
    // not count as arguments: a count of 20 with 16 bits left is refused.
    stream.AlignReadToByteBoundary();
    if (bitCount > stream.GetNumberOfUnreadBits())
        return FormatString("The remote procedure call \"%s\" from %s is shorter than its arguments.", name.c_str(),
                            sender.ToString().c_str());
    const auto handler = m_Settings->rpcHandlers.find(name);
    if (handler == m_Settings->rpcHandlers.end())
        return FormatString("The remote procedure call \"%s\" from %s has no handler here.", name.c_str(),
                            sender.ToString().c_str());
    RpcParameters parameters;
    // Points into the caller's buffer, so `data` must outlive the handler. The division is exact
    // after the alignment; a call without arguments gets null.
    parameters.input = bitCount > 0 ? data + stream.GetReadOffset() / 8 : nullptr;
    parameters.numberOfBitsOfData = bitCount;
    parameters.sender = sender;
    parameters.recipient = this;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = name.c_str();
    handler->second(parameters);
    return std::nullopt;
}

void Peer::Ping(std::string_view host, uint16_t port, bool onlyReplyIfAcceptingConnections)
{
    if (!m_Service)
        return;
    if (const auto dotted = LookupHostName(host))
        m_Service->Ping(SystemAddress::FromString(*dotted, port), onlyReplyIfAcceptingConnections);
}

void Peer::SendPunchDatagram(SystemAddress target)
{
    if (m_Service)
        m_Service->SendPunch(target);
}

void Peer::SetOccasionalPing(bool enabled)
{
    const std::lock_guard lock(m_Settings->shared.mutex);
    m_Settings->shared.occasionalPing = enabled;
}

int32_t Peer::GetLastPing(SystemAddress target) const
{
    return m_Service ? m_Service->GetLastPing(target) : -1;
}

SystemAddress Peer::GetInternalId() const
{
    return m_Service ? m_Service->GetInternalId() : SystemAddress{};
}

SystemAddress Peer::GetExternalId(SystemAddress target) const
{
    return m_Service ? m_Service->GetExternalId(target) : SystemAddress{};
}

void Peer::SetRelayForms(std::span<const RelayForm> forms)
{
    // Clears the whole table first, so that forms from an earlier call do not linger. Size 0 marks
    // an id that is no relay message; if an id is listed twice, the later form counts.
    for (std::atomic<uint8_t>& headerBytes : m_Settings->shared.relayHeaderBytes)
        headerBytes.store(0, std::memory_order_relaxed);
    for (const RelayForm& form : forms)
        m_Settings->shared.relayHeaderBytes[form.messageId].store(form.headerBytes, std::memory_order_relaxed);
}

void Peer::SetTimeoutTime(uint32_t milliseconds)
{
    const std::lock_guard lock(m_Settings->shared.mutex);
    m_Settings->shared.timeoutMilliseconds = milliseconds;
}

void Peer::AttachPlugin(PeerPlugin& plugin)
{
    // Attaching twice is ignored, so a plug-in sees each packet and `OnAttach` once.
    if (std::ranges::find(m_Settings->plugins, &plugin) != m_Settings->plugins.end())
        return;
    m_Settings->plugins.push_back(&plugin);
    plugin.OnAttach(*this);
}

void Peer::DetachPlugin(PeerPlugin& plugin)
{
    const auto found = std::ranges::find(m_Settings->plugins, &plugin);
    if (found == m_Settings->plugins.end())
        return;
    // Taken off the list before `OnDetach` runs, which also lets the destructor's loop come to an
    // end.
    m_Settings->plugins.erase(found);
    plugin.OnDetach(*this);
}

} // namespace Vorna::NetworkKit
