/*
 * Recognises a web data archive by the first bytes of a download and passes it on to a stream, and
 * calls back once a download is done. Feeding gets everything received so far and forwards only
 * the part not yet sent. Each wait is a heap-allocated poll that holds a reference to the download
 * until EndPoll frees it, whether the wait was served or cancelled.
 */
#include "Runtime/Web/WWW.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/YieldedDownload.h"
#include "Runtime/Web/VornaWebStream.h"

namespace Vorna {
namespace {

struct Poll {
    WWW* download;
    int32_t object;
    DelayedCallback callback;
    void* userData;
    DelayedCleanup cleanup;
    /// While its callback runs, which may stop the wait (stopping the coroutines, destroying the owner): the end
    /// then waits for the callback to return.
    bool isCalling = false;
    bool isEnded = false;
};

void EndPoll(void* poll)
{
    auto* self = static_cast<Poll*>(poll);
    if (self->isCalling) {
        self->isEnded = true;
        return;
    }
    // This may free the download, so the cleanup must not count on it still being there.
    self->download->Release();
    if (self->cleanup)
        self->cleanup(self->userData);
    delete self;
}

void CallWhenYieldedDownloadDone(void* download, DelayedCallback callback, Object* object, void* userData,
                                 DelayedCleanup cleanup)
{
    static_cast<WWW*>(download)->CallWhenDone(callback, object, userData, cleanup);
}

// The constant exists to run the lambda during static initialisation, which sets the hook without
// a call from elsewhere.
[[maybe_unused]] const bool kHookSupplied = [] {
    SetYieldedDownloadHook({.callWhenDone = CallWhenYieldedDownloadDone, .poll = WWW::PollUntilDone});
    return true;
}();

} // namespace

WWW::~WWW()
{
    if (VornaWebStream* stream = m_Stream)
        stream->Release();
}

void WWW::SetThreadPriority(int32_t priority)
{
    m_ThreadPriority = priority;
    if (VornaWebStream* stream = m_Stream)
        stream->SetThreadPriority(priority);
}

void WWW::FeedWebStream(std::span<const uint8_t> received, bool final)
{
    if (!m_ArchiveDecided) {
        VornaWebStreamHeader header;
        const VornaWebStreamHeader::Reading reading = header.Read(received);
        if (reading == VornaWebStreamHeader::Reading::Valid) {
            VornaWebStream* stream =
                m_Cached ? VornaWebStream::CreateCacheWriting(GetUrl(), m_CacheVersion) : VornaWebStream::Create();
            stream->Retain();
            stream->SetThreadPriority(m_ThreadPriority);
            m_Stream = stream;
        }
        // Too few bytes leave the question open for the next call, but `final` settles it: the
        // stream then stays null.
        m_ArchiveDecided = reading != VornaWebStreamHeader::Reading::NeedsMoreBytes || final;
    }
    if (VornaWebStream* stream = m_Stream) {
        // If 10 bytes were too few to decide, the count is still 0, and a call with 50 feeds all
        // 50. The next call, with 80, feeds the last 30.
        stream->Feed(received.subspan(m_FedCount), final);
        m_FedCount = received.size();
    }
}

void WWW::CallWhenDone(DelayedCallback callback, Object* object, void* userData, DelayedCleanup cleanup)
{
    Retain();
    // The id is kept for the later cancel instead of the pointer, since the object may be
    // destroyed during the wait.
    const int32_t id = object ? object->GetInstanceID() : 0;
    auto* poll = new Poll{this, id, callback, userData, cleanup};
    ScheduleDelayedCall(PollUntilDone, id, 0, poll, -1, EndPoll,
                        DelayedCallMode::AfterUpdate | DelayedCallMode::WaitForNextFrame);
}

void WWW::PollUntilDone(Object* object, void* poll)
{
    auto* self = static_cast<Poll*>(poll);
    if (!self->download->IsDone())
        return;
    // The call first, since the cancel below ends the poll and frees it.
    self->isCalling = true;
    self->callback(object, self->userData);
    self->isCalling = false;
    if (self->isEnded)
        return EndPoll(self);
    // Matching the poll's own address leaves other waits on the same object running.
    const DelayedCallMatcher isThisPoll = [](void* userData, const void* wanted) { return userData == wanted; };
    GetDelayedCallManager().CancelCallDelayed(self->object, PollUntilDone, isThisPoll, self);
}

} // namespace Vorna
