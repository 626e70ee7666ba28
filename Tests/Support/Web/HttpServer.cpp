/*
 * Answers HTTP requests from tests over plain sockets and threads. One thread accepts connections
 * and starts another for each, where Answer reads the request, records it, and sends the reply
 * registered for its path, pausing in WaitForRelease if the reply is to hold. Tests and connection
 * threads share the replies, the requests and the connections' flags under m_Mutex, and m_Changed
 * tells waiting tests that a flag has changed. A thread blocked in poll cannot wait on a condition
 * variable as well, so a byte written into a pipe wakes it.
 */
#include "Tests/Support/Web/HttpServer.h"

#include "Runtime/Utilities/Strings.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace Vorna {

// One accepted client, used by its own thread and by the test's. The path and the flags are
// guarded by the server's m_Mutex.
struct HttpServer::Connection {
    int socket = -1;
    // Stop and Release write to the second end, and WaitForRelease polls the first.
    int wakePipe[2] = {-1, -1};
    std::string path;
    // Stays true after the release, so a test that starts waiting late still returns at once.
    bool held = false;
    bool released = false;
    bool clientClosed = false;
    // Set as the thread's last act, after its socket is closed; from then on joining it does not
    // block for long.
    bool finished = false;
    std::thread thread;
};

namespace {

constexpr size_t kChunkSize = 1000;

bool SendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished client
        // into an error here, where SIGPIPE would end the test program.
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

/// Reads until `text` ends with the marker or holds `length` bytes; false when the peer closes first.
bool ReceiveUntil(int socket, std::string& text, const std::function<bool(const std::string&)>& isComplete)
{
    char buffer[4096];
    // Asks before it reads: a body that came along with the head is already complete, and another
    // recv would block. The text may end up holding more than was asked for.
    while (!isComplete(text)) {
        const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
        if (received <= 0)
            return false;
        text.append(buffer, static_cast<size_t>(received));
    }
    return true;
}

const char* StatusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

std::string Chunked(std::string_view body)
{
    std::string wire;
    // A body of 2500 bytes becomes chunks of 1000, 1000 and 500, announced in hexadecimal as 3e8,
    // 3e8 and 1f4. An empty body has only the closing chunk of size zero.
    for (size_t at = 0; at < body.size(); at += kChunkSize) {
        const std::string_view chunk = body.substr(at, kChunkSize);
        wire += FormatString("%zx\r\n", chunk.size());
        wire += chunk;
        wire += "\r\n";
    }
    return wire + "0\r\n\r\n";
}

} // namespace

std::optional<std::string> HttpServer::Request::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (EqualsIgnoreCase(key, name))
            return value;
    return {};
}

HttpServer::HttpServer()
{
    m_Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the address is zero, so bind picks a free one, and getsockname writes it back
    // into the address.
    if (::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_Listener, 64) != 0 ||
        ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        std::abort();
    m_Port = ntohs(address.sin_port);
    if (::pipe2(m_WakePipe, O_CLOEXEC) != 0)
        std::abort();
    // Started last, because the thread uses the listener and the pipe at once.
    m_AcceptThread = std::thread(&HttpServer::Accept, this);
}

HttpServer::~HttpServer()
{
    Stop();
}

void HttpServer::Stop()
{
    std::vector<std::unique_ptr<Connection>> connections;
    {
        const std::scoped_lock lock(m_Mutex);
        // The destructor calls this again after a test has stopped the server itself; the second
        // call must not join or close anything.
        if (m_Stopping)
            return;
        m_Stopping = true;
        for (const auto& connection : m_Connections)
            (void)!::write(connection->wakePipe[1], "x", 1);
    }
    (void)!::write(m_WakePipe[1], "x", 1);
    // Joined before the list is taken, so that no connection can be added to it afterwards.
    m_AcceptThread.join();
    {
        const std::scoped_lock lock(m_Mutex);
        connections = std::move(m_Connections);
    }
    // Joined without the lock, since each connection thread needs it to mark itself finished;
    // holding it here would deadlock.
    for (const auto& connection : connections) {
        connection->thread.join();
        ::close(connection->wakePipe[0]);
        ::close(connection->wakePipe[1]);
    }
    ::close(m_Listener);
    ::close(m_WakePipe[0]);
    ::close(m_WakePipe[1]);
    // Tests still waiting see m_Stopping and return, though what they waited for may not have
    // happened.
    m_Changed.notify_all();
}

void HttpServer::Serve(const std::string& path, Reply reply)
{
    const std::scoped_lock lock(m_Mutex);
    m_Replies[path] = std::move(reply);
}

