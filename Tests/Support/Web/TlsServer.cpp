/*
 * Answers HTTPS requests on the loopback interface from a thread of its own. The constructor makes
 * the TLS context, the listening socket and a wake pipe and then starts Serve, which handles one
 * connection at a time. The destructor writes a byte to the pipe, waits for the thread to end and
 * then frees what the thread was using.
 */
#include "Tests/Support/Web/TlsServer.h"

#include "Runtime/Utilities/Strings.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace Vorna {
namespace {

SSL_CTX* MakeSelfSignedContext()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // An issuer equal to the subject makes the certificate self-signed. Signing comes last because
    // the signature covers the fields set before it.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());

    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!key || SSL_CTX_use_certificate(context, certificate) != 1 || SSL_CTX_use_PrivateKey(context, key) != 1)
        std::abort();
    // The context holds its own references to both, so the local ones can go.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return context;
}

} // namespace

TlsServer::TlsServer() : m_Context(MakeSelfSignedContext())
{
    m_Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the address is still zero, so the system picks a free one, and getsockname reads
    // it back into the same address.
    if (::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_Listener, 8) != 0 ||
        ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        ::pipe2(m_WakePipe, O_CLOEXEC) != 0)
        std::abort();
    m_Port = ntohs(address.sin_port);
    // The thread starts last, because Serve uses the context, the listener and the pipe at once.
    m_Thread = std::thread(&TlsServer::Serve, this);
}

TlsServer::~TlsServer()
{
    (void)!::write(m_WakePipe[1], "x", 1);
    // The descriptors and the context may go only after the thread has ended, since it may still
    // be in the middle of a connection.
    m_Thread.join();
    ::close(m_Listener);
    ::close(m_WakePipe[0]);
    ::close(m_WakePipe[1]);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_Context));
}

std::string TlsServer::Url(const std::string& path) const
{
    // Nothing is put between the port and the path, so the path must bring its own leading slash.
    return FormatString("https://127.0.0.1:%u%s", m_Port, path.c_str());
}

void TlsServer::Serve()
{
    for (;;) {
        pollfd waits[2] = {{m_Listener, POLLIN, 0}, {m_WakePipe[0], POLLIN, 0}};
        // The pipe is looked at before the listener, so a stop wins over a waiting connection.
        if (::poll(waits, 2, -1) < 0 || waits[1].revents)
            return;
        const int socket = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        SSL* connection = SSL_new(static_cast<SSL_CTX*>(m_Context));
        SSL_set_fd(connection, socket);
        if (SSL_accept(connection) == 1) {
            // Counted before the reply goes out, so a client that has read the reply finds its
            // handshake in the count.
            ++m_Handshakes;
            constexpr std::string_view kReply =
                "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret";
            SSL_write(connection, kReply.data(), static_cast<int>(kReply.size()));
            SSL_shutdown(connection);
        }
        SSL_free(connection);
        ::close(socket);
    }
}

} // namespace Vorna
