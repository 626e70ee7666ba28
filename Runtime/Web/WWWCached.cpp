/*
 * Loads an asset bundle from the content cache and downloads it first when the cache cannot supply
 * it. Advance is the state machine behind this: a cached load, on failure a download, then a
 * second cached load of what was downloaded. It moves only when IsDone or BlockUntilDone calls it,
 * so a download that nobody polls goes no further. At most one of the load and the download is
 * held at a time.
 */
#include "Runtime/Web/WWWCached.h"

#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"
#include "Runtime/Web/AsyncCachedVornaWebStream.h"
#include "Runtime/Web/CachingManager.h"
#include "Runtime/Web/WWWCurl.h"

#include <thread>

namespace Vorna {
namespace {

constexpr const char* kCachedDataMessage = "WWWCached data can only be accessed using the assetBundle property!";
constexpr const char* kCannotCreateLoad = "Couldn't create Cache request.";

} // namespace

WWWCached::WWWCached(std::string url, int32_t version) : m_Url(std::move(url)), m_Version(version)
{
    // Nothing is thrown: a load that cannot be created leaves an object that is already done and
    // carries the error.
    if (!StartCachedLoad()) {
        m_Error = kCannotCreateLoad;
        m_Finished = true;
    }
}

WWWCached::~WWWCached()
{
    if (m_Download)
        m_Download->Release();
}

bool WWWCached::StartCachedLoad()
{
    // A URL that names no entry would name the cache folder itself.
    if (!GetCacheEntryName(m_Url))
        return false;
    AsyncCachedVornaWebStream* load = GetCachingManager().CreateCachedLoad(m_Url, m_Version);
    if (!load)
        return false;
    load->Retain();
    m_Load.reset(load);
    return true;
}

void WWWCached::Retain()
{
    const std::scoped_lock lock(m_CountMutex);
    ++m_ReferenceCount;
}

void WWWCached::Release()
{
    {
        const std::scoped_lock lock(m_CountMutex);
        if (--m_ReferenceCount > 0)
            return;
    }
    // Past the end of the locked block, since the mutex is a member and must be unlocked before it
    // is destroyed.
    delete this;
}

// The bytes are not offered here, even while an inner download holds some. This and the three
// getters below log the same message and return null or 0.
const uint8_t* WWWCached::GetPartialData() const
{
    LogError(kCachedDataMessage);
    return nullptr;
}

size_t WWWCached::GetPartialSize() const
{
    LogError(kCachedDataMessage);
    return 0;
}

const uint8_t* WWWCached::GetData()
{
    LogError(kCachedDataMessage);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    LogError(kCachedDataMessage);
    return 0;
}

bool WWWCached::HasLoadSucceeded() const
{
    return m_Load && m_Load->IsDone() && m_Load->GetError().empty();
}

float WWWCached::GetProgress() const
{
    // Stays at 1 through the second cached load, so progress does not fall back once the download
    // is released. During the first load there is no download yet, and the result is 0.
    if (m_DownloadFinished || HasLoadSucceeded())
        return 1;
    return m_Download ? m_Download->GetProgress() : 0;
}

float WWWCached::GetETA() const
{
    if (m_DownloadFinished || HasLoadSucceeded())
        return 0;
    return m_Download ? m_Download->GetETA() : 0;
}

void WWWCached::Cancel()
{
    if (m_Download)
        m_Download->Cancel();
    m_Finished = true;
}

std::optional<std::string> WWWCached::GetError() const
{
    // Its own error goes first, because it outlives the download it was copied from.
    if (!m_Error.empty())
        return m_Error;
    return m_Download ? m_Download->GetError() : std::nullopt;
}

bool WWWCached::IsDone() const
{
    // Polling moves the download on; what it shows stays that of one download.
    return const_cast<WWWCached*>(this)->Advance();
}

bool WWWCached::Advance()
{
    if (m_Finished)
        return true;
    if (!m_Download) {
        if (!m_Load || !m_Load->IsDone())
            return false;
        // m_Finished stays false on success; later calls come back here and get the same answer
        // from the load.
        if (m_Load->GetError().empty())
            return true;
        // Only the first load may lead to a download. When the load after a download fails,
        // fetching again could go on without end, so that failure is final, as is one for a bundle
        // that is already loaded.
        if (!m_DownloadFinished && !m_Load->IsAlreadyLoaded()) {
            m_Load.reset();
            PrintToConsole("starting www download: %s\n", m_Url.c_str());
            m_Download = WWWCurl::Create(m_Url, nullptr, 0, {}, true, m_Version);
            m_Download->Retain();
            // Hands over a priority that was set while there was no download to take it.
            m_Download->SetThreadPriority(m_ThreadPriority);
            return false;
        }
        m_Error = m_Load->GetError().empty() ? "Cannot load cached data." : m_Load->GetError();
        m_Finished = true;
        return true;
    }
    if (!m_Download->IsDone())
        return false;
    // Copied before the release below, which may free the download along with its text.
    if (const std::optional<std::string> error = m_Download->GetError()) {
        m_Error = *error;
        m_Finished = true;
    } else {
        m_DownloadFinished = true;
        PrintToConsole("loading from cache: %s\n", m_Url.c_str());
        if (!StartCachedLoad()) {
            m_Error = kCannotCreateLoad;
            m_Finished = true;
        }
    }
    std::exchange(m_Download, nullptr)->Release();
    // False after a good download whose second load has been created, so the caller keeps polling
    // until that load is done.
    return m_Finished;
}

bool WWWCached::HasDownloadedOrMayBlock()
{
    if (const std::optional<std::string> error = GetError()) {
        LogError(FormatString("You are trying to load data from a www stream which had the following error when "
                              "downloading.\n%s",
                              error->c_str()));
        return false;
    }
    // Without a download there is only a cached load to wait for, and BlockUntilDone can see that
    // through, so reading may block.
    return m_Download ? m_Download->HasDownloadedOrMayBlock() : true;
}

void WWWCached::BlockUntilDone()
{
    while (!Advance()) {
        // Once this wait is over, the next Advance takes in the result and may start the second
        // load, which the rest of the loop then drives.
        if (m_Download) {
            m_Download->BlockUntilDone();
            continue;
        }
        // A cached load is done once the main thread has taken it in, which only the preload manager does here.
        {
            const ScopedPreloadLock seenThrough;
            GetPreloadManager().UpdatePreloading();
        }
        // Still queued: the loading thread takes it up once unlocked.
        std::this_thread::yield();
    }
}

void WWWCached::SetThreadPriority(int32_t priority)
{
    m_ThreadPriority = priority;
    if (m_Download)
        m_Download->SetThreadPriority(priority);
}

AssetBundle* WWWCached::GetAssetBundle() const
{
    // Null while the load is running, after it has failed, and during the download, when there is
    // no load.
    return HasLoadSucceeded() ? m_Load->GetAssetBundle() : nullptr;
}

} // namespace Vorna
