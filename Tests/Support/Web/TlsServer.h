#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace Vorna {

/// An HTTPS server on 127.0.0.1 with a certificate that it signs itself, which no client that verifies its peer
/// accepts. Whoever completes the handshake gets a short reply.
class TlsServer {
public:
    TlsServer();
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    std::string Url(const std::string& path) const;
    /// Connections whose handshake went through.
    int GetHandshakes() const { return m_Handshakes; }

private:
    void Serve();

    int m_Listener = -1;
    int m_WakePipe[2] = {-1, -1};
    uint16_t m_Port = 0;
    void* m_Context = nullptr;
    std::atomic<int> m_Handshakes = 0;
    std::thread m_Thread;
};

} // namespace Vorna
