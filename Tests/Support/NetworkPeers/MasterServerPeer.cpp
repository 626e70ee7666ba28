#include "Tests/Support/NetworkPeers/MasterServerPeer.h"

#include "Tests/Support/NetworkPeers/LoopbackPeer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>

namespace Vorna {
namespace {

using namespace NetworkKit;

// The master server's messages, numbered as the hosts number them.
constexpr uint8_t kQuery = 65, kUpdate = 66, kRemove = 67, kReply = 68, kUnknownTable = 69, kRowGranted = 200,
                  kRedirect = 201, kMessage = 202;
constexpr uint8_t kNumber = 0, kText = 1, kBytes = 2;
constexpr uint32_t kNameLimit = 32, kTextLimit = 65535;
/// What follows the id of a query or a row update.
constexpr uint8_t kProtocol[] = {0, 1, 0};
constexpr uint8_t kChangeOrAddRow = 1;
constexpr size_t kOwnColumns = 3;
constexpr uint16_t kMaximumLinks = 32;

/// A reply carries three columns of the server's own before those of the hosts.
struct ReplyColumn {
    const char* name;
    uint8_t type;
};
constexpr ReplyColumn kReplyColumns[] = {
    {"Owner address", kNumber}, {"Owner port", kNumber},
    {"Row", kNumber},           {"NAT", kNumber},
    {"Game name", kText},       {"Connected players", kNumber},
    {"Player limit", kNumber},  {"Password protected", kNumber},
    {"IP address", kBytes},     {"Port", kNumber},
    {"Comment", kText},
};

bool ReadProtocol(BitStream& stream)
{
    uint8_t bytes[std::size(kProtocol)] = {};
    return stream.ReadBytes(bytes, std::size(bytes)) && std::ranges::equal(bytes, kProtocol);
}

/// A host's cells are the reply's columns after the server's own, by name and type, in that order.
bool IsHostRow(const std::vector<MasterServerPeer::Cell>& cells)
{
    const auto hostColumns = std::span(kReplyColumns).subspan(kOwnColumns);
    return std::ranges::equal(cells, hostColumns, [](const MasterServerPeer::Cell& cell, const ReplyColumn& column) {
        return cell.name == column.name && cell.type == column.type;
    });
}

/// A request that this server does not take is dropped with a line that says why, for the test that waits on it.
void Reject(const char* what, const SystemAddress& sender)
{
    std::fprintf(stderr, "master server peer: dropped %s from %s\n", what, sender.ToString().c_str());
}

bool ReadCellValue(BitStream& stream, MasterServerPeer::Cell& cell)
{
    switch (cell.type) {
    case kNumber: return stream.Read(cell.number);
    case kText: {
        std::string text;
        if (!DecodeString(text, kTextLimit, stream))
            return false;
        cell.bytes.assign(text.begin(), text.end());
        return true;
    }
    case kBytes: {
        uint32_t length = 0;
        if (!stream.Read(length))
            return false;
        stream.AlignReadToByteBoundary();
        if (size_t{length} * 8 > stream.GetNumberOfUnreadBits())
            return false;
        cell.bytes.resize(length);
        return stream.ReadBytes(cell.bytes.data(), length);
    }
    default: return false;
    }
}

void WriteCellValue(BitStream& stream, uint8_t type, const MasterServerPeer::Cell* cell)
{
    stream.Write(cell == nullptr || cell->isEmpty);
    if (cell == nullptr || cell->isEmpty)
        return;
    if (type == kNumber) {
        stream.Write(cell->number);
    } else if (type == kText) {
        EncodeString(cell->Text(), kTextLimit, stream);
    } else {
        stream.Write(static_cast<uint32_t>(cell->bytes.size()));
        stream.AlignWriteToByteBoundary();
        stream.WriteBytes(cell->bytes.data(), cell->bytes.size());
    }
}

} // namespace

const MasterServerPeer::Cell* MasterServerPeer::Row::Find(const std::string& name) const
{
    const auto found = std::ranges::find(cells, name, &Cell::name);
    return found != cells.end() ? &*found : nullptr;
}

MasterServerPeer::MasterServerPeer(uint16_t port)
{
    StartOnLoopback(m_Peer, kMaximumLinks, port);
    m_Port = m_Peer.GetInternalId().port;
    m_Thread = std::thread([this] { Serve(); });
}

MasterServerPeer::~MasterServerPeer()
{
    m_Stop = true;
    m_Thread.join();
    m_Peer.Shutdown(100);
}

void MasterServerPeer::Serve()
{
    // The peer is for one thread at a time: the lock makes this one and the commands take turns.
    while (!m_Stop) {
        std::unique_lock lock(m_Mutex);
        Packet* packet = m_Peer.Receive();
        if (!packet) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const SystemAddress sender = packet->systemAddress;
        const std::vector<uint8_t> bytes(packet->data, packet->data + packet->length);
        m_Peer.DeallocatePacket(packet);
        Handle(sender, bytes);
    }
}

void MasterServerPeer::Handle(const SystemAddress& sender, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return;
    BitStream stream(bytes.data(), bytes.size(), false);
    stream.IgnoreBits(8);
    switch (bytes[0]) {
    case uint8_t(MessageId::NewIncomingConnection): m_Connected.push_back(sender); break;
    case uint8_t(MessageId::DisconnectionNotification):
    case uint8_t(MessageId::ConnectionLost):
        // A host's rows go with it.
        std::erase(m_Connected, sender);
        for (auto& [name, rows] : m_Tables)
            std::erase_if(rows, [&](const auto& entry) { return entry.second.owner == sender; });
        break;
    case kUpdate: HandleUpdate(sender, stream); break;
    case kQuery: HandleQuery(sender, stream); break;
    case kRemove: HandleRemoval(sender, stream); break;
    default: break;
    }
}

void MasterServerPeer::HandleUpdate(const SystemAddress& sender, BitStream& stream)
{
    Update update;
    bool hasPassword = false, hasRowID = false;
    uint8_t mode = 0, cellCount = 0;
    if (!ReadProtocol(stream) || !DecodeString(update.table, kNameLimit, stream) || !stream.Read(hasPassword) ||
        hasPassword || !stream.Read(mode) || mode != kChangeOrAddRow || !stream.Read(hasRowID))
        return Reject("a row update with a malformed head", sender);
    if (hasRowID) {
        uint32_t rowID = 0;
        if (!stream.Read(rowID))
            return Reject("a row update without its row id", sender);
        update.rowID = rowID;
    }
    if (!stream.Read(cellCount))
        return Reject("a row update without its cell count", sender);
    for (uint8_t i = 0; i < cellCount; ++i) {
        Cell& cell = update.cells.emplace_back();
        if (!DecodeString(cell.name, kNameLimit, stream) || !stream.Read(cell.type) || !stream.Read(cell.isEmpty))
            return Reject("a row update with a cut cell", sender);
        if (!cell.isEmpty && !ReadCellValue(stream, cell))
            return Reject("a row update with a cut value", sender);
    }
    if (!IsHostRow(update.cells))
        return Reject("a row update whose cells are not a host's", sender);
    m_Updates.push_back(update);
    auto& rows = m_Tables[update.table];
    if (update.rowID) {
        const auto found = rows.find(*update.rowID);
        if (found != rows.end() && found->second.owner == sender)
            found->second.cells = update.cells;
        return;
    }
    const uint32_t rowID = m_NextRowID++;
    rows[rowID] = Row{rowID, sender, update.cells};
    BitStream granted;
    granted.Write(kRowGranted);
    granted.Write(rowID);
    Reply(granted, sender);
}

void MasterServerPeer::HandleQuery(const SystemAddress& sender, BitStream& stream)
{
    std::string table;
    bool hasPassword = false;
    uint8_t columnSubset = 0, filters = 0, rowIDs = 0;
    if (!ReadProtocol(stream) || !DecodeString(table, kNameLimit, stream) || !stream.Read(hasPassword) || hasPassword ||
        !stream.Read(columnSubset) || !stream.Read(filters) || !stream.Read(rowIDs) || columnSubset != 0 ||
        filters != 0 || rowIDs != 0)
        return Reject("a malformed query", sender);
    ++m_QueryCount;
    BitStream reply;
    const auto found = m_Tables.find(table);
    if (found == m_Tables.end()) {
        reply.Write(kUnknownTable);
        Reply(reply, sender);
        return;
    }
    reply.Write(kReply);
    reply.Write(static_cast<uint32_t>(std::size(kReplyColumns)));
    for (const ReplyColumn& column : kReplyColumns) {
        EncodeString(column.name, kNameLimit, reply);
        reply.Write(column.type);
    }
    reply.Write(static_cast<uint32_t>(found->second.size()));
    for (const auto& [rowID, row] : found->second) {
        reply.Write(rowID);
        const Cell own[] = {
            {.name = "Owner address", .number = static_cast<int32_t>(row.owner.binaryAddress)},
            {.name = "Owner port", .number = row.owner.port},
            {.name = "Row", .number = static_cast<int32_t>(rowID)},
        };
        for (size_t i = 0; i < std::size(kReplyColumns); ++i)
            WriteCellValue(reply, kReplyColumns[i].type, i < kOwnColumns ? &own[i] : row.Find(kReplyColumns[i].name));
    }
    Reply(reply, sender);
}

void MasterServerPeer::HandleRemoval(const SystemAddress& sender, BitStream& stream)
{
    std::string table;
    bool hasPassword = false;
    uint32_t rowID = 0;
    if (!DecodeString(table, kNameLimit, stream) || !stream.Read(hasPassword) || hasPassword || !stream.Read(rowID))
        return Reject("a malformed row removal", sender);
    m_Removals.emplace_back(table, rowID);
    auto& rows = m_Tables[table];
    if (const auto found = rows.find(rowID); found != rows.end() && found->second.owner == sender)
        rows.erase(found);
}

void MasterServerPeer::Reply(const BitStream& stream, const SystemAddress& target)
{
    m_Peer.Send(stream, PacketPriority::High, PacketReliability::ReliableOrdered, 0, target, false);
}

std::vector<MasterServerPeer::Row> MasterServerPeer::GetRows(const std::string& table) const
{
    const std::scoped_lock lock(m_Mutex);
    std::vector<Row> rows;
    if (const auto found = m_Tables.find(table); found != m_Tables.end())
        for (const auto& [id, row] : found->second)
            rows.push_back(row);
    return rows;
}

std::vector<MasterServerPeer::Update> MasterServerPeer::GetUpdates() const
{
    const std::scoped_lock lock(m_Mutex);
    return m_Updates;
}

std::vector<std::pair<std::string, uint32_t>> MasterServerPeer::GetRemovals() const
{
    const std::scoped_lock lock(m_Mutex);
    return m_Removals;
}

size_t MasterServerPeer::CountQueries() const
{
    const std::scoped_lock lock(m_Mutex);
    return m_QueryCount;
}

uint32_t MasterServerPeer::AddRow(const std::string& table, SystemAddress owner, std::vector<Cell> cells)
{
    const std::scoped_lock lock(m_Mutex);
    const uint32_t rowID = m_NextRowID++;
    m_Tables[table][rowID] = Row{rowID, owner, std::move(cells)};
    return rowID;
}

void MasterServerPeer::SendRedirect(uint16_t masterServerPort, uint16_t facilitatorPort)
{
    BitStream redirect;
    redirect.Write(kRedirect);
    for (const uint16_t port : {masterServerPort, facilitatorPort}) {
        redirect.Write(SystemAddress::FromString("127.0.0.1", port).binaryAddress);
        redirect.Write(port);
    }
    SendToAll({redirect.GetData(), redirect.GetData() + redirect.GetNumberOfBytesUsed()});
}

void MasterServerPeer::SendMessage(const std::string& text)
{
    std::vector<uint8_t> bytes{kMessage};
    const auto length = static_cast<uint32_t>(text.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(length >> shift));
    bytes.insert(bytes.end(), text.begin(), text.end());
    SendToAll(bytes);
}

void MasterServerPeer::CloseAll()
{
    const std::scoped_lock lock(m_Mutex);
    for (const SystemAddress& target : std::vector(m_Connected))
        m_Peer.CloseConnection(target, true);
}

void MasterServerPeer::SendToAll(const std::vector<uint8_t>& bytes)
{
    const std::scoped_lock lock(m_Mutex);
    for (const SystemAddress& target : m_Connected)
        m_Peer.Send(bytes, PacketPriority::High, PacketReliability::ReliableOrdered, 0, target, false);
}

} // namespace Vorna
