/*
 * Two instances meet at an abstract Unix socket whose name is made from the executable's path, the
 * user and the display. The later one connects, waits for the greeting, replies and is told to
 * exit; the earlier one greets, waits for the reply and posts an `ActivationRequest`. Call
 * `HandOverToOtherInstance` before `StartAnswering`, or the process may connect to itself.
 */
#include "Platform/Desktop/SingleInstanceGuard.h"

#include "Platform/Desktop/Events.h"
#include "Platform/System/Environment.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Vorna {
namespace {

constexpr size_t kNameLength = 30;
constexpr int kAnswerMilliseconds = 200;
constexpr std::string_view kAnswer = "IdentityMessage";
constexpr std::string_view kHandOver = "dummy";

std::string MakeName(std::string_view executablePath)
{
    // Keeps the end of a long path and the whole of a short one; "/opt/My Game/run" becomes
    // "-opt-My-Game-run".
    std::string name(executablePath.substr(executablePath.size() - std::min(executablePath.size(), kNameLength)));
    std::ranges::replace_if(name, [](char c) { return !IsLetter(c) && !IsDigit(c); }, '-');
    return FormatString("%s-SingleInstanceMutex-%u-%s", name.c_str(), geteuid(),
                        GetEnvironmentValue("DISPLAY").value_or("").c_str());
}

/// A socket given to `bind` or `connect` under an abstract name, which is no file and goes away with its process.
FileDescriptor OpenSocket(const std::string& name, int (*attach)(int, const sockaddr*, socklen_t))
{
    sockaddr_un address = {.sun_family = AF_UNIX};
    // The first byte stays zero, which marks the name as abstract.
    const size_t length = name.copy(address.sun_path + 1, sizeof address.sun_path - 1);
    // Only the bytes in use are counted, as trailing zeros would be part of an abstract name.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);

    // `SOCK_SEQPACKET` keeps message boundaries, so one `recv` yields one whole text.
    FileDescriptor opened(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (attach(opened.Get(), reinterpret_cast<const sockaddr*>(&address), size) != 0)
        opened.Close();
    return opened;
}

/// Abstract names have no access rights: anyone may take one or call it.
bool IsOwnUser(const FileDescriptor& peer)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(peer.Get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid();
}

bool Send(const FileDescriptor& peer, std::string_view text)
{
    // A peer that has gone gives an error here instead of raising `SIGPIPE`.
    return send(peer.Get(), text.data(), text.size(), MSG_NOSIGNAL) == std::ssize(text);
}

bool Expect(const FileDescriptor& peer, std::string_view text)
{
    pollfd watched = {peer.Get(), POLLIN};
    RetryOnInterrupt([&] { return poll(&watched, 1, kAnswerMilliseconds); });
    char received[32];
    // After a timeout nothing is there to read, and the accepted socket is a blocking one, so the
    // flag is what ends the wait.
    const ssize_t size = recv(peer.Get(), received, sizeof received, MSG_DONTWAIT);
    return size > 0 && std::string_view(received, size) == text;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(std::string_view executablePath) : m_Name(MakeName(executablePath)) {}

bool SingleInstanceGuard::HandOverToOtherInstance() const
{
    const FileDescriptor other = OpenSocket(m_Name, connect);
    if (!IsOwnUser(other) || !Expect(other, kAnswer))
        return false;
    // The other instance has already proved itself by its greeting, so the result does not hang on
    // this reply.
    Send(other, kHandOver);
    return true;
}

void SingleInstanceGuard::StartAnswering()
{
    m_Listener = OpenSocket(m_Name, bind);
    // The callback holds `this`, so the guard must stay where it is from now on.
    if (m_Listener && listen(m_Listener.Get(), SOMAXCONN) == 0)
        m_Callers.emplace(m_Listener.Get(), [this] { AnswerCaller(); });
}

void SingleInstanceGuard::AnswerCaller() const
{
    const FileDescriptor caller(accept4(m_Listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (IsOwnUser(caller) && Send(caller, kAnswer) && Expect(caller, kHandOver))
        PostEvent(ActivationRequest{});
}

} // namespace Vorna
