#pragma once

#include "Platform/NetworkKit/NetworkKit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The client of a remote table server: it asks for the rows of a table, adds or changes a row, and removes one, and
/// reads the server's answer. A table has named, typed columns; a row has an id and one cell for each column.
namespace Vorna::NetworkKit {

/// The ids of the table server's messages.
enum class DatabaseMessageId : uint8_t {
    QueryRequest = 65,
    UpdateRow = 66,
    RemoveRow = 67,
    QueryReply = 68,
    UnknownTable = 69,
    IncorrectPassword = 70,
};

enum class DatabaseColumnType : uint8_t { Number = 0, Text = 1, Bytes = 2 };

enum class DatabaseUpdateMode : uint8_t { ChangeOrAdd = 1 };

/// One cell. A number keeps its value in `number`; text and bytes keep their length there (text counting a
/// terminator) and their content in `content`. An empty text leaves no content and length 0.
struct DatabaseCell {
    bool isEmpty = false;
    int32_t number = 0;
    std::vector<uint8_t> content;

    /// Text without its terminator.
    std::string GetText() const { return {content.begin(), content.end()}; }
    void SetText(std::string_view text);
    void SetBytes(std::span<const uint8_t> bytes);
    void Clear() { *this = {}; }
};

struct DatabaseCellUpdate {
    std::string columnName;
    DatabaseColumnType columnType = DatabaseColumnType::Number;
    DatabaseCell cell;
};

struct DatabaseColumn {
    std::string name;
    DatabaseColumnType type = DatabaseColumnType::Number;
};

struct DatabaseRow {
    uint32_t rowID = 0;
    /// One for each column of the table, in column order.
    std::vector<DatabaseCell> cells;
};

/// Sees each row of a reply as it is read; the row is reused for the next one.
using DatabaseRowVisitor = std::function<void(std::span<const DatabaseColumn> columns, const DatabaseRow& row)>;

/// The limits of a reply: more columns or rows, or a longer byte value, fail it.
inline constexpr uint32_t kDatabaseMaximumColumns = 10000;
inline constexpr uint32_t kDatabaseMaximumRows = 100000;
inline constexpr uint32_t kDatabaseMaximumBytesValue = 10000000;
/// Character limits of table and column names, and of text values.
inline constexpr uint32_t kDatabaseNameCharacterLimit = 32;
inline constexpr uint32_t kDatabaseTextCharacterLimit = 65535;

/// Reads a reply's table, which starts at the stream's read position (after the id), handing the rows one by one to
/// the visitor. False when a count is missing or over its limit, or a row cannot be read whole; the rows seen before
/// stand for nothing then. It holds one row at a time, so what it allocates follows the bits read, never the counts.
bool ReadDatabaseTable(BitStream& stream, const DatabaseRowVisitor& visitRow);

/// Writes a cell's value in its column's type, as the requests and the replies carry it.
void WriteDatabaseValue(const DatabaseCell& cell, DatabaseColumnType type, BitStream& stream);

/// Attached to the peer whose link to the table server it uses. Requests go high priority, reliable and ordered. Every
/// request is false when the plug-in is not attached or the send fails. `protocol` is what the server expects after
/// the id of queries and row updates.
class DatabaseClient final : public PeerPlugin {
public:
    ~DatabaseClient() override;

    bool IsAttached() const { return m_Peer != nullptr; }
    Peer* GetPeer() const { return m_Peer; }

    /// Every row and column of the table.
    bool QueryTable(std::string_view table, std::span<const uint8_t> protocol, SystemAddress server);
    /// Adds a row (without `rowID`) or changes the one with the id.
    bool UpdateRow(std::string_view table, std::span<const uint8_t> protocol, DatabaseUpdateMode mode,
                   std::optional<uint32_t> rowID, std::span<const DatabaseCellUpdate> cells, SystemAddress server);
    bool RemoveRow(std::string_view table, uint32_t rowID, SystemAddress server);

    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }

private:
    bool SendRequest(const BitStream& request, SystemAddress server);

    Peer* m_Peer = nullptr;
};

} // namespace Vorna::NetworkKit
