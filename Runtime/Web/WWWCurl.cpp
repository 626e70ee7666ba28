/*
 * Runs one libcurl transfer on a request thread of its own and lets other threads follow it, wait
 * for it or stop it. Create either refuses a request at once or starts the thread, where libcurl
 * calls back into the object to take headers and body, fetch post data and report progress.
 * Arriving bytes grow one buffer under m_Mutex and go on to the web stream. The error text and
 * result are written before m_Done, which publishes them. A request given up while its thread runs
 * gets a reference for that thread, which deletes the object if it is the last holder.
 */
#include "Runtime/Web/WWWCurl.h"

#include "Platform/System/Clock.h"
#include "Platform/System/SharedLibrary.h"
#include "Platform/System/SignalStack.h"
#include "Runtime/Settings/Version.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"
#include "Runtime/Web/VornaWebStream.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Vorna {
namespace {

constexpr const char* kCancelled = "WWW request was cancelled";
constexpr const char* kOutOfMemory = "Out of memory while receiving the download";
constexpr const char* kNoLibrary = "Downloads are unavailable: libcurl could not be loaded";

/// Only these run; libcurl would speak many more.
constexpr const char* kProtocols = "http,https,file";
// Leaves out file, so that a server's redirect is not followed into the local file system.
constexpr const char* kRedirectProtocols = "http,https";

/// The library of libcurl's current interface.
constexpr const char* kCurlLibrary = "libcurl.so.4";

/// libcurl, loaded by the first request rather than with the player: it brings a few dozen libraries of its own
/// (TLS, Kerberos, LDAP and more), whose loading was a large share of the start of every game, and of its memory.
struct Curl {
    bool IsComplete() const
    {
        return globalInit && easyInit && easySetopt && easyPerform && easyCleanup && easyStrerror && slistAppend &&
               slistFreeAll;
    }

    // Must stay the first member: the initialisers below look their functions up in it, and
    // members are initialised in the order of declaration.
    SharedLibrary library{kCurlLibrary};
    decltype(curl_global_init)* globalInit = library.FindFunction<decltype(curl_global_init)>("curl_global_init");
    decltype(curl_easy_init)* easyInit = library.FindFunction<decltype(curl_easy_init)>("curl_easy_init");
    decltype(curl_easy_setopt)* easySetopt = library.FindFunction<decltype(curl_easy_setopt)>("curl_easy_setopt");
    decltype(curl_easy_perform)* easyPerform = library.FindFunction<decltype(curl_easy_perform)>("curl_easy_perform");
    decltype(curl_easy_cleanup)* easyCleanup = library.FindFunction<decltype(curl_easy_cleanup)>("curl_easy_cleanup");
    decltype(curl_easy_strerror)* easyStrerror =
        library.FindFunction<decltype(curl_easy_strerror)>("curl_easy_strerror");
    decltype(curl_slist_append)* slistAppend = library.FindFunction<decltype(curl_slist_append)>("curl_slist_append");
    decltype(curl_slist_free_all)* slistFreeAll =
        library.FindFunction<decltype(curl_slist_free_all)>("curl_slist_free_all");
};

/// Null when libcurl cannot be loaded. It is never unloaded: a request's thread may still be in it while the
/// player exits.
const Curl* LoadCurlOnce()
{
    // The static's initialiser runs once even when several threads arrive together. A failure is
    // remembered too: later requests get the same null without another attempt.
    static const Curl* const curl = []() -> const Curl* {
        auto loaded = std::make_unique<Curl>();
        if (!loaded->IsComplete())
            return nullptr;
        loaded->globalInit(CURL_GLOBAL_DEFAULT);
        return loaded.release();
    }();
    return curl;
}

// A line break inside a name or value would end the header line early and send the rest as a
// header of its own.
bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

/// libcurl refuses a URL with a blank in it.
std::string EncodeBlanks(std::string_view url)
{
    // Spaces alone are replaced; existing escapes pass through, so "a b%20c" becomes "a%20b%20c".
    std::string encoded;
    encoded.reserve(url.size());
    for (const char c : url) {
        if (c == ' ')
            encoded += "%20";
        else
            encoded += c;
    }
    return encoded;
}

/// The player and its version, and where its makers are found when the build says so.
std::string UserAgent()
{
    std::string agent = "VornaPlayer/" + std::string(kEngineVersion);
    if (const std::string_view address = GetProductAddress(); !address.empty())
        agent += " (" + std::string(address) + ")";
    return agent;
}

/// The length a header line announces, if it is "Content-Length" (in any case).
std::optional<uint64_t> ParseContentLength(std::string_view line)
{
    constexpr std::string_view kName = "content-length:";
    if (line.size() < kName.size() || !EqualsIgnoreCase(line.substr(0, kName.size()), kName))
        return {};
    line.remove_prefix(kName.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    // Parsing stops at the first character that is no digit, so the line's closing CR LF does no
    // harm: "Content-Length: 1234\r\n" gives 1234. A number too large for 64 bits gives nothing,
    // as does a value without leading digits.
    uint64_t length = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), length);
    if (error != std::errc() || end == line.data())
        return {};
    return length;
}

