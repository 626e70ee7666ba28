/*
 * Exercises the on-disk cache of web archives: how entries are named, written, counted, deleted,
 * listed and read back. The fixture selects a cache named after the running test before the body
 * and deletes its folder afterwards, while the root above it is shared. Tests put an entry in
 * place through a cache-writing stream or a download, or build its files by hand, then compare
 * what lies in the folders with what the manager reports. An entry holds the archive's files
 * beside an __info file whose first line is the version.
 */
#include "Platform/System/File.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Web/AsyncCachedVornaWebStream.h"
#include "Runtime/Web/CachingManager.h"
#include "Runtime/Web/VornaWebStream.h"
#include "Runtime/Web/WWWCached.h"
#include "Runtime/Web/WWWCurl.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/Web/HttpServer.h"
#include "Tools/DataBuilder/WebArchiveWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

namespace Vorna {
namespace {

constexpr const char* kUrl = "http://127.0.0.1/dir/Bundle.vorna3d";

// Gives three files: one of two bytes, one with no bytes at all, and one of 1500000 bytes. The
// empty one makes sure that a file without data still gets its place in the entry.
std::vector<WebArchiveFile> TwoFiles()
{
    std::vector<uint8_t> big(1500000);
    uint32_t state = 1;
    for (size_t i = 0; i < big.size(); ++i) {
        state = state * 214013 + 2531011;
        // Odd positions take four bits of the generator's state, even ones cycle through seven
        // letters, so position 8 holds 'a' + 8 % 7 = 'b'. The fixed seed gives the same bytes on
        // every run.
        big[i] = static_cast<uint8_t>(i % 2 ? (state >> 16) & 0x0F : 'a' + i % 7);
    }
    return {{"small", {'h', 'i'}}, {"empty", {}}, {"CustomAssetBundle-1", big}};
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    const std::string text = ReadWholeFile(path);
    return {text.begin(), text.end()};
}

/// Every test gets a cache of its own, inside a cache root that the whole run shares.
class Caching : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // As a static local the folder lives until the process ends, so the path stays valid for
        // tests that run later. The final 1 replaces a value already in the environment, which
        // keeps the tests out of the user's own cache.
        static TemporaryFolder userCache;
        setenv("XDG_CACHE_HOME", userCache.GetPath().c_str(), 1);
    }

    void SetUp() override
    {
        m_Name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The limit is 1 << 30 = 1073741824, far above what the test archives need. Selecting the
        // same name again with another limit replaces this one, which the test for a full cache
        // relies on.
        Cache().SelectCache(m_Name, 1 << 30);
    }
    void TearDown() override { Cache().DeleteCacheFolder(m_Name); }

    static CachingManager& Cache() { return GetCachingManager(); }
    static std::string Root() { return Cache().GetCacheRootPath(std::nullopt, std::nullopt, false); }
    std::string Folder() const { return Cache().GetCacheRootPath(m_Name, std::nullopt, false); }

    /// Writes the archive into the cache as the URL's entry, as a download would.
    static std::optional<std::string> WriteEntry(const std::vector<uint8_t>& archive, int32_t version)
    {
        // The error is copied out before Release, because the stream may be gone after it. A
        // single Feed hands over the whole archive and marks its end.
        VornaWebStream* stream = VornaWebStream::CreateCacheWriting(kUrl, version);
        stream->Retain();
        stream->Feed(archive, true);
        stream->WaitUntilDone();
        std::optional<std::string> error = stream->GetError();
        EXPECT_EQ(stream->IsComplete(), !error);
        stream->Release();
        return error;
    }

    std::string m_Name;
};

