#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vorna {

class AsyncCachedVornaWebStream;

/// One named cache: a folder of the cache root.
struct CacheIndexRecord {
    std::string name;
    int32_t bytesUsed = 0;
    int64_t expires = 0;
};

/// Keeps downloaded web data archives on disk, one folder per URL inside a named cache, so that a cached download
/// can load them again without the network. It expires whole caches, keeps the current one within its space limit,
/// and removes the temporary folders that no writer holds any more. Main thread, but for the bytes used, the limit and
/// the paths, which the stream workers and the loading thread read and update.
class CachingManager {
public:
    static constexpr int32_t kMaxExpirationDelay = 12960000;
    static constexpr int64_t kNeverExpires = 2147483647;

    CachingManager();

    /// The cache root, the named cache inside it, and the entry folder of the URL in that cache; each folder made
    /// when asked. Empty when there is no user cache folder, or when a name cannot be a folder of its own.
    std::string GetCacheRootPath(std::optional<std::string_view> name, std::optional<std::string_view> url,
                                 bool create) const;
    /// The entry folder of the URL in the current cache; empty as above.
    std::string GetEntryPath(std::string_view url) const;

    void SelectCache(std::string name, int32_t spaceLimit);
    const std::string GetCacheName() const;

    int32_t GetExpirationDelay() const { return m_ExpirationDelay; }
    void SetExpirationDelay(int32_t seconds);
    bool WriteCacheIndex();

    void CleanCache();
    /// False for a name that is not one folder of the cache root.
    bool DeleteCacheFolder(std::string_view name);
    /// False when the URL has no entry, or when one of its files is open.
    bool DeleteFromCache(std::string_view url);
    /// Sorted by name. Deletes the caches that have expired.
    void GetCacheIndex(std::vector<CacheIndexRecord>& records, bool computeSizes);
    void CleanTemporaryFolders();

    int32_t GetSpaceUsed() const { return m_BytesUsed; }
    int32_t GetSpaceLimit() const { return m_SpaceLimit; }
    int32_t GetSpaceAvailable() const { return m_SpaceLimit - m_BytesUsed; }
    /// Any thread.
    void AddBytesUsed(int64_t bytes) { m_BytesUsed += static_cast<int32_t>(bytes); }

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    /// Queued on the loading thread; null when there is no cache to load from. The caller retains it.
    AsyncCachedVornaWebStream* CreateCachedLoad(std::string_view url, int32_t version);

private:
    int32_t m_ExpirationDelay = kMaxExpirationDelay;
    std::atomic<int32_t> m_SpaceLimit = 0;
    mutable std::mutex m_NameMutex;
    std::string m_Name;
    std::atomic<int32_t> m_BytesUsed = 0;
    int64_t m_Expires = kNeverExpires;
    bool m_Enabled = false;
};

/// Made on first use, for a cache named after the game's company and product.
CachingManager& GetCachingManager();

/// The name of a URL's entry folder: its last component, less the query, lower-cased, with every byte that is no
/// letter, digit or blank written out. Nothing when that component is empty.
std::optional<std::string> GetCacheEntryName(std::string_view url);
/// One folder name made of the game's company and product.
std::string MakeCacheName(std::string_view company, std::string_view product);

} // namespace Vorna
