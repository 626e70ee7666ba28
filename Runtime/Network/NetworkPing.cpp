// Script pings: the record that a script, the manager's queue and the ping thread share, the thread that runs them
// one at a time, and the manager's queue in front of it.

#include "Runtime/Network/NetworkPing.h"

#include "Platform/NetworkKit/IcmpEcho.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

constexpr uint32_t kEchoPayloadBytes = 56;
constexpr uint32_t kEchoTimeoutMilliseconds = 1000;

} // namespace

int32_t NetworkPing::GetTime() const
{
    const std::lock_guard lock(m_Mutex);
    return m_Time;
}

bool NetworkPing::IsDone() const
{
    const std::lock_guard lock(m_Mutex);
    return m_IsDone;
}

std::string NetworkPing::GetAddress() const
{
    const std::lock_guard lock(m_Mutex);
    return m_Address;
}

void NetworkPing::MarkUnanswered()
{
    const std::lock_guard lock(m_Mutex);
    m_Time = -1;
    m_IsDone = false;
}

void NetworkPing::MarkAnswered(int32_t roundTripMilliseconds)
{
    const std::lock_guard lock(m_Mutex);
    m_Time = roundTripMilliseconds;
    m_IsDone = true;
}

void RunPing(NetworkPing& ping)
{
    using Failure = NetworkKit::EchoOutcome::Failure;
    ping.MarkUnanswered();
    const NetworkKit::EchoOutcome outcome =
        NetworkKit::SendEcho(ping.GetAddress(), kEchoPayloadBytes, kEchoTimeoutMilliseconds);
    switch (outcome.failure) {
    case Failure::None: ping.MarkAnswered(static_cast<int32_t>(outcome.roundTripMilliseconds)); break;
    case Failure::NoSocket: PrintToConsole("Ping: Error creating icmp handle\n"); break;
    case Failure::NotAnswered:
        PrintToConsole("Ping: Error performing ICMP transmission. Possibly because of a timeout\n");
        break;
    }
}

PingThread::~PingThread()
{
    Stop();
}

bool PingThread::IsRunning() const
{
    const std::lock_guard lock(m_Mutex);
    return m_Current != nullptr;
}

void PingThread::Start(std::shared_ptr<NetworkPing> ping)
{
    {
        const std::lock_guard lock(m_Mutex);
        m_Current = std::move(ping);
        m_IsStopping = false;
    }
    if (!m_Thread.joinable())
        m_Thread = std::thread([this] { Run(); });
    else
        m_Wake.notify_one();
}

void PingThread::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        const std::lock_guard lock(m_Mutex);
        m_IsStopping = true;
    }
    m_Wake.notify_one();
    m_Thread.join();
}

void PingThread::Run()
{
    std::unique_lock lock(m_Mutex);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_Current != nullptr || m_IsStopping; });
        if (m_Current) {
            // The thread's own share keeps the ping alive should the script and the queue let go of it meanwhile.
            const std::shared_ptr<NetworkPing> ping = m_Current;
            lock.unlock();
            RunPing(*ping);
            lock.lock();
            m_Current = nullptr;
        }
        if (m_IsStopping)
            return;
    }
}

// The manager's queue in front of the thread.

void NetworkManager::QueuePing(std::shared_ptr<NetworkPing> ping)
{
    if (!m_PingThread)
        m_PingThread = std::make_unique<PingThread>();
    if (m_PingThread->IsRunning())
        m_PingQueue.push_back(std::move(ping));
    else
        m_PingThread->Start(std::move(ping));
}

void NetworkManager::StartQueuedPing()
{
    if (m_PingQueue.empty() || (m_PingThread && m_PingThread->IsRunning()))
        return;
    if (!m_PingThread)
        m_PingThread = std::make_unique<PingThread>();
    m_PingThread->Start(std::move(m_PingQueue.front()));
    m_PingQueue.pop_front();
}

void NetworkManager::StopPingThread()
{
    if (m_PingThread)
        m_PingThread->Stop();
}

} // namespace Vorna