/// Seconds still to wait at the rate so far.
float EstimateRemainingSeconds(double total, double downloaded, double elapsed)
{
    const double remaining = std::max(total - downloaded, 0.0);
    // With 250 of 1000 bytes after 5 seconds the rate is 50, which leaves 750 / 50 = 15 seconds.
    // The floor of 0.1 keeps a first call right after the start from dividing by zero. While
    // nothing has arrived the rate is 0 and the estimate infinite, the same value the constructor
    // sets.
    const double rate = downloaded / std::max(elapsed, 0.1);
    return static_cast<float>(remaining / rate);
}

} // namespace

WWWCurl::WWWCurl(std::string url)
    : m_ETA(std::numeric_limits<float>::infinity()), m_StartTime(GetTimeSinceStartup()), m_Url(std::move(url))
{
    // Puts two zeroed bytes in the buffer before any body arrives; m_Size stays 0, so they do not
    // count as data.
    Reserve(2);
}

WWWCurl::~WWWCurl()
{
    // Only reached once the thread has ended, or from the thread itself, which has let go of its handle.
    if (m_Thread.joinable()) {
        // Release deletes as soon as m_ThreadRunning is false, when the thread may still be on its
        // way out of EndThread. The join waits for that, so the members outlive their last use
        // there.
        m_Abort = true;
        m_Thread.join();
    }
}

// Returns an object in every case, so the caller learns of a refusal through IsDone and GetError,
// as with a failed transfer. Whatever the thread reads is set before StartThread, since the
// request may be running before that call returns.
WWWCurl* WWWCurl::Create(std::string url, const uint8_t* postData, int64_t postLength, Headers headers, bool cached,
                         int32_t version)
{
    auto* download = new WWWCurl(std::move(url));
    download->m_Cached = cached;
    download->m_CacheVersion = version;
    if (postLength < 0 && !headers.empty())
        download->Refuse("Error when creating request. GET request with custom headers is not supported.");
    else if (postData && postLength == 0)
        download->Refuse("Error when creating request. POST request with a zero-sized post buffer is not supported.");
    else if (!postData && postLength > 0)
        download->Refuse("Internal error when creating request. Post data is NULL but length is larger than 0");
    else if (std::ranges::any_of(headers,
                                 [](const auto& h) { return HasLineBreak(h.first) || HasLineBreak(h.second); }))
        download->Refuse("Error when creating request. A custom header holds a line break.");
    else {
        download->m_Headers = std::move(headers);
        if (postData && postLength >= 0) {
            download->m_Posting = true;
            download->m_PostLength = postLength;
            // A copy, so the caller's buffer need not outlive this call while the thread is still
            // sending.
            download->m_PostData.assign(postData, postData + postLength);
        }
        if (!download->StartThread())
            download->Refuse("Error when creating request. No thread is left to run it.");
    }
    return download;
}

// Ends a request that has no thread. The order matters: error and result come before m_Done,
// because GetError looks at them once that is set. Nobody needs to be woken, as Create has not yet
// handed out the pointer.
void WWWCurl::Refuse(const char* error)
{
    std::snprintf(m_Error, sizeof m_Error, "%s", error);
    m_Result = kRefused;
    m_Progress = 1;
    m_ETA = 0;
    m_Done = true;
}

bool WWWCurl::StartThread()
{
    // Loads libcurl on the calling thread, before the request thread starts; RunRequest then gets
    // the same pointer. A null is not treated here: the thread starts anyway and reports
    // kNoLibrary.
    LoadCurlOnce();
    // Held over both the flag and the handle, so that EndThread, however short the request, clears
    // the flag only after both are set.
    const std::scoped_lock lock(m_CountMutex);
    m_ThreadRunning = true;
    try {
        m_Thread = std::thread(&WWWCurl::RunRequest, this);
        return true;
    } catch (const std::system_error&) {
        m_ThreadRunning = false;
        return false;
    }
}