void HttpServer::Redirect(const std::string& path, const std::string& target)
{
    // The location is the full URL of the target on this same server.
    Serve(path, {.status = 302, .body = "moved", .headers = {{"Location", Url(target)}}});
}

std::string HttpServer::Url(const std::string& path) const
{
    return FormatString("http://127.0.0.1:%u%s", m_Port, path.c_str());
}

void HttpServer::WaitUntilHeld(const std::string& path)
{
    std::unique_lock lock(m_Mutex);
    m_Changed.wait(lock, [&] {
        return m_Stopping ||
               std::ranges::any_of(m_Connections, [&](const auto& c) { return c->path == path && c->held; });
    });
}

void HttpServer::Release(const std::string& path)
{
    // Reaches only connections whose request has been recorded, so a test calls WaitUntilHeld
    // first. If the reply has not reached its hold yet, the byte stays in the pipe and the hold
    // ends as soon as it begins.
    const std::scoped_lock lock(m_Mutex);
    for (const auto& connection : m_Connections) {
        if (connection->path == path && !connection->released) {
            connection->released = true;
            (void)!::write(connection->wakePipe[1], "x", 1);
        }
    }
}

void HttpServer::WaitUntilClientClosed(const std::string& path)
{
    std::unique_lock lock(m_Mutex);
    m_Changed.wait(lock, [&] {
        return m_Stopping ||
               std::ranges::any_of(m_Connections, [&](const auto& c) { return c->path == path && c->clientClosed; });
    });
}

std::vector<HttpServer::Request> HttpServer::GetRequests() const
{
    const std::scoped_lock lock(m_Mutex);
    return m_Requests;
}

std::optional<HttpServer::Reply> HttpServer::FindReply(const std::string& path) const
{
    const std::scoped_lock lock(m_Mutex);
    // Returns a copy, so that the reply can be sent without the lock while a test serves another
    // for the same path.
    if (const auto found = m_Replies.find(path); found != m_Replies.end())
        return found->second;
    return {};
}

// Those that asked for nothing that a test still waits on: a long run of requests would run out of descriptors.
void HttpServer::ForgetFinishedConnections()
{
    std::erase_if(m_Connections, [](const std::unique_ptr<Connection>& connection) {
        // A connection closed by its client is kept, because WaitUntilClientClosed looks for it in
        // the list.
        if (!connection->finished || connection->clientClosed)
            return false;
        // Cannot deadlock although the lock is held: the thread set the flag under that lock and
        // needs it no more.
        connection->thread.join();
        ::close(connection->wakePipe[0]);
        ::close(connection->wakePipe[1]);
        return true;
    });
}

void HttpServer::Accept()
{
    for (;;) {
        pollfd waits[2] = {{m_Listener, POLLIN, 0}, {m_WakePipe[0], POLLIN, 0}};
        // The wake pipe is looked at before the listener, so stopping wins over a client that is
        // waiting.
        if (::poll(waits, 2, -1) < 0 || waits[1].revents)
            return;
        const int socket = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        if (::pipe2(connection->wakePipe, O_CLOEXEC) != 0)
            std::abort();
        // Held until the thread is stored in its connection; the new thread needs the lock to set
        // finished, so nobody can find a finished connection without a thread to join.
        const std::scoped_lock lock(m_Mutex);
        ForgetFinishedConnections();
        // The list holds pointers, so this reference stays valid in the thread while the list
        // grows, shrinks or is moved.
        Connection& added = *m_Connections.emplace_back(std::move(connection));
        added.thread = std::thread([this, &added] {
            Answer(added);
            ::close(added.socket);
            const std::scoped_lock finishing(m_Mutex);
            added.finished = true;
        });
    }
}