TEST(CacheEntryName, IsTheLastComponentLowerCasedAndSpeltOut)
{
    // The query is cut off before the last slash is looked for, so "?next=a/b" does not yield "b".
    // Escapes are decoded first: "A%2fB%41" becomes "A/BA", then the slash turns into a dash and
    // the letters into lower case, "a-ba". A dot is spelt by its code, "_2e", and so is a percent
    // sign that starts no valid escape, "_25". A URL whose path ends in a slash has no entry name.
    const struct {
        const char* url;
        std::optional<std::string> name;
    } cases[] = {
        {"http://host/dir/My%20File.vorna3d?x=1", "my file_2evorna3d"},
        {"http://host/A%2fB%41", "a-ba"},
        {"file:///x/Level.vorna3d?next=a/b", "level_2evorna3d"},
        {"http://host/%zz", "_25zz"},
        {"http://host/dir/", std::nullopt},
        {"http://host/dir/?q=1", std::nullopt},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(GetCacheEntryName(url), name) << url;
    // Here case and blanks are kept. The dot and the slash become underscores, and one more joins
    // the two parts, hence the two in a row.
    EXPECT_EQ(MakeCacheName("Our Co.", "A/B"), "Our Co__A_B");
}

TEST_F(Caching, WritesTheEntryWholeOnlyOnceTheWorkerHasFinished)
{
    const std::vector<WebArchiveFile> files = TwoFiles();
    const std::vector<uint8_t> archive = WriteWebArchive(files, {.levels = {{1}, {2}, {3}}, .requiredLevels = 1});
    VornaWebStream* stream = VornaWebStream::CreateCacheWriting(kUrl, 3);
    stream->Retain();
    // All bytes go in, but false leaves the end open, so the worker can publish levels and still
    // not finish the entry.
    stream->Feed(archive, false);
    const std::string entry = Cache().GetEntryPath(kUrl);
    // The required level is decompressed, but the entry is not in place before the end.
    while (stream->GetPublishedLevels() < 2) {
        PublishAllWebStreams();
        std::this_thread::yield();
    }
    // A stream that writes to the cache is not complete with its required level, unlike one that
    // only fills memory: whoever reads the entry needs all its files.
    EXPECT_FALSE(stream->IsComplete());
    EXPECT_FALSE(IsDirectoryCreated(entry));

    // Carries no bytes, only the mark of the end, after which the entry moves into place.
    stream->Feed({}, true);
    stream->WaitUntilDone();
    EXPECT_TRUE(stream->IsComplete());
    EXPECT_EQ(stream->GetError(), std::nullopt);
    stream->Release();

    for (const WebArchiveFile& file : files)
        EXPECT_EQ(ReadBytes(JoinPath(entry, file.name)), file.bytes) << file.name;
    // The version comes first, then one name per line in byte order, capitals ahead, though
    // "small" is the archive's first file.
    EXPECT_EQ(ReadWholeFile(JoinPath(entry, "__info")), "3\nCustomAssetBundle-1\nempty\nsmall\n");
    EXPECT_FALSE(IsFileCreated(JoinPath(entry, "__lock")));
    // The count covers the whole folder, __info included, and not just the archive's files.
    EXPECT_EQ(Cache().GetSpaceUsed(), static_cast<int32_t>(GetFolderSize(Folder())));
    std::set<std::string> temporary;
    GetFolderContentsAtPath(JoinPath(Root(), "Temp"), temporary);
    EXPECT_TRUE(temporary.empty());
}

TEST_F(Caching, AnArchiveLargerThanTheSpaceLeftWritesNothing)
{
    Cache().SelectCache(m_Name, 0);
    EXPECT_EQ(WriteEntry(WriteWebArchive(TwoFiles()), 1), "Not enough space in cache to write file.");
    EXPECT_FALSE(IsDirectoryCreated(Cache().GetEntryPath(kUrl)));
}

TEST_F(Caching, ADownloadIntoTheCacheIsDoneOnceItsEntryIsInPlace)
{
    const std::vector<uint8_t> archive = WriteWebArchive(TwoFiles());
    HttpServer server;
    server.Serve("/dir/Bundle.vorna3d", {.body = std::string(archive.begin(), archive.end())});
    const std::string url = server.Url("/dir/Bundle.vorna3d");
    // The last two arguments make this a cached download of version 7, the number that __info must
    // show below.
    WWWCurl* download = WWWCurl::Create(url, nullptr, 0, {}, true, 7);
    download->Retain();
    while (!download->IsDone()) {
        PublishAllWebStreams();
        std::this_thread::yield();
    }
    EXPECT_EQ(download->GetError(), std::nullopt);
    EXPECT_TRUE(IsFileCreated(JoinPath(Cache().GetEntryPath(url), "small")));
    EXPECT_EQ(ReadWholeFile(JoinPath(Cache().GetEntryPath(url), "__info")).substr(0, 2), "7\n");
    download->Release();
}

TEST_F(Caching, AnEntryInUseIsNotDeleted)
{
    ASSERT_EQ(WriteEntry(WriteWebArchive(TwoFiles()), 1), std::nullopt);
    const std::string entry = Cache().GetEntryPath(kUrl);
    const int32_t used = Cache().GetSpaceUsed();
    {
        // The open file is what marks the entry as in use. The scope closes it, so that the second
        // deletion can succeed.
        File reader;
        ASSERT_TRUE(reader.Open(JoinPath(entry, "small"), FileMode::Read));
        const LogCapture log;
        EXPECT_FALSE(Cache().DeleteFromCache(kUrl));
        EXPECT_TRUE(log.Contains("Cannot delete cache folder, because it is in use."));
        EXPECT_EQ(ReadWholeFile(JoinPath(entry, "small")), "hi");
    }
    EXPECT_TRUE(Cache().DeleteFromCache(kUrl));
    EXPECT_FALSE(IsDirectoryCreated(entry));
    EXPECT_LT(Cache().GetSpaceUsed(), used);
    // Nothing is left to delete, and the next URL has no entry name at all; both give false.
    EXPECT_FALSE(Cache().DeleteFromCache(kUrl));
    EXPECT_FALSE(Cache().DeleteFromCache("http://127.0.0.1/dir/"));
}

TEST_F(Caching, SpaceUsedFollowsTheFolderWhenAnEntryInUseIsReplacedOrItsCacheDeleted)
{
    const std::vector<uint8_t> archive = WriteWebArchive(TwoFiles());
    ASSERT_EQ(WriteEntry(archive, 1), std::nullopt);
    {
        // Held open, the old entry outlives the new download's start and goes only when the new one moves in.
        File reader;
        ASSERT_TRUE(reader.Open(JoinPath(Cache().GetEntryPath(kUrl), "small"), FileMode::Read));
        const LogCapture log;
        ASSERT_EQ(WriteEntry(archive, 2), std::nullopt);
    }
    EXPECT_EQ(ReadWholeFile(JoinPath(Cache().GetEntryPath(kUrl), "__info")).substr(0, 2), "2\n");
    // Replacing must take the old entry off the count: if both versions were counted, the figure
    // would exceed the folder's size.
    EXPECT_EQ(Cache().GetSpaceUsed(), static_cast<int32_t>(GetFolderSize(Folder())));

    EXPECT_TRUE(Cache().DeleteCacheFolder(m_Name));
    EXPECT_EQ(Cache().GetSpaceUsed(), 0);
}

TEST_F(Caching, CleaningKeepsTheTemporaryFoldersThatAWriterHolds)
{
    const std::string temporary = JoinPath(Root(), "Temp");
    const std::string held = JoinPath(temporary, "held");
    const std::string left = JoinPath(temporary, "left");
    const std::string bare = JoinPath(temporary, "bare");
    // Three states of a temporary folder: "held" has a lock file that is kept open, "left" has one
    // that nobody holds, "bare" has none. Only the first may survive the cleaning, and only until
    // its lock is closed.
    for (const std::string& folder : {held, left, bare})
        ASSERT_TRUE(CreateDirectoryRecursive(folder));
    ASSERT_TRUE(WriteStringToFile("", JoinPath(left, "__lock")));
    File lock;
    ASSERT_TRUE(lock.Open(JoinPath(held, "__lock"), FileMode::Write));
    Cache().CleanTemporaryFolders();
    EXPECT_TRUE(IsDirectoryCreated(held));
    EXPECT_FALSE(IsDirectoryCreated(left));
    EXPECT_FALSE(IsDirectoryCreated(bare));
    lock.Close();
    Cache().CleanTemporaryFolders();
    EXPECT_FALSE(IsDirectoryCreated(held));
}

TEST_F(Caching, ListingDeletesExpiredCachesAndEntriesOfTheRoot)
{
    // Gives the test's own cache an index with a time of expiry in the future, so it must survive
    // the listing.
    ASSERT_TRUE(Cache().WriteCacheIndex());
    const std::string expired = JoinPath(Root(), m_Name + "-old");
    ASSERT_TRUE(CreateDirectoryRecursive(expired));
    // The first line of a cache's __info is its time of expiry in seconds since 1970; 1000 is long
    // past. An entry has its version there, so version 4 below reads as four seconds after 1970.
    ASSERT_TRUE(WriteStringToFile("1000\n", JoinPath(expired, "__info")));
    // With the empty name, entries sit in the root, and their versions read as times long past.
    Cache().SelectCache("", 1 << 30);
    ASSERT_EQ(WriteEntry(WriteWebArchive(TwoFiles()), 4), std::nullopt);
    ASSERT_TRUE(IsDirectoryCreated(JoinPath(Root(), "bundle_2evorna3d")));

    std::vector<CacheIndexRecord> records;
    Cache().GetCacheIndex(records, true);
    EXPECT_FALSE(IsDirectoryCreated(expired));
    EXPECT_FALSE(IsDirectoryCreated(JoinPath(Root(), "bundle_2evorna3d")));
    // Looks for its own record instead of counting them, since the root is shared and may hold
    // other caches.
    const auto ours = std::ranges::find(records, m_Name, &CacheIndexRecord::name);
    ASSERT_NE(ours, records.end());
    EXPECT_GT(ours->expires, static_cast<int64_t>(std::time(nullptr)));
    EXPECT_GT(ours->bytesUsed, 0);
}

TEST_F(Caching, RefusesNamesThatAreNotOneCacheFolder)
{
    ASSERT_TRUE(Cache().WriteCacheIndex());
    // The empty name, "." and "Temp/.." all lead to the root itself, ".." and "../x" lead out of
    // it, and "__info" is a name the cache uses for its own file.
    for (const char* name : {"", ".", "..", "../x", "a/b", "Temp/..", "__info"})
        EXPECT_FALSE(Cache().DeleteCacheFolder(name)) << name;
    EXPECT_TRUE(IsDirectoryCreated(Root()));
    EXPECT_TRUE(Cache().DeleteCacheFolder(m_Name));
    EXPECT_FALSE(IsDirectoryCreated(Folder()));
}

TEST_F(Caching, ClampsTheExpirationDelay)
{
    const LogCapture log;
    Cache().SetExpirationDelay(20000000);
    EXPECT_EQ(Cache().GetExpirationDelay(), CachingManager::kMaxExpirationDelay);
    EXPECT_TRUE(log.Contains("Cache expiration may not be higher then 12960000"));
}

TEST_F(Caching, ACachedLoadSaysWhyTheEntryCannotBeRead)
{
    const std::string entry = Cache().GetCacheRootPath(m_Name, kUrl, true);
    // The cases get further one by one: no file, a version without names, version 3 where 4 is
    // wanted, and at last the right version with a name that leads outside or belongs to the cache
    // itself.
    const struct {
        std::optional<std::string> info;
        const char* error;
    } cases[] = {
        {std::nullopt, "Cannot read __info file."},
        {"3\n", "__info format wrong."},
        {"3\nCustomAssetBundle-1\n", "Cached version outdated."},
        {"4\n../../escape\n", "Cannot load cached AssetBundle."},
        {"4\n__lock\n", "Cannot load cached AssetBundle."},
    };
    for (const auto& [info, error] : cases) {
        // Removes what the case before has written; otherwise a case without info would find an
        // old file.
        DeleteFileOrDirectory(JoinPath(entry, "__info"));
        if (info)
            ASSERT_TRUE(WriteStringToFile(*info, JoinPath(entry, "__info")));
        AsyncCachedVornaWebStream load(kUrl, 4);
        load.Run();
        EXPECT_EQ(load.GetError(), error) << info.value_or("none");
        EXPECT_FALSE(load.IsAlreadyLoaded());
    }
}

TEST_F(Caching, ACachedDownloadOfNoEntryIsRefusedAtOnce)
{
    WWW* download = new WWWCached("http://127.0.0.1/dir/", 1);
    download->Retain();
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(download->GetError(), "Couldn't create Cache request.");
    download->Release();
}

} // namespace
} // namespace Vorna
