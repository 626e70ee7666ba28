#include "Tests/Support/LogCapture.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Vorna {
namespace {

std::mutex g_Mutex;
std::vector<LogCapture*> g_Captures;

} // namespace

LogCapture::LogCapture()
{
    const std::scoped_lock lock(g_Mutex);
    g_Captures.push_back(this);
    SetLogCallback([](std::string_view message, std::string_view, LogType) {
        const std::scoped_lock callbackLock(g_Mutex);
        for (LogCapture* capture : g_Captures)
            capture->m_Messages.emplace_back(message);
    });
}

LogCapture::~LogCapture()
{
    const std::scoped_lock lock(g_Mutex);
    std::erase(g_Captures, this);
    if (g_Captures.empty())
        SetLogCallback(nullptr);
}

std::vector<std::string> LogCapture::GetMessages() const
{
    const std::scoped_lock lock(g_Mutex);
    return m_Messages;
}

std::vector<std::string> LogCapture::Take()
{
    const std::scoped_lock lock(g_Mutex);
    return std::exchange(m_Messages, {});
}

bool LogCapture::Contains(std::string_view text) const
{
    return std::ranges::any_of(GetMessages(),
                               [&](const std::string& message) { return message.find(text) != std::string::npos; });
}

} // namespace Vorna