void WWWCurl::Retain()
{
    const std::scoped_lock lock(m_CountMutex);
    ++m_ReferenceCount;
}

// Drops one reference. The braces end the lock before the delete, since the mutex is a member of
// the object that goes away.
void WWWCurl::Release()
{
    {
        const std::scoped_lock lock(m_CountMutex);
        if (--m_ReferenceCount > 0)
            return;
        // The thread frees the download once libcurl has stopped.
        if (m_ThreadRunning) {
            // The count has just reached 0 and goes back to 1 on the thread's behalf; EndThread
            // takes that one off and deletes. The thread cannot have held a reference before this,
            // or the count would not have reached 0.
            ++m_ReferenceCount;
            m_ThreadHoldsReference = true;
            m_Abort = true;
            return;
        }
    }
    delete this;
}

void WWWCurl::Cancel()
{
    // Set even when the thread has ended, but it changes only the wording of a failure: a transfer
    // that finished with result 0 still reports no cancellation.
    m_Cancelled = true;
    const std::scoped_lock lock(m_CountMutex);
    if (!m_ThreadRunning)
        return;
    m_Abort = true;
    if (!m_ThreadHoldsReference) {
        // Lets the caller release right after cancelling. With one owner the count goes 1, 2 here,
        // 1 after Release, then 0 in EndThread, which deletes. The flag keeps a second Cancel from
        // counting twice.
        ++m_ReferenceCount;
        m_ThreadHoldsReference = true;
    }
}

bool WWWCurl::Reserve(size_t capacity)
{
    // The first call passes null, for which realloc allocates afresh. On failure the old block
    // stays valid and owned by m_Buffer.
    auto* grown = static_cast<uint8_t*>(std::realloc(m_Buffer.get(), capacity));
    if (!grown)
        return false;
    if (!m_Buffer)
        std::memset(grown, 0, capacity);
    (void)m_Buffer.release();
    // The old pointer was released first because realloc has already disposed of that block; a
    // plain reset would free it a second time. Bytes added by later growth are not zeroed, so only
    // the first m_Size bytes are meaningful.
    m_Buffer.reset(grown);
    m_Capacity = capacity;
    return true;
}

void WWWCurl::RunRequest()
{
    const ScopedSignalStack signalStack;
    // Once the ID is published, SetThreadPriority can act on this thread directly. A priority
    // already held in m_ThreadPriority is applied by the thread itself just below.
    m_ThreadID = GetCurrentThreadID();
    if (m_ThreadPriority != kDefaultThreadPriority)
        ApplyThreadPriority(m_ThreadID, static_cast<ThreadPriority>(m_ThreadPriority.load()));

    // Stands as the result when there is no library or no handle, so that both count as failures.
    CURLcode result = CURLE_FAILED_INIT;
    const Curl* library = LoadCurlOnce();
    CURL* curl = library ? library->easyInit() : nullptr;
    if (curl) {
        const std::string url = EncodeBlanks(m_Url);
        const std::string userAgent = UserAgent();
        curl_slist* headerList = nullptr;
        library->easySetopt(curl, CURLOPT_URL, url.c_str());
        library->easySetopt(curl, CURLOPT_PROTOCOLS_STR, kProtocols);
        library->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectProtocols);
        // Keeps libcurl from using signals for its timeouts, which does not go with requests on
        // several threads.
        library->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
        library->easySetopt(curl, CURLOPT_WRITEDATA, this);
        library->easySetopt(curl, CURLOPT_WRITEFUNCTION, &OnWrite);
        library->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        library->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (m_Posting) {
            m_PostSent = 0;
            library->easySetopt(curl, CURLOPT_POST, 1L);
            library->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_PostLength));
            // No post fields are set, so libcurl fetches the body through OnRead, up to the size
            // given above.
            library->easySetopt(curl, CURLOPT_READDATA, this);
            library->easySetopt(curl, CURLOPT_READFUNCTION, &OnRead);
            // Replaces a caller's entry of exactly this spelling, so that the length sent is that
            // of the copied body.
            m_Headers["Content-Length"] = std::to_string(m_PostLength);
        }
        for (const auto& [name, value] : m_Headers)
            headerList = library->slistAppend(headerList, (name + ": " + value).c_str());
        if (headerList)
            library->easySetopt(curl, CURLOPT_HTTPHEADER, headerList);
        // libcurl calls the progress function only with this switched off. OnProgress is also
        // where an abort is noticed while no bytes are moving.
        library->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
        library->easySetopt(curl, CURLOPT_XFERINFODATA, this);
        library->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        library->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        // libcurl may write up to CURL_ERROR_SIZE bytes here, which is 256, the size of m_Error.
        library->easySetopt(curl, CURLOPT_ERRORBUFFER, m_Error);
        library->easySetopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
        library->easySetopt(curl, CURLOPT_HEADERDATA, this);
        library->easySetopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);

        result = library->easyPerform(curl);
        library->easyCleanup(curl);
        // The list has to live until the transfer is over, as libcurl does not copy it. A null
        // list is accepted.
        library->slistFreeAll(headerList);
    }
    m_Progress = 1;
    m_UploadProgress = 1;
    m_ETA = 0;
    // libcurl leaves its own words in the buffer when a callback stops it.
    if (m_OutOfMemory)
        std::snprintf(m_Error, sizeof m_Error, "%s", kOutOfMemory);
    else if (!library)
        std::snprintf(m_Error, sizeof m_Error, "%s", kNoLibrary);
    else if (result != CURLE_OK && m_Error[0] == '\0')
        std::snprintf(m_Error, sizeof m_Error, "%s", library->easyStrerror(result));
    // Follows the error text and precedes m_Done, so whoever sees the request done with a nonzero
    // result finds the text finished.
    m_Result = result;
    {
        // Also after a failure, so that the stream ends.
        const std::scoped_lock lock(m_Mutex);
        FeedWebStream({m_Buffer.get(), m_Size}, true);
    }
    EndThread();
}

