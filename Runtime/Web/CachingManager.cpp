/*
 * Keeps downloaded content in folders below the user's cache folder: one folder for each named
 * cache, and in it one for each URL. GetCacheRootPath builds these paths, and an empty path means
 * failure to all its callers. An index file in each cache folder holds the time when that cache
 * expires; selecting an existing cache or changing the delay writes it anew, and GetCacheIndex
 * deletes what has expired. The byte count belongs to the selected cache alone.
 */
#include "Runtime/Web/CachingManager.h"

#include "Platform/System/Environment.h"
#include "Platform/System/File.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"
#include "Runtime/Web/AsyncCachedVornaWebStream.h"
#include "Runtime/Web/WebStreamConsumer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>

namespace Vorna {
namespace {

/// Bytes that a game's cache may fill: a setting of the build.
constexpr int32_t kCacheSpaceLimit = VORNA_CACHE_SPACE_LIMIT;

constexpr const char* kTemporaryFolder = "Temp";
// In a cache's own folder this file holds the expiry time as a decimal number.
constexpr const char* kInfoFile = "__info";
constexpr const char* kLockFile = "__lock";

bool IsKeptInName(unsigned char c)
{
    return std::isalnum(c) != 0 || c == ' ';
}

// Returns -1 for any other character, so that GetCacheEntryName can tell a broken escape from a
// zero digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

/// The leading decimal number of a text, if there is one.
std::optional<int64_t> ReadLeadingNumber(std::string_view text)
{
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Whatever follows the number is ignored, such as the line end that WriteCacheIndex adds.
    // White space in front of it or a value out of range gives nothing.
    if (error != std::errc() || end == text.data())
        return {};
    return value;
}

std::string GetFolderName(const std::string& path)
{
    return GetPathFileName(path);
}

} // namespace

std::optional<std::string> GetCacheEntryName(std::string_view url)
{
    // The query goes first, or a '/' inside it would be taken for the last one of the path.
    url = url.substr(0, url.find('?'));
    if (const size_t slash = url.rfind('/'); slash != std::string_view::npos)
        url.remove_prefix(slash + 1);
    std::string name;
    for (size_t i = 0; i < url.size(); ++i) {
        auto c = static_cast<unsigned char>(url[i]);
        // Decodes only a complete escape; the '%' of a broken one is treated like any other
        // character and becomes "_25".
        if (c == '%' && i + 2 < url.size() && HexDigit(url[i + 1]) >= 0 && HexDigit(url[i + 2]) >= 0) {
            c = static_cast<unsigned char>(HexDigit(url[i + 1]) * 16 + HexDigit(url[i + 2]));
            i += 2;
            // An escaped slash must not become a real one, which would split the name into two
            // folders.
            if (c == '/') {
                name += '-';
                continue;
            }
        }
        if (IsKeptInName(c))
            name += static_cast<char>(std::tolower(c));
        else
            name += FormatString("_%02x", static_cast<unsigned>(c));
    }
    // A URL that ends in '/' names no file and has no entry.
    if (name.empty())
        return {};
    return name;
}

std::string MakeCacheName(std::string_view company, std::string_view product)
{
    std::string name;
    for (const std::string_view words : {company, std::string_view("_"), product}) {
        for (const char c : words) {
            const auto byte = static_cast<unsigned char>(c);
            // "A.B" and "C/D" give "A_B_C_D". Unlike in an entry name, case is kept.
            name += std::isalnum(byte) != 0 || c == ' ' || c == '-' || c == '_' ? c : '_';
        }
    }
    return name;
}

CachingManager::CachingManager()
{
    std::vector<CacheIndexRecord> records;
    // Called for its side effect, the deletion of expired caches. The records are dropped, and the
    // sizes are not asked for because measuring walks through whole folders.
    GetCacheIndex(records, false);
    CleanTemporaryFolders();
    m_Enabled = true;
}

// Without a name the path is the root of all caches, with a name one cache, and with a URL as well
// one entry in it. Nothing is created on disk unless asked for.
std::string CachingManager::GetCacheRootPath(std::optional<std::string_view> name, std::optional<std::string_view> url,
                                             bool create) const
{
    const std::string userCache = GetUserCacheFolder();
    if (userCache.empty())
        return "";
    std::string path = JoinPath(JoinPath(JoinPath(userCache, "Vorna"), "Web Player"), "Cache");
    if (name && !name->empty()) {
        // The empty name is the root itself.
        if (!IsSafeEntryName(*name))
            return "";
        path = JoinPath(path, *name);
    }
    if (url) {
        const std::optional<std::string> entry = GetCacheEntryName(*url);
        if (!entry)
            return "";
        path = JoinPath(path, *entry);
    }
    if (create && !CreateDirectoryRecursive(path))
        return "";
    return path;
}

std::string CachingManager::GetEntryPath(std::string_view url) const
{
    return GetCacheRootPath(GetCacheName(), url, false);
}

// Returns a copy made under the lock, because a cached load asks for its entry path on the loading
// thread while SelectCache may replace the name.
const std::string CachingManager::GetCacheName() const
{
    const std::scoped_lock lock(m_NameMutex);
    return m_Name;
}

void CachingManager::SelectCache(std::string name, int32_t spaceLimit)
{
    {
        // The lock must end with this block, since GetCacheName below takes the same mutex.
        const std::scoped_lock lock(m_NameMutex);
        m_Name = std::move(name);
    }
    const std::string folder = GetCacheRootPath(GetCacheName(), std::nullopt, false);
    std::string info;
    m_Expires = folder.empty() || !ReadStringFromFile(info, JoinPath(folder, kInfoFile))
                    ? kNeverExpires
                    : ReadLeadingNumber(info).value_or(kNeverExpires);
    // Measured on disk once here; deletions later adjust the number or reset it.
    m_BytesUsed = folder.empty() ? 0 : static_cast<int32_t>(GetFolderSize(folder));
    m_SpaceLimit = spaceLimit;
    // Selecting a cache that exists restarts its expiry time. One that does not exist yet gets no
    // folder from being selected.
    if (!folder.empty() && IsDirectoryCreated(folder))
        WriteCacheIndex();
}

void CachingManager::SetExpirationDelay(int32_t seconds)
{
    if (seconds > kMaxExpirationDelay) {
        LogError(FormatString("Cache expiration may not be higher then %d", kMaxExpirationDelay));
        seconds = kMaxExpirationDelay;
    }
    // The new delay counts from now, not from the last time the index was written.
    m_ExpirationDelay = seconds;
    WriteCacheIndex();
}

bool CachingManager::WriteCacheIndex()
{
    m_Expires = Now() + m_ExpirationDelay;
    // Creates the cache folder when it is missing, so this also works after CleanCache has deleted
    // it.
    const std::string folder = GetCacheRootPath(GetCacheName(), std::nullopt, true);
    if (folder.empty() ||
        !WriteStringToFile(FormatString("%d\n", static_cast<int32_t>(m_Expires)), JoinPath(folder, kInfoFile))) {
        LogError("Couldn't write cache index.");
        return false;
    }
    return true;
}

void CachingManager::CleanCache()
{
    const std::string folder = GetCacheRootPath(GetCacheName(), std::nullopt, false);
    if (!folder.empty())
        DeleteDirectoryRecursive(folder);
    m_BytesUsed = 0;
}

bool CachingManager::DeleteCacheFolder(std::string_view name)
{
    // The empty name, or one that climbs or descends, would take the root or more with it.
    if (!IsSafeEntryName(name))
        return false;
    const std::string folder = GetCacheRootPath(name, std::nullopt, false);
    if (folder.empty() || !IsDirectoryCreated(folder) || !DeleteDirectoryRecursive(folder))
        return false;
    // The count covers the selected cache only, so deleting another one leaves it alone.
    if (name == GetCacheName())
        m_BytesUsed = 0;
    return true;
}

bool CachingManager::DeleteFromCache(std::string_view url)
{
    const std::string entry = GetEntryPath(url);
    if (entry.empty() || !IsDirectoryCreated(entry))
        return false;
    // All the files are probed before anything is deleted, so that one file in use leaves the
    // entry whole.
    std::set<std::string> paths;
    GetFolderContentsAtPath(entry, paths);
    for (const std::string& path : paths) {
        if (!IsFileCreated(path))
            continue;
        // Opening for writing waits for no reader: it fails while the file is loaded. It empties nothing.
        File probe;
        if (!probe.Open(path, FileMode::ReadWrite)) {
            LogError("Cannot delete cache folder, because it is in use.");
            return false;
        }
    }
    // Has to be measured before the deletion, after which there is nothing left to measure.
    const uint64_t size = GetFolderSize(entry);
    if (!DeleteDirectoryRecursive(entry))
        return false;
    AddBytesUsed(-static_cast<int64_t>(size));
    return true;
}

// Lists the caches and deletes the expired ones on the way, so even a call that only wants the
// list changes the disk. Without computeSizes the records keep their default size.
void CachingManager::GetCacheIndex(std::vector<CacheIndexRecord>& records, bool computeSizes)
{
    records.clear();
    const std::string root = GetCacheRootPath(std::nullopt, std::nullopt, false);
    if (root.empty())
        return;
    std::set<std::string> paths;
    GetFolderContentsAtPath(root, paths);
    const int64_t now = Now();
    for (const std::string& path : paths) {
        const std::string name = GetFolderName(path);
        // The temporary folder lies beside the caches but is none; CleanTemporaryFolders looks
        // after it.
        if (name == kTemporaryFolder || !IsDirectoryCreated(path))
            continue;
        CacheIndexRecord record{.name = name};
        if (computeSizes)
            record.bytesUsed = static_cast<int32_t>(GetFolderSize(path));
        std::string info;
        record.expires = ReadStringFromFile(info, JoinPath(path, kInfoFile))
                             ? ReadLeadingNumber(info).value_or(kNeverExpires)
                             : kNeverExpires;
        // A cache that expires at 1000 is still listed at 1000 and deleted at 1001.
        if (record.expires < now) {
            DeleteDirectoryRecursive(path);
            continue;
        }
        records.push_back(std::move(record));
    }
}

void CachingManager::CleanTemporaryFolders()
{
    const std::string root = GetCacheRootPath(std::nullopt, std::nullopt, false);
    if (root.empty())
        return;
    std::set<std::string> paths;
    GetFolderContentsAtPath(JoinPath(root, kTemporaryFolder), paths);
    for (const std::string& path : paths) {
        if (!IsDirectoryCreated(path))
            continue;
        const std::string lock = JoinPath(path, kLockFile);
        // A folder without a lock file has no writer and is deleted at once. One whose lock file
        // can be opened was left behind by a writer that is gone.
        if (IsFileCreated(lock)) {
            // A writer holds its lock for as long as it writes.
            File probe;
            if (!probe.Open(lock, FileMode::ReadWrite))
                continue;
            // Closed before the folder goes, because some systems refuse to delete a file that is
            // still open.
            probe.Close();
        }
        DeleteDirectoryRecursive(path);
    }
}

// Returns at once, with the load queued. The version must equal the one in the entry's index, or
// the load ends with an error.
AsyncCachedVornaWebStream* CachingManager::CreateCachedLoad(std::string_view url, int32_t version)
{
    auto* load = new AsyncCachedVornaWebStream(std::string(url), version);
    GetPreloadManager().AddToQueue(*load);
    return load;
}

CachingManager& GetCachingManager()
{
    // Made by the first call and never destroyed, so it can still be used while the process exits.
    static CachingManager* manager = [] {
        auto* created = new CachingManager;
        const PlayerSettings* settings = FindManager<PlayerSettings>();
        // The constructor has already deleted expired caches. The order matters: SelectCache
        // renews the expiry time of an existing cache, and would revive an expired one if it came
        // first.
        created->SelectCache(settings ? MakeCacheName(settings->companyName, settings->productName)
                                      : MakeCacheName(PlayerSettings::kDefaultCompanyName, "Player"),
                             kCacheSpaceLimit);
        return created;
    }();
    return *manager;
}

} // namespace Vorna
