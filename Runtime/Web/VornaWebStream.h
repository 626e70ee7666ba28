#pragma once

#include "Runtime/Web/WebArchiveHeader.h"
#include "Runtime/Web/WebStreamMemoryBuffer.h"

#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>

namespace Vorna {

/// Takes the bytes of a web data archive as they arrive, decompresses its body on a worker thread of its own into
/// memory, and publishes once a frame how many of its levels are complete. Shared by reference count: the creator
/// retains it once; the last release stops the worker and frees everything. Every failure is a fixed error text,
/// and the first one stays. Feeding is for any one thread; the rest is for the main thread.
class VornaWebStream {
public:
    static constexpr size_t kChunkBytes = 0x20000;

    /// Starts the worker, and joins the streams that `PublishAllWebStreams` publishes. Keeps the data in memory.
    static VornaWebStream* Create();
    /// The same, writing the archive's files into the content cache as the URL's entry of that version. Such a stream
    /// is complete only once its entry is in place.
    static VornaWebStream* CreateCacheWriting(std::string url, int32_t version);

    void Retain();
    void Release();

    /// More of the archive, from its first byte on; `final` once there is no more, also after a failed download.
    void Feed(std::span<const uint8_t> bytes, bool final);
    /// Waits for the worker to end, then publishes.
    void WaitUntilDone();
    void SetThreadPriority(int32_t priority);

    /// Its required levels are there, or the worker has ended well.
    bool IsComplete() const { return m_Complete; }
    std::optional<std::string> GetError() const;
    int32_t GetPublishedLevels() const { return m_PublishedLevels; }
    /// Main thread. Null for a stream that writes into the cache.
    const WebStreamMemoryBuffer* GetMemoryBuffer() const { return m_MemoryBuffer; }
    /// The asset bundle made of this stream, by instance id; 0 when none.
    int32_t GetAssetBundle() const { return m_AssetBundle; }
    void SetAssetBundle(int32_t instanceID) { m_AssetBundle = instanceID; }

    /// Publishes the levels complete since the last time. Main thread.
    void Publish();
    /// The same; true once all are published, when the stream has nothing more to publish.
    bool PublishLevels();

private:
    explicit VornaWebStream(std::unique_ptr<WebStreamConsumer> consumer);
    static VornaWebStream* Start(std::unique_ptr<WebStreamConsumer> consumer);
    ~VornaWebStream();

    struct Chunk {
        size_t used = 0;
        std::unique_ptr<uint8_t[]> bytes;
    };

    void Run();
    /// False when the worker is to end.
    bool DecodeChunk(const Chunk& chunk);
    void EndWork();
    void SetError(std::string error);

    std::unique_ptr<WebStreamConsumer> m_Consumer;
    WebStreamMemoryBuffer* m_MemoryBuffer = nullptr;
    VornaWebStreamHeader m_Header;
    bool m_HeaderParsed = false;  ///< Under the lock, with the header.
    int32_t m_ReferenceCount = 0; ///< Under the streams' lock.
    int32_t m_PublishedLevels = 0;
    int32_t m_AssetBundle = 0;
    std::atomic<bool> m_Complete = false;
    std::atomic<bool> m_WorkerDone = false;
    std::atomic<int32_t> m_Priority = 2;

    mutable std::mutex m_Mutex; ///< Guards the queue, the final flag, the quit flag and the error.
    std::condition_variable m_Fed;
    std::deque<Chunk> m_Chunks;
    bool m_Final = false;
    bool m_Quit = false;
    std::optional<std::string> m_Error;
    std::thread m_Worker;
    std::atomic<int32_t> m_WorkerID = 0;
};

/// Publishes the levels of every stream that has some still to come. Once a frame.
void PublishAllWebStreams();

} // namespace Vorna