void HttpServer::Answer(Connection& connection)
{
    std::string text;
    if (!ReceiveUntil(connection.socket, text, [](const std::string& t) { return t.find("\r\n\r\n") != t.npos; }))
        return;
    const size_t headEnd = text.find("\r\n\r\n");
    Request request;
    {
        // Splits at the line feeds and then drops the carriage return that each line keeps.
        std::vector<std::string> lines = SplitString(text.substr(0, headEnd), '\n');
        for (std::string& line : lines)
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
        // "GET /a HTTP/1.1" gives the method GET and the path /a; words that are absent become
        // empty strings.
        const std::vector<std::string> words = SplitString(lines.empty() ? "" : lines[0], ' ');
        request.method = words.size() > 0 ? words[0] : "";
        request.path = words.size() > 1 ? words[1] : "";
        for (size_t i = 1; i < lines.size(); ++i) {
            const size_t colon = lines[i].find(':');
            if (colon == std::string::npos)
                continue;
            // "Range: bytes=5-" gives the name "Range" and the value "bytes=5-", without the space
            // between.
            const size_t valueAt = lines[i].find_first_not_of(' ', colon + 1);
            request.headers.emplace_back(lines[i].substr(0, colon),
                                         valueAt == std::string::npos ? "" : lines[i].substr(valueAt));
        }
    }
    // A client that sends this header may hold its body back until it gets the interim answer,
    // while the server would wait for that body.
    if (const auto expect = request.Header("Expect"); expect && EqualsIgnoreCase(*expect, "100-continue"))
        SendAll(connection.socket, "HTTP/1.1 100 Continue\r\n\r\n");
    const size_t bodyLength = std::stoul(request.Header("Content-Length").value_or("0"));
    if (!ReceiveUntil(connection.socket, text,
                      [&](const std::string& t) { return t.size() >= headEnd + 4 + bodyLength; }))
        return;
    request.body = text.substr(headEnd + 4, bodyLength);

    Reply reply = FindReply(request.path).value_or(Reply{.status = 404, .body = "Not found"});
    if (reply.echoRequest) {
        reply.body = request.method + "\n";
        for (const auto& [name, value] : request.headers)
            reply.body += name + ": " + value + "\n";
        reply.body += "\n" + request.body;
    }
    {
        // Recorded before the reply goes out, so a client that has its answer finds the request in
        // GetRequests. The path lets the waiting methods recognise this connection. The request is
        // moved away here and must not be used below.
        const std::scoped_lock lock(m_Mutex);
        connection.path = request.path;
        m_Requests.push_back(std::move(request));
    }

    if (reply.raw) {
        SendAll(connection.socket, *reply.raw);
        return;
    }
    std::string head = FormatString("HTTP/1.1 %d %s\r\n", reply.status, StatusText(reply.status));
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // An announced length wins over the framing. With NoLength no header is written, and the
    // client takes the end of the connection as the end of the body.
    if (reply.announcedLength)
        head += FormatString("Content-Length: %llu\r\n", static_cast<unsigned long long>(*reply.announcedLength));
    else if (reply.framing == Reply::Framing::Length)
        head += FormatString("Content-Length: %zu\r\n", reply.body.size());
    else if (reply.framing == Reply::Framing::Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    head += "Connection: close\r\n\r\n";
    const std::string body = reply.framing == Reply::Framing::Chunked ? Chunked(reply.body) : reply.body;
    if (!SendAll(connection.socket, head))
        return;
    // Counts bytes as they go over the wire, which for a chunked reply includes the size lines. A
    // hold past the end is capped, so it comes after the whole body.
    const size_t heldAt = std::min(reply.holdAfter.value_or(body.size()), body.size());
    if (!SendAll(connection.socket, std::string_view(body).substr(0, heldAt)))
        return;
    // Returning closes the socket with the rest of the body unsent.
    if (reply.holdAfter && !WaitForRelease(connection, reply))
        return;
    SendAll(connection.socket, std::string_view(body).substr(heldAt));
    // The client closes once it has read all.
    ::shutdown(connection.socket, SHUT_WR);
    char buffer[256];
    // Closing right away with unread input could reset the connection and lose bytes that the
    // client has yet to read.
    while (::recv(connection.socket, buffer, sizeof buffer, 0) > 0) {
    }
}

bool HttpServer::WaitForRelease(Connection& connection, const Reply& reply)
{
    // A cut never counts as held, so WaitUntilHeld does not see it.
    if (reply.cut)
        return false;
    {
        const std::scoped_lock lock(m_Mutex);
        connection.held = true;
    }
    m_Changed.notify_all();
    for (;;) {
        pollfd waits[2] = {{connection.socket, POLLIN, 0}, {connection.wakePipe[0], POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0)
            return false;
        // Readable means either that the client closed or that it sent more; extra bytes are
        // dropped one at a time and the hold goes on.
        if (waits[0].revents) {
            char byte;
            if (::recv(connection.socket, &byte, 1, 0) <= 0) {
                {
                    const std::scoped_lock lock(m_Mutex);
                    connection.clientClosed = true;
                }
                m_Changed.notify_all();
                return false;
            }
        }
        // The byte does not say who wrote it, so the flags tell a release from a stop.
        if (waits[1].revents) {
            const std::scoped_lock lock(m_Mutex);
            return !m_Stopping && connection.released;
        }
    }
}

} // namespace Vorna