void WWWCurl::EndThread()
{
    {
        // A waiter holds this mutex between testing m_Done and going to sleep, so setting the flag
        // under it keeps the notification from falling into that gap. The signal still exists when
        // it is notified: until m_ThreadRunning is cleared further down, a last Release leaves the
        // object to this thread.
        const std::scoped_lock lock(m_DoneMutex);
        m_Done = true;
    }
    m_DoneSignal.notify_all();

    bool deleteHere = false;
    {
        const std::scoped_lock lock(m_CountMutex);
        m_ThreadRunning = false;
        if (std::exchange(m_ThreadHoldsReference, false))
            deleteHere = --m_ReferenceCount == 0;
    }
    if (deleteHere) {
        // A thread cannot join itself, so it gives up its handle and the destructor finds nothing
        // to join. No member may be touched after the delete.
        m_Thread.detach();
        delete this;
    }
}

size_t WWWCurl::OnWrite(char* bytes, size_t size, size_t count, void* self)
{
    auto& download = *static_cast<WWWCurl*>(self);
    const size_t length = size * count;
    // Any other count than the one given stops libcurl.
    if (download.m_Abort)
        return length + 1;
    // Growing may move the buffer, so the move, the copy, the new size and the feeding of the
    // stream form one step under the lock.
    const std::scoped_lock lock(download.m_Mutex);
    if (download.m_Capacity < download.m_Size + length) {
        // Doubling plus the new piece keeps reallocations few: from a capacity of 2, a piece of
        // 100 bytes gives 104, and the next 100 give 100 + 208 = 308. A sum that wraps below the
        // old capacity is treated as lack of memory.
        const size_t grown = length + 2 * download.m_Capacity;
        if (grown < download.m_Capacity || !download.Reserve(grown)) {
            download.m_OutOfMemory = true;
            return length + 1;
        }
    }
    std::memcpy(download.m_Buffer.get() + download.m_Size, bytes, length);
    download.m_Size += length;
    download.FeedWebStream({download.m_Buffer.get(), download.m_Size}, false);
    return length;
}

size_t WWWCurl::OnHeader(char* bytes, size_t size, size_t count, void* self)
{
    auto& download = *static_cast<WWWCurl*>(self);
    const size_t length = size * count;
    if (download.m_Abort)
        return length + 1;
    // The announced length is a hint: a reply may claim more than it sends, or than memory holds.
    if (const std::optional<uint64_t> announced = ParseContentLength({bytes, length})) {
        // An announced 10 MiB is reserved at once, an announced 1 GiB only up to 64 MiB, after
        // which OnWrite grows the buffer. Headers of redirects pass through here as well, and a
        // smaller length never shrinks what is there.
        const size_t capacity = static_cast<size_t>(std::min<uint64_t>(*announced, kMaxAnnouncedCapacity));
        const std::scoped_lock lock(download.m_Mutex);
        if (capacity > download.m_Capacity && !download.Reserve(capacity)) {
            download.m_OutOfMemory = true;
            return length + 1;
        }
    }
    return length;
}

