#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Vorna {

/// An HTTP/1.1 server on 127.0.0.1 at a port of the system's choosing, for download tests. Each path has the reply
/// that the test gives it; one request per connection. A reply may hold after some bytes until the test releases it,
/// or cut the connection there.
class HttpServer {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct Reply {
        enum class Framing { Length, NoLength, Chunked };

        int status = 200;
        std::string body;
        Framing framing = Framing::Length;
        Fields headers;
        /// Sends that many bytes of the body, then waits for `Release`, or closes when `cut`.
        std::optional<size_t> holdAfter;
        bool cut = false;
        /// Announces this length, whatever the body is.
        std::optional<uint64_t> announcedLength;
        /// The body becomes the request: its method, its header lines, a blank line and its body.
        bool echoRequest = false;
        /// Sent as it is in place of status, headers and body; then the connection closes.
        std::optional<std::string> raw;
    };

    struct Request {
        std::string method;
        std::string path;
        Fields headers;
        std::string body;
        /// The value of the first header of that name, in any case.
        std::optional<std::string> Header(std::string_view name) const;
    };

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void Serve(const std::string& path, Reply reply);
    /// A 302 to the other path.
    void Redirect(const std::string& path, const std::string& target);
    std::string Url(const std::string& path) const;
    uint16_t GetPort() const { return m_Port; }

    /// Waits until a reply to the path holds.
    void WaitUntilHeld(const std::string& path);
    /// Lets the held replies to the path go on.
    void Release(const std::string& path);
    /// Waits until the client has closed a connection that asked for the path.
    void WaitUntilClientClosed(const std::string& path);
    /// The requests so far, in order of arrival.
    std::vector<Request> GetRequests() const;
    /// Stops listening and ends every connection; later requests are refused.
    void Stop();

private:
    struct Connection;

    void Accept();
    /// With the lock held.
    void ForgetFinishedConnections();
    void Answer(Connection& connection);
    /// False when the reply is to end here: cut, closed by the client, or the server stops.
    bool WaitForRelease(Connection& connection, const Reply& reply);
    std::optional<Reply> FindReply(const std::string& path) const;

    int m_Listener = -1;
    int m_WakePipe[2] = {-1, -1};
    uint16_t m_Port = 0;
    std::thread m_AcceptThread;

    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::map<std::string, Reply> m_Replies;
    std::vector<Request> m_Requests;
    std::vector<std::unique_ptr<Connection>> m_Connections;
    bool m_Stopping = false;
};

} // namespace Vorna
