#pragma once

#include "Platform/System/SystemThreads.h"
#include "Runtime/Web/WWW.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <thread>

namespace Vorna {

/// An HTTP, HTTPS or file download on libcurl, on a request thread of its own. A request that cannot be sent (a GET
/// with headers, an empty POST, a header that holds a line break) starts no thread: it is done at once, with its
/// error and a result of -1.
class WWWCurl final : public WWW {
public:
    using Headers = std::map<std::string, std::string>;
    /// Result code of a request that was refused before it was sent.
    static constexpr int32_t kRefused = -1;
    /// A reply's announced length sizes the buffer up to this; a longer body grows it as it comes.
    static constexpr size_t kMaxAnnouncedCapacity = size_t{64} << 20;

    /// A new download with no reference yet: the creator retains it once. No post data and a length of -1 make a
    /// GET; post data of any length other than 0 a POST. A cached download writes an archive into the content cache.
    static WWWCurl* Create(std::string url, const uint8_t* postData, int64_t postLength, Headers headers,
                           bool cached = false, int32_t version = 0);

    void Retain() override;
    void Release() override;

    const uint8_t* GetPartialData() const override { return m_Buffer.get(); }
    size_t GetPartialSize() const override { return m_Size; }
    float GetProgress() const override { return m_Progress; }
    bool IsDone() const override;
    float GetETA() const override;

    const uint8_t* GetData() override;
    size_t GetSize() override;
    float GetUploadProgress() const override { return m_UploadProgress; }
    void Cancel() override;
    std::optional<std::string> GetError() const override;
    const std::string& GetUrl() const override { return m_Url; }
    bool HasDownloadedOrMayBlock() override;
    void BlockUntilDone() override;
    Type GetType() const override { return Type::Curl; }
    void SetThreadPriority(int32_t priority) override;

    /// 0, libcurl's code, or `kRefused`; meaningful once done.
    int32_t GetResult() const { return m_Result; }

private:
    explicit WWWCurl(std::string url);
    ~WWWCurl() override;

    struct FreeBuffer {
        void operator()(uint8_t* buffer) const { std::free(buffer); }
    };

    void Refuse(const char* error);
    bool StartThread();
    void RunRequest();
    void EndThread();
    /// False, leaving the buffer as it was, when there is no memory for that many bytes.
    bool Reserve(size_t capacity);

    static size_t OnWrite(char* bytes, size_t size, size_t count, void* self);
    static size_t OnHeader(char* bytes, size_t size, size_t count, void* self);
    static size_t OnRead(char* bytes, size_t size, size_t count, void* self);
    static int OnProgress(void* self, int64_t totalDown, int64_t doneDown, int64_t totalUp, int64_t doneUp);

    size_t m_Capacity = 0;
    size_t m_Size = 0;
    std::unique_ptr<uint8_t, FreeBuffer> m_Buffer;
    char m_Error[256] = {};
    std::atomic<bool> m_Abort = false;
    std::atomic<bool> m_Cancelled = false;
    bool m_OutOfMemory = false;
    std::atomic<float> m_Progress = 0;
    std::atomic<float> m_UploadProgress = 0;
    std::atomic<float> m_ETA;
    double m_StartTime;
    std::vector<uint8_t> m_PostData;
    int64_t m_PostLength = -1;
    bool m_Posting = false;
    size_t m_PostSent = 0;
    Headers m_Headers;
    std::string m_Url;
    std::atomic<int32_t> m_Result = 0;

    std::thread m_Thread;
    std::atomic<ThreadID> m_ThreadID = 0;
    std::atomic<bool> m_Done = false;
    std::mutex m_DoneMutex;
    std::condition_variable m_DoneSignal;

    std::mutex m_CountMutex; ///< Guards the count, whether the thread runs, and its reference.
    int32_t m_ReferenceCount = 0;
    bool m_ThreadRunning = false;
    bool m_ThreadHoldsReference = false; ///< Taken once by a cancel or the last release; the thread gives it back.
};

} // namespace Vorna