size_t WWWCurl::OnRead(char* bytes, size_t size, size_t count, void* self)
{
    auto& download = *static_cast<WWWCurl*>(self);
    if (download.m_Abort)
        return CURL_READFUNC_ABORT;
    // Ten bytes asked for in fours go out as 4, 4 and 2; after that the length is 0, which tells
    // libcurl that the body has ended.
    const size_t left = static_cast<size_t>(download.m_PostLength) - download.m_PostSent;
    const size_t length = std::min(size * count, left);
    std::memcpy(bytes, download.m_PostData.data() + download.m_PostSent, length);
    download.m_PostSent += length;
    return length;
}

int WWWCurl::OnProgress(void* self, int64_t totalDown, int64_t doneDown, int64_t totalUp, int64_t doneUp)
{
    auto& download = *static_cast<WWWCurl*>(self);
    if (download.m_Abort)
        return 1;
    // The total is 0 while libcurl does not know it. A reply without a length therefore leaves the
    // progress at 0 until RunRequest sets it to 1. Once a download total is known, the upload
    // counts as complete.
    if (totalDown > 0) {
        // The estimate first, so that whoever sees the progress sees the estimate of it.
        const double elapsed = GetTimeSinceStartup() - download.m_StartTime;
        download.m_ETA = EstimateRemainingSeconds(std::round(static_cast<double>(totalDown)),
                                                  std::round(static_cast<double>(doneDown)), elapsed);
        download.m_Progress = static_cast<float>(static_cast<double>(doneDown) / static_cast<double>(totalDown));
        download.m_UploadProgress = 1;
    } else if (totalUp > 0) {
        download.m_UploadProgress = static_cast<float>(static_cast<double>(doneUp) / static_cast<double>(totalUp));
    }
    return 0;
}

bool WWWCurl::IsDone() const
{
    const VornaWebStream* stream = GetWebStream();
    // A failed transfer is done whatever the stream says. After a good one the stream decides:
    // with the last byte received but the stream neither complete nor in error, this is still
    // false.
    if (!stream || (m_Done && m_Result != 0))
        return m_Done;
    return stream->IsComplete() || stream->GetError();
}

float WWWCurl::GetETA() const
{
    return m_Done ? 0.0f : m_ETA.load();
}

void WWWCurl::BlockUntilDone()
{
    {
        std::unique_lock lock(m_DoneMutex);
        m_DoneSignal.wait(lock, [this] { return m_Done.load(); });
    }
    // Comes after the transfer's end, because the stream gets its final piece just before m_Done
    // is set.
    if (VornaWebStream* stream = GetWebStream())
        stream->WaitUntilDone();
}

const uint8_t* WWWCurl::GetData()
{
    BlockUntilDone();
    return m_Buffer.get();
}

size_t WWWCurl::GetSize()
{
    BlockUntilDone();
    return m_Size;
}

std::optional<std::string> WWWCurl::GetError() const
{
    if (m_Done && m_Result != 0)
        return std::string(m_Cancelled ? kCancelled : m_Error);
    if (const VornaWebStream* stream = GetWebStream()) {
        // Reached while the transfer runs or after it succeeded, so a stream's error can show
        // before the download ends. The text is cut to 255 characters, as many as m_Error can
        // hold.
        if (const std::optional<std::string> error = stream->GetError())
            return (*error + " URL: " + m_Url).substr(0, 255);
    }
    return {};
}

bool WWWCurl::HasDownloadedOrMayBlock()
{
    if (const std::optional<std::string> error = GetError()) {
        LogError(FormatString("You are trying to load data from a www stream which had the following error when "
                              "downloading.\n%s",
                              error->c_str()));
        return false;
    }
    if (IsDone())
        return true;
    if (!StartsWith(m_Url, "file://")) {
        LogError("You are trying to load data from a www stream which has not completed the download yet.\nYou need "
                 "to yield the download or wait until isDone returns true.");
        return false;
    }
    return true;
}

void WWWCurl::SetThreadPriority(int32_t priority)
{
    WWW::SetThreadPriority(priority);
    // An ID of 0 means that the thread has not yet reported itself, and a finished request has no
    // more use for a priority.
    if (const ThreadID thread = m_ThreadID; thread != 0 && !m_Done)
        ApplyThreadPriority(thread, static_cast<ThreadPriority>(priority));
}

} // namespace Vorna
