/*
 * Keeps a list of the live captures and installs one log callback that copies each message into
 * all of them. One mutex guards both the list and the messages, since logging may come from any
 * thread.
 */
#include "Tests/Support/LogCapture.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Vorna {
namespace {

std::mutex gMutex;
std::vector<LogCapture*> gCaptures;

} // namespace

LogCapture::LogCapture()
{
    const std::scoped_lock lock(gMutex);
    gCaptures.push_back(this);
    SetLogCallback([](std::string_view message, std::string_view, LogType) {
        const std::scoped_lock callbackLock(gMutex);
        for (LogCapture* capture : gCaptures)
            capture->m_Messages.emplace_back(message);
    });
}

// The callback goes only with the last capture, so the end of an inner one leaves the outer still
// listening.
LogCapture::~LogCapture()
{
    const std::scoped_lock lock(gMutex);
    std::erase(gCaptures, this);
    if (gCaptures.empty())
        SetLogCallback(nullptr);
}

std::vector<std::string> LogCapture::GetMessages() const
{
    const std::scoped_lock lock(gMutex);
    return m_Messages;
}

std::vector<std::string> LogCapture::Take()
{
    const std::scoped_lock lock(gMutex);
    return std::exchange(m_Messages, {});
}

bool LogCapture::Contains(std::string_view text) const
{
    // Searches a copy taken under the lock, so the mutex is not held meanwhile.
    return std::ranges::any_of(GetMessages(),
                               [&](const std::string& message) { return message.find(text) != std::string::npos; });
}

} // namespace Vorna
