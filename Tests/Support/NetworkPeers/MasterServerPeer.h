#pragma once

#include "Platform/NetworkKit/NetworkKit.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Vorna {

/// A master server on 127.0.0.1 for tests: a table of host rows per game type, kept by the hosts that add them and
/// read by whoever asks. It answers on a thread of its own. Its reading and writing of the messages are its own, not
/// the player's, so that a mistake the two shared would not cancel out.
class MasterServerPeer {
public:
    /// One cell as a host sent it: a number, or the text or bytes.
    struct Cell {
        std::string name;
        uint8_t type = 0;
        bool isEmpty = false;
        int32_t number = 0;
        std::vector<uint8_t> bytes;
        std::string Text() const { return {bytes.begin(), bytes.end()}; }
    };
    struct Row {
        uint32_t id = 0;
        NetworkKit::SystemAddress owner;
        std::vector<Cell> cells;
        const Cell* Find(const std::string& name) const;
    };
    /// What a host's row update asked for.
    struct Update {
        std::string table;
        std::optional<uint32_t> rowID;
        std::vector<Cell> cells;
    };

    /// Listens on `port` (0: one of the system's choice).
    explicit MasterServerPeer(uint16_t port = 0);
    ~MasterServerPeer();

    uint16_t GetPort() const { return m_Port; }

    std::vector<Row> GetRows(const std::string& table) const;
    std::vector<Update> GetUpdates() const;
    /// Removal requests, as table and row id.
    std::vector<std::pair<std::string, uint32_t>> GetRemovals() const;
    size_t CountQueries() const;
    /// Adds a row as if a host at `owner` had registered it.
    uint32_t AddRow(const std::string& table, NetworkKit::SystemAddress owner, std::vector<Cell> cells);

    /// Sends 201 to every connected system, naming another master server and facilitator on 127.0.0.1.
    void SendRedirect(uint16_t masterServerPort, uint16_t facilitatorPort);
    /// Sends 202 with the text to every connected system.
    void SendMessage(const std::string& text);
    /// Closes every link, as a master server that restarts.
    void CloseAll();
    /// Sends raw bytes to every connected system.
    void SendToAll(const std::vector<uint8_t>& bytes);

private:
    void Serve();
    void Handle(const NetworkKit::SystemAddress& sender, const std::vector<uint8_t>& bytes);
    void HandleUpdate(const NetworkKit::SystemAddress& sender, NetworkKit::BitStream& stream);
    void HandleQuery(const NetworkKit::SystemAddress& sender, NetworkKit::BitStream& stream);
    void HandleRemoval(const NetworkKit::SystemAddress& sender, NetworkKit::BitStream& stream);
    void Reply(const NetworkKit::BitStream& stream, const NetworkKit::SystemAddress& target);

    NetworkKit::Peer m_Peer;
    uint16_t m_Port = 0;
    mutable std::mutex m_Mutex;
    std::map<std::string, std::map<uint32_t, Row>> m_Tables;
    std::vector<Update> m_Updates;
    std::vector<std::pair<std::string, uint32_t>> m_Removals;
    std::vector<NetworkKit::SystemAddress> m_Connected;
    size_t m_QueryCount = 0;
    uint32_t m_NextRowID = 1;
    std::atomic<bool> m_Stop = false;
    std::thread m_Thread;
};

} // namespace Vorna
