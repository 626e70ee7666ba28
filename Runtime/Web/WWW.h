#pragma once

#include "Runtime/Audio/GrowingDownload.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace Vorna {

class VornaWebStream;

/// One download that scripts start and poll. It is shared by reference count (`GrowingDownload`): the creator
/// retains it once, and a running request may hold the last reference, so that releasing it stops the request and
/// frees the download from the request's own thread. Failures are never thrown: they end `IsDone` and show in
/// `GetError`. Main thread, but for the partial data, which any thread reads under the download's lock.
class WWW : public GrowingDownload {
public:
    enum class Type : int32_t { Curl = 0, Cached = 2 };
    /// The engine's scale of thread priorities, 0 to 4.
    static constexpr int32_t kDefaultThreadPriority = 2;

    void LockPartialData() override { m_Mutex.lock(); }
    void UnlockPartialData() override { m_Mutex.unlock(); }

    /// Wait for the end, then the whole of the data; null when there is none.
    virtual const uint8_t* GetData() = 0;
    virtual size_t GetSize() = 0;
    virtual float GetUploadProgress() const = 0;
    /// Stops the download; it is then done, with an error.
    virtual void Cancel() = 0;
    /// Nothing when the download went well, or has not ended.
    virtual std::optional<std::string> GetError() const = 0;
    virtual const std::string& GetUrl() const = 0;
    /// True when the data may be read now, or when reading it may block until it is there (a file). Otherwise it
    /// logs why not and is false.
    virtual bool HasDownloadedOrMayBlock() = 0;
    virtual void BlockUntilDone() = 0;
    virtual Type GetType() const = 0;

    int32_t GetThreadPriority() const { return m_ThreadPriority; }
    virtual void SetThreadPriority(int32_t priority);

    /// The stream that the bytes of a web data archive go to; null for any other download, or while its first bytes
    /// have not decided.
    VornaWebStream* GetWebStream() const { return m_Stream; }

    /// Calls `callback(object, userData)` on the main thread, once a frame after `Update`, as soon as the download
    /// is done; then `cleanup(userData)`, also when the call is cancelled. Holds a reference until then.
    void CallWhenDone(DelayedCallback callback, Object* object, void* userData, DelayedCleanup cleanup);
    /// The delayed call that `CallWhenDone` schedules, so that its owner can cancel it.
    static void PollUntilDone(Object* object, void* poll);

protected:
    WWW() = default;
    ~WWW() override;

    /// Tests the first bytes for an archive, then passes on what has arrived since the last time. Call with the lock
    /// held, with all received so far; `final` once nothing more will come, whether the download went well or not.
    void FeedWebStream(std::span<const uint8_t> received, bool final);

    mutable std::mutex m_Mutex; ///< Guards the received data.
    /// An archive goes into the content cache under this version, instead of into memory.
    bool m_Cached = false;
    int32_t m_CacheVersion = 0;
    std::atomic<int32_t> m_ThreadPriority = kDefaultThreadPriority;

private:
    std::atomic<VornaWebStream*> m_Stream = nullptr;
    bool m_ArchiveDecided = false;
    size_t m_FedCount = 0;
};

} // namespace Vorna
