/*
 * Builds the requests to a remote table server as bit streams and reads the table in its reply.
 * The three requests each write a message id and then their fields in a fixed order, and end in
 * `SendRequest`, which needs the peer that `OnAttach` stored. Reading goes the other way:
 * `ReadDatabaseTable` takes the columns first, because their types decide how `ReadRow` and
 * `ReadValue` interpret the bits of each cell. Nothing in the stream labels a field, so reader and
 * writer must agree on order, width and alignment.
 */
#include "Platform/NetworkKit/DatabaseClient.h"

namespace Vorna::NetworkKit {
namespace {

void WriteId(DatabaseMessageId id, BitStream& stream)
{
    stream.Write(static_cast<uint8_t>(id));
}

// Reads a value that is known to be present; `ReadRow` has already taken the empty flag. It
// mirrors `WriteDatabaseValue`, and a change to one needs the same change in the other.
bool ReadValue(DatabaseColumnType type, DatabaseCell& cell, BitStream& stream)
{
    switch (type) {
    case DatabaseColumnType::Number: return stream.Read(cell.number);
    case DatabaseColumnType::Text: {
        std::string text;
        if (!DecodeString(text, kDatabaseTextCharacterLimit, stream))
            return false;
        // Goes through `SetText` so that `number` gets the length with the terminator, as in a
        // cell filled locally.
        cell.SetText(text);
        return true;
    }
    case DatabaseColumnType::Bytes: {
        uint32_t length = 0;
        if (!stream.Read(length) || length > kDatabaseMaximumBytesValue)
            return false;
        // The writer pads to a byte boundary after the length, so the padding must be skipped
        // before the unread bits are counted.
        stream.AlignReadToByteBoundary();
        // Checked before the resize: a length of 5,000,000 with only 100 bytes left fails here
        // instead of allocating 5,000,000 bytes.
        if (size_t{length} * 8 > stream.GetNumberOfUnreadBits())
            return false;
        cell.content.resize(length);
        cell.number = static_cast<int32_t>(length);
        return stream.ReadBytes(cell.content.data(), length);
    }
    }
    return false;
}

// Appends to `row.cells`, so the caller clears them first. On failure the row keeps the cells read
// so far, the last one perhaps half filled.
bool ReadRow(const std::vector<DatabaseColumn>& columns, DatabaseRow& row, BitStream& stream)
{
    if (!stream.Read(row.rowID))
        return false;
    for (const DatabaseColumn& column : columns) {
        // Each cell takes at least its empty flag: a row that the bits cannot hold ends here.
        if (stream.GetNumberOfUnreadBits() == 0)
            return false;
        DatabaseCell& cell = row.cells.emplace_back();
        if (!stream.Read(cell.isEmpty))
            return false;
        if (!cell.isEmpty && !ReadValue(column.type, cell, stream))
            return false;
    }
    return true;
}

} // namespace

void DatabaseCell::SetText(std::string_view text)
{
    content.assign(text.begin(), text.end());
    // "abc" gives 4, three characters and the terminator, while an empty text gives 0 rather than
    // 1.
    number = text.empty() ? 0 : static_cast<int32_t>(text.size() + 1);
}

void DatabaseCell::SetBytes(std::span<const uint8_t> bytes)
{
    content.assign(bytes.begin(), bytes.end());
    number = static_cast<int32_t>(bytes.size());
}

// Writes the value alone. The empty flag comes before it and is the caller's to write, and an
// empty cell must not get here, since the reader expects no value after a set flag.
void WriteDatabaseValue(const DatabaseCell& cell, DatabaseColumnType type, BitStream& stream)
{
    switch (type) {
    case DatabaseColumnType::Number: stream.Write(cell.number); break;
    case DatabaseColumnType::Text:
        EncodeString({reinterpret_cast<const char*>(cell.content.data()), cell.content.size()},
                     kDatabaseTextCharacterLimit, stream);
        break;
    case DatabaseColumnType::Bytes:
        stream.Write(static_cast<uint32_t>(cell.content.size()));
        stream.AlignWriteToByteBoundary();
        stream.WriteBytes(cell.content.data(), cell.content.size());
        break;
    }
}

bool ReadDatabaseTable(BitStream& stream, const DatabaseRowVisitor& visitRow)
{
    std::vector<DatabaseColumn> columns;
    uint32_t columnCount = 0;
    if (!stream.Read(columnCount) || columnCount > kDatabaseMaximumColumns)
        return false;
    for (uint32_t i = 0; i < columnCount; ++i) {
        DatabaseColumn column;
        uint8_t type = 0;
        // The type is checked as a plain number before the cast, so `ReadValue` meets only the
        // three types it knows.
        if (!DecodeString(column.name, kDatabaseNameCharacterLimit, stream) || !stream.Read(type) ||
            type > static_cast<uint8_t>(DatabaseColumnType::Bytes))
            return false;
        column.type = static_cast<DatabaseColumnType>(type);
        // A column without a name is not added: its rows carry no cell for it.
        if (!column.name.empty())
            columns.push_back(std::move(column));
    }
    uint32_t rowCount = 0;
    if (!stream.Read(rowCount) || rowCount > kDatabaseMaximumRows)
        return false;
    // One row serves the whole table, so a visitor that wants to keep a row must copy it.
    DatabaseRow row;
    for (uint32_t i = 0; i < rowCount; ++i) {
        row.cells.clear();
        if (!ReadRow(columns, row, stream))
            return false;
        visitRow(columns, row);
    }
    return true;
}

DatabaseClient::~DatabaseClient()
{
    // A peer that detached the plug-in earlier has cleared `m_Peer` through `OnDetach`, and
    // nothing is left to undo.
    if (m_Peer)
        m_Peer->DetachPlugin(*this);
}

bool DatabaseClient::QueryTable(std::string_view table, std::span<const uint8_t> protocol, SystemAddress server)
{
    BitStream request;
    WriteId(DatabaseMessageId::QueryRequest, request);
    request.WriteBytes(protocol.data(), protocol.size());
    EncodeString(table, kDatabaseNameCharacterLimit, request);
    request.Write0();          // no password
    request.Write(uint8_t{0}); // every column
    request.Write(uint8_t{0}); // no filters
    request.Write(uint8_t{0}); // every row
    return SendRequest(request, server);
}

bool DatabaseClient::UpdateRow(std::string_view table, std::span<const uint8_t> protocol, DatabaseUpdateMode mode,
                               std::optional<uint32_t> rowID, std::span<const DatabaseCellUpdate> cells,
                               SystemAddress server)
{
    BitStream request;
    WriteId(DatabaseMessageId::UpdateRow, request);
    request.WriteBytes(protocol.data(), protocol.size());
    EncodeString(table, kDatabaseNameCharacterLimit, request);
    request.Write0(); // no password
    request.Write(static_cast<uint8_t>(mode));
    // One bit says whether an id follows; without it the reader could not tell an id from the cell
    // count.
    request.Write(rowID.has_value());
    if (rowID)
        request.Write(*rowID);
    // The count travels in one byte, which holds 0 to 255.
    request.Write(static_cast<uint8_t>(cells.size()));
    for (const DatabaseCellUpdate& update : cells) {
        EncodeString(update.columnName, kDatabaseNameCharacterLimit, request);
        request.Write(static_cast<uint8_t>(update.columnType));
        request.Write(update.cell.isEmpty);
        if (!update.cell.isEmpty)
            WriteDatabaseValue(update.cell, update.columnType, request);
    }
    return SendRequest(request, server);
}

// Unlike the other two requests, this one carries no protocol bytes: the table name follows the id
// directly.
bool DatabaseClient::RemoveRow(std::string_view table, uint32_t rowID, SystemAddress server)
{
    BitStream request;
    WriteId(DatabaseMessageId::RemoveRow, request);
    EncodeString(table, kDatabaseNameCharacterLimit, request);
    request.Write0(); // no password
    request.Write(rowID);
    return SendRequest(request, server);
}

bool DatabaseClient::SendRequest(const BitStream& request, SystemAddress server)
{
    // Without a peer the test ends at `m_Peer`, and the request is dropped with false.
    return m_Peer && m_Peer->Send(request, PacketPriority::High, PacketReliability::ReliableOrdered, 0, server, false);
}

} // namespace Vorna::NetworkKit
