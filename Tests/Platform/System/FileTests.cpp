/*
 * Exercises file access and the path rules around it on a real temporary folder. The fixture makes
 * that folder's Data directory the base path, so relative names in the tests resolve there, and
 * files beside Data serve as the outside world. Tests usually act through the file functions and
 * then look at the disk through the temporary folder or std::filesystem, which bypass the case and
 * separator rules being checked.
 */
#include "Platform/System/File.h"

#include "Platform/System/FileSystem.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>

namespace Vorna {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using testing::ElementsAre;
using testing::HasSubstr;

class Files : public testing::Test {
protected:
    Files()
    {
        m_Root.Write("Data/mainData", "0123456789");
        SetBasePath(m_Root / "Data");
    }
    // Runs before the members are destroyed, so the base path stops naming the folder while m_Root
    // still exists.
    ~Files() override { SetBasePath(""); }

    TemporaryFolder m_Root;
    // Built from m_Root, so it must stay declared after it.
    const std::string m_MainData = m_Root / "Data/mainData";
};

TEST_F(Files, AreReadWhollyOrNotAtAll)
{
    File file;
    ASSERT_TRUE(file.Open(m_MainData, FileMode::Read));
    char buffer[5] = {};
    // The file has 10 bytes and 7 + 4 = 11, so nothing is read, not even the 3 bytes that exist.
    // UINT64_MAX + 4 would wrap round to 3 and slip past a check that simply adds. 6 + 4 ends
    // exactly at 10 and succeeds.
    EXPECT_EQ(file.Read(7, buffer, 4), 0u);
    EXPECT_EQ(file.Read(UINT64_MAX, buffer, 4), 0u);
    EXPECT_EQ(file.Read(6, buffer, 4), 4u);
    EXPECT_STREQ(buffer, "6789");
    EXPECT_FALSE(file.Write("x", 1));
}

TEST_F(Files, AreWrittenWhereTheLastAccessEnded)
{
    File file;
    ASSERT_TRUE(file.Open(m_MainData, FileMode::ReadWrite));
    char digit = 0;
    // "a" goes to 0, "b" to 3 and "c" follows at 4. Reading the byte at 8 moves the position to 9,
    // so "de" replaces the 9 and lengthens the file to 11 bytes.
    EXPECT_TRUE(file.Write("a", 1) && file.WriteAt(3, "b", 1) && file.Write("c", 1));
    EXPECT_TRUE(file.Read(8, &digit, 1) && file.Write("de", 2));
    EXPECT_EQ(m_Root.Read("Data/mainData"), "a12bc5678de");

    // Write mode empties the file, unlike ReadWrite above. The path comes from the very object
    // being reopened, so opening must not lose it when it drops the old file.
    ASSERT_TRUE(file.Open(file.GetPath(), FileMode::Write));
    EXPECT_TRUE(file.Write("new", 3));
    EXPECT_EQ(m_Root.Read("Data/mainData"), "new");
}

TEST_F(Files, AreSharedByReadersOnly)
{
    File first, second;
    ASSERT_TRUE(first.Open(m_MainData, FileMode::Read));
    EXPECT_FALSE(second.Open(m_MainData, FileMode::Write));
    // The refused writer must not have emptied the file: the length is checked after the failed
    // open.
    EXPECT_EQ(GetFileLength(m_MainData), 10u);

    // Reopening gives up the first object's own read access; otherwise it would block itself.
    ASSERT_TRUE(first.Open(m_MainData, FileMode::ReadWrite));
    EXPECT_FALSE(second.Open(m_MainData, FileMode::Read));
    first.Close();
    EXPECT_TRUE(second.Open(m_MainData, FileMode::Read));
}

TEST_F(Files, FailToOpenQuietlyButComplainWhenUsedClosed)
{
    const LogCapture log;
    File file;
    std::string text = "kept";
    EXPECT_FALSE(file.Open(m_MainData, static_cast<FileMode>(3)));
    EXPECT_FALSE(file.Open(m_Root / "Data", FileMode::Read));
    // The sv literal keeps the embedded null. Cut off there, as a C string would be, the name
    // would match the existing mainData and open.
    EXPECT_FALSE(file.Open(m_Root / "Data/mainData\0.png"sv, FileMode::Read));
    EXPECT_FALSE(ReadStringFromFile(text, m_Root / "missing"));
    EXPECT_EQ(text, "kept");

    EXPECT_EQ(file.Read(0, text.data(), 1), 0u);
    EXPECT_FALSE(file.Write("x", 1));
    // Exactly two messages, both from using the closed file: the failed opens above logged
    // nothing.
    EXPECT_THAT(log.GetMessages(), ElementsAre("Reading failed because the file was not opened",
                                               "Writing failed because the file was not opened"));
}

TEST_F(Files, HaveNoCaseInsideTheDataFolder)
{
    m_Root.Write("Data/Levels/One", "upper");
    m_Root.Write("Data/Levels/one", "lower");
    m_Root.Write("DataOutside/File", "");

    std::string text;
    // LEVELS matches Levels without regard to case, but of One and one the exact spelling wins,
    // hence "lower".
    EXPECT_TRUE(ReadStringFromFile(text, PathToAbsolutePath("LEVELS/one")));
    EXPECT_EQ(text, "lower");
    EXPECT_TRUE(IsFileCreated("levels/ONE") && IsDirectoryCreated("levels"));
    EXPECT_FALSE(IsFileCreated("levels") || IsDirectoryCreated("levels/one"));
    // DataOutside shares its first letters with Data without lying inside it, so a bare prefix
    // comparison would wrongly ignore case here.
    EXPECT_FALSE(IsFileCreated(m_Root / "DataOutside/file"));

    EXPECT_TRUE(WriteStringToFile("new", PathToAbsolutePath("levels/Two")));
    EXPECT_EQ(m_Root.Read("Data/Levels/Two"), "new");
}

TEST_F(Files, TakeABackslashForASeparator)
{
    m_Root.Write("Data/Shots/old.png", "old");
    EXPECT_TRUE(WriteStringToFile("new", PathToAbsolutePath("Shots\\one.png")));
    EXPECT_EQ(m_Root.Read("Data/Shots/one.png"), "new");
    // On POSIX systems a backslash is a legal character in a name, so an unconverted path would
    // create this odd file in Data.
    EXPECT_FALSE(fs::exists(m_Root / "Data/Shots\\one.png"));

    std::string text;
    EXPECT_TRUE(ReadStringFromFile(text, PathToAbsolutePath("SHOTS\\Old.png")));
    EXPECT_EQ(text, "old");
    std::string fromTheRoot = m_MainData;
    std::ranges::replace(fromTheRoot, '/', '\\');
    // An absolute path comes back with its backslashes untouched; the functions that access the
    // disk convert them.
    EXPECT_EQ(PathToAbsolutePath(fromTheRoot), fromTheRoot);
    EXPECT_TRUE(IsFileCreated(fromTheRoot) && IsDirectoryCreated("Shots\\"));

    EXPECT_TRUE(CreateDirectoryRecursive("New\\Deep"));
    EXPECT_TRUE(fs::is_directory(m_Root / "Data/New/Deep"));
    EXPECT_TRUE(DeleteFileOrDirectory("New\\Deep\\") && DeleteDirectoryRecursive("New\\"));
    EXPECT_FALSE(fs::exists(m_Root / "Data/New"));

    std::set<std::string> paths;
    EXPECT_TRUE(GetFolderContentsAtPath(PathToAbsolutePath("Shots\\"), paths));
    EXPECT_THAT(paths, ElementsAre(m_Root / "Data/Shots/old.png", m_Root / "Data/Shots/one.png"));
}

TEST_F(Files, WithADriveLetterAreRefusedAndLogged)
{
    const LogCapture log;
    std::string text = "kept";
    EXPECT_FALSE(WriteStringToFile("x", PathToAbsolutePath("C:one.png")));
    EXPECT_FALSE(fs::exists("C:one.png"));
    EXPECT_FALSE(ReadStringFromFile(text, PathToAbsolutePath("d:\\Data\\mainData")));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(IsFileCreated("C:/Data/mainData"));
    // A folder at the root may begin with a colon.
    EXPECT_EQ(ToSystemPath("/:x\\y"), "/:x/y");
    // The quote directly before the drive letter shows that the base path was not put in front.
    // ToSystemPath adds no message for its colon.
    EXPECT_THAT(log.GetMessages(), ElementsAre(HasSubstr("'C:one.png' begins with a drive letter"),
                                               HasSubstr("'d:\\Data\\mainData' begins with a drive letter"),
                                               HasSubstr("'C:/Data/mainData' begins with a drive letter")));
}

TEST_F(Files, AreListedWithoutClutter)
{
    for (const char* name : {"a.txt", "a.txt~", "b.TMP", ".git/x", "CVS/x", "Sub/x"})
        m_Root.Write(std::string("List/") + name, "");
    std::set<std::string> paths;
    EXPECT_TRUE(GetFolderContentsAtPath(m_Root / "List", paths));
    // Both failures leave the set as it was, which the next check relies on.
    EXPECT_FALSE(GetFolderContentsAtPath(m_Root / "Missing", paths) || GetFolderContentsAtPath("", paths));
    // Sub is listed but not its contents, and it precedes a.txt because the set orders capitals
    // before small letters.
    EXPECT_THAT(paths, ElementsAre(m_Root / "List/Sub", m_Root / "List/a.txt"));
}

TEST_F(Files, AreDeletedBelowTheBasePathWithoutFollowingLinks)
{
    const std::string precious = m_Root.Write("Outside/precious", "");
    fs::permissions(m_Root.Write("Data/Cache/Deep/.read-only", ""), fs::perms::owner_read);
    fs::create_directory_symlink(m_Root / "Outside", m_Root / "Data/Cache/link");
    fs::create_directory_symlink(m_Root / "Outside", m_Root / "Data/link");
    fs::create_directory_symlink(m_Root / "Outside", m_Root / "Data/windowsLink");

    EXPECT_FALSE(DeleteDirectoryRecursive("link"));
    // A trailing separator normally makes the system follow a link to its target; here the link
    // itself has to go and the target stay.
    EXPECT_TRUE(DeleteFileOrDirectory("link/") && DeleteFileOrDirectory("windowsLink\\"));
    EXPECT_TRUE(DeleteFileOrDirectory("Cache"));
    EXPECT_FALSE(fs::exists(m_Root / "Data/Cache") || fs::exists(m_Root / "Data/link") ||
                 fs::exists(m_Root / "Data/windowsLink"));
    EXPECT_TRUE(fs::exists(precious));

    // An empty path would name the base folder itself, Cache is already gone, and the last name is
    // too long for the file system. None may count as deleted.
    for (const std::string& path : {std::string(), std::string("Cache"), "mainData/" + std::string(5000, 'x')})
        EXPECT_FALSE(DeleteFileOrDirectory(path));
    EXPECT_TRUE(fs::exists(m_MainData));
}

TEST_F(Files, FoldersAreMovedWholeAndMeasuredWithoutFollowingLinks)
{
    m_Root.Write("Outside/huge", std::string(1000, 'x'));
    m_Root.Write("Data/From/a", "12345");
    m_Root.Write("Data/From/Deep/b", "678");
    fs::create_directory_symlink(m_Root / "Outside", m_Root / "Data/From/folderLink");
    fs::create_symlink(m_Root / "Outside/huge", m_Root / "Data/From/fileLink");
    // 5 + 3 bytes; following either link would add the 1000 of huge.
    EXPECT_EQ(GetFolderSize("From"), 8u);
    EXPECT_EQ(GetFolderSize("missing"), 0u);

    EXPECT_TRUE(MoveFolderDurably("From", "To"));
    EXPECT_FALSE(fs::exists(m_Root / "Data/From"));
    EXPECT_EQ(ReadWholeFile(m_Root / "Data/To/Deep/b"), "678");
    m_Root.Write("Data/Full/c", "");
    // A folder that already has contents is no valid target, and a plain file no valid source.
    // After the refusal the source is still whole.
    EXPECT_FALSE(MoveFolderDurably("To", "Full"));
    EXPECT_FALSE(MoveFolderDurably("mainData", "Moved"));
    EXPECT_TRUE(fs::exists(m_Root / "Data/To/a"));
}

} // namespace
} // namespace Vorna
