/*
 * Collects events from file descriptors, SDL and termination signals into one list, and hands them
 * out in order. `PollEvent` and `WaitForEvent` both refill the list once it is used up; the wait
 * then sleeps in `poll` on an alarm and every source, and leaves the events for `PollEvent`. The
 * list has no lock, so other threads and signal handlers may only ring the alarm.
 */
#include "Platform/Desktop/Events.h"

#include "Platform/Desktop/Desktop.h"
#include "Platform/Desktop/EventSource.h"
#include "Platform/Desktop/EventTranslation.h"

#include <SDL.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>

namespace Vorna {
namespace {

using std::chrono::milliseconds;

/// SDL holds a change of focus back for a moment after a change of display mode, and only releases it when asked again.
constexpr milliseconds kFocusSettlingTime{250};

struct EventQueue {
    std::vector<DesktopEvent> events;
    // Events before this index are handed out already. They stay in the list, moved from, until
    // the next refill clears it.
    size_t next = 0;
    std::map<int, std::function<void()>> sources;
    std::vector<pollfd> watched;

    bool IsEmpty() const { return next == events.size(); }
};

/// Never destroyed, so that globals may hold sources.
EventQueue& GetQueue()
{
    static EventQueue& queue = *new EventQueue;
    return queue;
}

// Rings add up until they are read, so one that comes before the wait still ends it.
const int gAlarm = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
std::atomic<bool> gTerminationSignalled = false;

void OnTerminationSignal(int)
{
    // Writing to the alarm may change `errno`, which the interrupted code may be about to read.
    const int interruptedError = errno;
    gTerminationSignalled = true;
    WakeEventLoop();
    errno = interruptedError;
}

void ReadSources(EventQueue& queue)
{
    queue.watched.clear();
    for (const auto& [descriptor, read] : queue.sources) {
        // A source without a callback only ends the sleep.
        if (read)
            queue.watched.push_back({descriptor, POLLIN});
    }
    if (queue.watched.empty() || poll(queue.watched.data(), queue.watched.size(), 0) <= 0)
        return;

    for (const pollfd& watched : queue.watched) {
        // Looked up again, since a callback called earlier in this loop may have destroyed this
        // source.
        if (const auto source = queue.sources.find(watched.fd); watched.revents && source != queue.sources.end()) {
            // A copy, because the callback may destroy its own source and with it the stored
            // function.
            const std::function<void()> read = source->second;
            read();
        }
    }
}

void ReadSdlEvents()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_PumpEvents();
    for (SDL_Event event; SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;)
        PostTranslatedEvent(event);
}

void RefillIfEmpty(EventQueue& queue)
{
    if (!queue.IsEmpty())
        return;
    queue.events.clear();
    queue.next = 0;

    // Reads and clears in one step, so a signal that arrives meanwhile is kept for the next
    // refill. Several signals before a refill make one request.
    if (gTerminationSignalled.exchange(false))
        PostEvent(CloseRequest{});
    ReadSources(queue);
    ReadSdlEvents();
}

/// False when the time ran out.
bool SleepUntilInput(EventQueue& queue, std::optional<milliseconds> timeout)
{
    // The alarm goes first, so that `front()` below finds it.
    queue.watched.assign(1, {gAlarm, POLLIN});
    for (const auto& [descriptor, read] : queue.sources)
        queue.watched.push_back({descriptor, POLLIN});

    constexpr int kForever = -1;
    const int limit = timeout ? static_cast<int>(std::clamp<int64_t>(timeout->count(), 0, INT32_MAX)) : kForever;
    const int ready = poll(queue.watched.data(), queue.watched.size(), limit);
    // Reading sets the alarm back to zero. Otherwise every later sleep would end at once.
    if (eventfd_t rings = 0; queue.watched.front().revents)
        eventfd_read(gAlarm, &rings);
    // An interrupted `poll` gives -1 and counts as input, so a wait may end with no event.
    return ready != 0;
}

} // namespace

EventSource::EventSource(int descriptor, std::function<void()> read) : m_Descriptor(descriptor)
{
    GetQueue().sources[descriptor] = std::move(read);
}

EventSource::~EventSource()
{
    GetQueue().sources.erase(m_Descriptor);
}

std::optional<DesktopEvent> PollEvent()
{
    EventQueue& queue = GetQueue();
    RefillIfEmpty(queue);
    if (queue.IsEmpty())
        return std::nullopt;
    return std::move(queue.events[queue.next++]);
}

void WaitForEvent(std::optional<milliseconds> timeout)
{
    EventQueue& queue = GetQueue();
    RefillIfEmpty(queue);
    const bool isLongWait = !timeout || *timeout > kFocusSettlingTime;
    // A long wait is slept in two parts with a refill between them, which asks SDL again for a
    // focus change held back. A wait of 1000 ms becomes 250 and then 750.
    if (isLongWait && queue.IsEmpty() && IsConnectedToDesktop()) {
        if (SleepUntilInput(queue, kFocusSettlingTime))
            return;
        if (timeout)
            *timeout -= kFocusSettlingTime;
        RefillIfEmpty(queue);
    }
    if (queue.IsEmpty())
        SleepUntilInput(queue, timeout);
}

void WakeEventLoop()
{
    eventfd_write(gAlarm, 1);
}

void PostEvent(DesktopEvent event)
{
    GetQueue().events.push_back(std::move(event));
}

void DiscardEvents(bool (*matches)(const DesktopEvent&))
{
    // Fetches what SDL still holds, so that those events can be dropped too.
    ReadSdlEvents();
    EventQueue& queue = GetQueue();
    queue.events.erase(std::remove_if(queue.events.begin() + queue.next, queue.events.end(), matches),
                       queue.events.end());
}

void CatchTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    // Interrupted reads and writes resume by themselves. `poll` does not, and the alarm would end
    // it anyway.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT})
        sigaction(signal, &action, nullptr);
}

} // namespace Vorna
