/*
 * Passes the bytes of an archive from the feeding thread to one worker thread per stream, through
 * a queue of fixed-size chunks. The worker parses the header from the first chunk, hands the body
 * to a consumer that keeps it in memory or writes it to the cache, and finally checks the
 * decompressed length. The main thread compares the decompressed count with the level ends in the
 * header to publish levels. A new stream starts with a count of zero, so its creator must retain
 * it before anyone releases it.
 */
#include "Runtime/Web/VornaWebStream.h"

#include "Platform/System/SignalStack.h"
#include "Platform/System/SystemThreads.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/Web/WebStreamCacheWriter.h"

#include <algorithm>
#include <cstring>

namespace Vorna {
namespace {

// Shared by all streams: at most 4 buffers of 131072 bytes, 512 KiB, stay pooled, and one returned
// beyond that is freed.
constexpr size_t kMostPooledChunks = 4;
constexpr const char* kBadHeader = "Invalid Vorna Web File (Can't parse header).";
constexpr const char* kBadFileLength = "Bad file length.";

/// The streams that have levels still to publish, and the reference counts of all.
std::mutex gStreamsMutex;
std::vector<VornaWebStream*> gActiveStreams;

std::mutex gPoolMutex;
std::vector<std::unique_ptr<uint8_t[]>> gChunkPool;

// Allocates only after the pool lock is dropped. The contents are uninitialised or left from
// earlier use, so only the first `used` bytes of a chunk mean anything.
std::unique_ptr<uint8_t[]> TakeChunkBuffer()
{
    {
        const std::scoped_lock lock(gPoolMutex);
        if (!gChunkPool.empty()) {
            std::unique_ptr<uint8_t[]> buffer = std::move(gChunkPool.back());
            gChunkPool.pop_back();
            return buffer;
        }
    }
    return std::make_unique_for_overwrite<uint8_t[]>(VornaWebStream::kChunkBytes);
}

// Accepts null, which the worker passes when it wakes to the final flag with an empty queue.
void ReturnChunkBuffer(std::unique_ptr<uint8_t[]> buffer)
{
    const std::scoped_lock lock(gPoolMutex);
    if (buffer && gChunkPool.size() < kMostPooledChunks)
        gChunkPool.push_back(std::move(buffer));
}

// Call with gStreamsMutex held. A stream that has already left is simply not found.
void LeaveActiveStreams(VornaWebStream* stream)
{
    std::erase(gActiveStreams, stream);
}

} // namespace

VornaWebStream::VornaWebStream(std::unique_ptr<WebStreamConsumer> consumer) : m_Consumer(std::move(consumer))
{
    // Asks the member, since the parameter has been moved from. The cast relies on every consumer
    // that is no cache being a WebStreamMemoryBuffer, and a new kind of consumer must keep to
    // that. The pointer owns nothing.
    if (!m_Consumer->IsCache())
        m_MemoryBuffer = static_cast<WebStreamMemoryBuffer*>(m_Consumer.get());
}

VornaWebStream* VornaWebStream::Create()
{
    return Start(std::make_unique<WebStreamMemoryBuffer>());
}

VornaWebStream* VornaWebStream::CreateCacheWriting(std::string url, int32_t version)
{
    return Start(std::make_unique<WebStreamCacheWriter>(std::move(url), version));
}

VornaWebStream* VornaWebStream::Start(std::unique_ptr<WebStreamConsumer> consumer)
{
    auto* stream = new VornaWebStream(std::move(consumer));
    {
        const std::scoped_lock lock(gStreamsMutex);
        gActiveStreams.push_back(stream);
    }
    // Started only once the object is fully constructed, because Run uses its members at once.
    stream->m_Worker = std::thread(&VornaWebStream::Run, stream);
    return stream;
}

VornaWebStream::~VornaWebStream()
{
    {
        // Set under the lock, so that the worker cannot test the flag, miss the notification and
        // then sleep for good. It looks at the flag only between chunks, so the join may have to
        // wait for a chunk being decoded.
        const std::scoped_lock lock(m_Mutex);
        m_Quit = true;
    }
    m_Fed.notify_all();
    if (m_Worker.joinable())
        m_Worker.join();
    for (Chunk& chunk : m_Chunks)
        ReturnChunkBuffer(std::move(chunk.bytes));
}

void VornaWebStream::Retain()
{
    const std::scoped_lock lock(gStreamsMutex);
    ++m_ReferenceCount;
}

void VornaWebStream::Release()
{
    {
        const std::scoped_lock lock(gStreamsMutex);
        if (--m_ReferenceCount > 0)
            return;
        // Leaving the list in the same locked step as the last count keeps PublishAllWebStreams
        // from reaching a stream that is about to be deleted.
        LeaveActiveStreams(this);
    }
    // Outside the streams' lock, because the destructor joins the worker and would hold up the
    // counting and publishing of the other streams meanwhile.
    delete this;
}

void VornaWebStream::Feed(std::span<const uint8_t> bytes, bool final)
{
    {
        const std::scoped_lock lock(m_Mutex);
        // Fills the last chunk before adding another. Feeding 300000 bytes into an empty queue
        // makes chunks of 131072, 131072 and 37856 bytes, and the third waits for more bytes or
        // for the final flag. An empty span with `final` set just ends the input.
        while (!bytes.empty()) {
            if (m_Chunks.empty() || m_Chunks.back().used == kChunkBytes)
                m_Chunks.push_back({0, TakeChunkBuffer()});
            Chunk& last = m_Chunks.back();
            const size_t length = std::min(bytes.size(), kChunkBytes - last.used);
            std::memcpy(last.bytes.get() + last.used, bytes.data(), length);
            last.used += length;
            bytes = bytes.subspan(length);
        }
        m_Final = m_Final || final;
    }
    m_Fed.notify_all();
}

void VornaWebStream::Run()
{
    const ScopedSignalStack signalStack;
    // The id is stored before the priority is read, while SetThreadPriority stores the priority
    // before it reads the id. Whichever thread comes first, at least one of them applies the new
    // value.
    m_WorkerID = GetCurrentThreadID();
    if (m_Priority != 2)
        ApplyThreadPriority(m_WorkerID, static_cast<ThreadPriority>(m_Priority.load()));
    for (;;) {
        Chunk chunk;
        bool isLast = false;
        {
            std::unique_lock lock(m_Mutex);
            // A chunk goes on once it is full, or once no more will come.
            m_Fed.wait(lock, [this] {
                return m_Quit || m_Final || (!m_Chunks.empty() && m_Chunks.front().used == kChunkBytes);
            });
            if (m_Quit)
                return;
            if (!m_Chunks.empty()) {
                chunk = std::move(m_Chunks.front());
                m_Chunks.pop_front();
            }
            // Also true when no chunk was taken: the last full chunk may have gone before the
            // final flag arrived, and this round then only ends the work.
            isLast = m_Final && m_Chunks.empty();
        }
        const bool goesOn = !chunk.bytes || DecodeChunk(chunk);
        ReturnChunkBuffer(std::move(chunk.bytes));
        if (!goesOn || isLast)
            return EndWork();
    }
}

bool VornaWebStream::DecodeChunk(const Chunk& chunk)
{
    std::span<const uint8_t> bytes(chunk.bytes.get(), chunk.used);
    if (!m_HeaderParsed) {
        // The whole header, and the start of the body, lie in the first chunk.
        VornaWebStreamHeader header;
        // The first chunk is either full or final by now, so a header that still needs more bytes
        // counts as bad too.
        if (header.Read(bytes) != VornaWebStreamHeader::Reading::Valid || size_t(header.headerSize) > bytes.size()) {
            SetError(kBadHeader);
            return false;
        }
        {
            // Locked for PublishLevels, which reads both from another thread. The worker is their
            // only writer, so it reads them without the lock.
            const std::scoped_lock lock(m_Mutex);
            m_Header = std::move(header);
            m_HeaderParsed = true;
        }
        bytes = bytes.subspan(m_Header.headerSize);
    }
    m_Consumer->Decode(bytes);
    if (m_Consumer->HasError())
        SetError(m_Consumer->GetError());
    return true;
}

void VornaWebStream::EndWork()
{
    if (!GetError()) {
        // A download cut short fails this test and gets the length error, without Finish being
        // called. An earlier error skips both, so its text stays.
        if (m_Consumer->HasSize() && m_Consumer->GetDecompressedCount() == m_Consumer->GetDecompressedSize()) {
            m_Consumer->Finish();
            if (m_Consumer->HasError())
                SetError(m_Consumer->GetError());
        } else {
            SetError(kBadFileLength);
        }
    }
    // Whatever its levels say, a stream whose worker has ended well is complete.
    if (!GetError())
        m_Complete = true;
    // Set after a failure as well, so that SetThreadPriority leaves the id of an ended thread
    // alone.
    m_WorkerDone = true;
}

void VornaWebStream::SetError(std::string error)
{
    const std::scoped_lock lock(m_Mutex);
    if (!m_Error)
        m_Error = std::move(error);
}

std::optional<std::string> VornaWebStream::GetError() const
{
    const std::scoped_lock lock(m_Mutex);
    return m_Error;
}

void VornaWebStream::SetThreadPriority(int32_t priority)
{
    m_Priority = priority;
    if (const int32_t worker = m_WorkerID; worker != 0 && !m_WorkerDone)
        ApplyThreadPriority(worker, static_cast<ThreadPriority>(priority));
}

// The worker ends by itself only after the final feed or a bad header, so without either the join
// does not return. A second call finds nothing to join and goes straight on to publishing.
void VornaWebStream::WaitUntilDone()
{
    if (m_Worker.joinable())
        m_Worker.join();
    Publish();
    // Publish refreshes the directory only for a new level, so this covers an archive whose header
    // lists none.
    if (!GetError() && m_MemoryBuffer && !m_MemoryBuffer->RefreshDirectory())
        SetError(m_MemoryBuffer->GetError());
}

bool VornaWebStream::PublishLevels()
{
    // A failed stream is never reported as fully published, so it stays in the active list until
    // its last release.
    if (GetError())
        return false;
    size_t levelCount = 0;
    int32_t requiredLevels = 0;
    int32_t published = m_PublishedLevels;
    {
        const std::scoped_lock lock(m_Mutex);
        if (!m_HeaderParsed)
            return false;
        const uint32_t decompressed = m_Consumer->GetDecompressedCount();
        levelCount = m_Header.levels.size();
        requiredLevels = m_Header.requiredLevels;
        // The second number of a level is the decompressed count at which it is complete. With
        // levels at 100, 250 and 400 and a count of 260, two are published and the third waits.
        while (size_t(published) < levelCount &&
               static_cast<uint32_t>(m_Header.levels[size_t(published)].second) <= decompressed)
            ++published;
    }
    // With no levels in the header this is 0 == 0, and the stream leaves the active list as soon
    // as its header is parsed.
    if (published == m_PublishedLevels)
        return size_t(published) == levelCount;
    m_PublishedLevels = published;
    if (m_MemoryBuffer && !m_MemoryBuffer->RefreshDirectory()) {
        SetError(m_MemoryBuffer->GetError());
        return false;
    }
    // A cache entry can be loaded only once it has been moved into place, when the worker ends. A reproduction waits
    // for every level, so that its frames do not hang on the network's pace.
    const bool isAllPublished = size_t(m_PublishedLevels) == levelCount;
    if (m_MemoryBuffer && (IsReproductionActive() ? isAllPublished : m_PublishedLevels >= requiredLevels))
        m_Complete = true;
    return size_t(m_PublishedLevels) == levelCount;
}

void VornaWebStream::Publish()
{
    if (PublishLevels()) {
        const std::scoped_lock lock(gStreamsMutex);
        LeaveActiveStreams(this);
    }
}

void PublishAllWebStreams()
{
    const std::scoped_lock lock(gStreamsMutex);
    // Runs with the streams' lock held, so PublishLevels must not call Publish, Retain or Release,
    // which take the same non-recursive mutex.
    std::erase_if(gActiveStreams, [](VornaWebStream* stream) { return stream->PublishLevels(); });
}

} // namespace Vorna
