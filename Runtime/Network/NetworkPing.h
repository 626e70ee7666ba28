#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Vorna {

/// One ICMP ping that a script asked for: the address, and once answered the round trip. The script object, the
/// manager's queue and the ping thread each hold a share, so that a script may let go of it while it waits or runs.
/// Any thread; the fields are read and written under the ping's lock.
class NetworkPing {
public:
    explicit NetworkPing(std::string address) : m_Address(std::move(address)) {}

    /// Milliseconds; -1 until answered.
    int32_t GetTime() const;
    bool IsDone() const;
    std::string GetAddress() const;

    void MarkUnanswered();
    void MarkAnswered(int32_t roundTripMilliseconds);

private:
    mutable std::mutex m_Mutex;
    int32_t m_Time = -1;
    bool m_IsDone = false;
    std::string m_Address;
};

/// Sends the ping's echo and waits for the answer (at most a second). A ping that is not answered stays undone, with
/// a line on the console. Blocks; the ping thread's body.
void RunPing(NetworkPing& ping);

/// The thread that runs pings, one at a time. It sleeps while it has none. Started and stopped on the main thread.
class PingThread {
public:
    PingThread() = default;
    ~PingThread();
    PingThread(const PingThread&) = delete;
    PingThread& operator=(const PingThread&) = delete;

    /// True while a ping runs.
    bool IsRunning() const;
    /// Runs the ping on the thread, starting the thread if need be. Only while it is not running.
    void Start(std::shared_ptr<NetworkPing> ping);
    /// Waits for the ping that runs, if any, and ends the thread.
    void Stop();

private:
    void Run();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::shared_ptr<NetworkPing> m_Current;
    bool m_IsStopping = false;
    std::thread m_Thread;
};

} // namespace Vorna
