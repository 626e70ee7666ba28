/*
 * Checks that preferences survive restarts, kills, damage and concurrent use, with a real file in
 * a temporary folder. Open selects the store of one company and product, and later calls work on
 * that store; opening the same pair again stands for a new run of the game. The log is checked as
 * well: a damaged file yields one message, while normal use and failed writes yield none.
 */
#include "Runtime/Settings/PlayerPrefs.h"

#include "Runtime/Settings/PreferenceFile.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <thread>

namespace Vorna {
namespace {

using namespace PlayerPrefs;
using namespace std::string_view_literals;
using testing::Pointee;

class Preferences : public testing::Test {
protected:
    static constexpr std::string_view kFile = "config/Acme/Racer/prefs";

    Preferences() { Restart(); }
    ~Preferences() override { Close(); }

    static void Restart() { Open("Acme", "Racer"); }

    TemporaryFolder m_Home;
    ScopedEnvironment m_Config{"XDG_CONFIG_HOME", m_Home / "config"};
    LogCapture m_Log;
};

TEST_F(Preferences, KeepTheirKindsAcrossRuns)
{
    ASSERT_TRUE(SetFloat("Volume", 1.0f) && SetInt("Lives", 1) && SetString("Name", "Zo\xc3\xab\n=\0cut"sv));
    ASSERT_TRUE(SetString("", "") && SetString("Changed", "text") && SetInt("CHANGED", -7) && SetInt("Gone", 1));
    DeleteKey("gone");
    Restart();

    EXPECT_EQ(GetFloat("volume"), 1.0f);
    // Both number kinds share 32 bits, and reading the other kind reinterprets them: 1.0f is
    // 0x3f800000, and the integer 1 is the smallest denormal float.
    EXPECT_EQ(GetInt("Volume"), 0x3f800000);
    EXPECT_EQ(GetFloat("Lives"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(GetString("NAME"), "Zo\xc3\xab\n=");
    EXPECT_EQ(GetString("", "default"), "");
    EXPECT_EQ(GetInt("Changed"), -7);
    EXPECT_EQ(GetString("Changed", "default"), "default");
    EXPECT_EQ(GetFloat("Name", 2.5f), 2.5f);
    EXPECT_TRUE(HasKey("name"));
    EXPECT_FALSE(HasKey("Gone"));
    EXPECT_THAT(m_Log.GetMessages(), testing::IsEmpty());
}

TEST_F(Preferences, BelongToOneProduct)
{
    SetInt("Score", 1);
    Open("Acme", "Puzzler");
    EXPECT_FALSE(HasKey("Score"));
    SetInt("Score", 2);
    DeleteAll();
    EXPECT_FALSE(HasKey("Score"));
    Restart();
    EXPECT_EQ(GetInt("Score"), 1);
}

TEST_F(Preferences, StayInTheirFolderWhateverTheGameIsCalled)
{
    // Company, product and expected folder. Slashes, zero bytes and a leading dot are escaped. The
    // percent sign is escaped too, or a%2Fb would share a folder with a/b. An empty name becomes a
    // bare %.
    const std::string_view names[][3] = {{"..", "..", "%2E./%2E."},
                                         {"a/b", "/c", "a%2Fb/%2Fc"},
                                         {"a%2Fb", "", "a%252Fb/%"},
                                         {"a\0b"sv, "Inc.", "a%00b/Inc."}};
    for (const auto& [company, product, folder] : names) {
        Open(company, product);
        EXPECT_TRUE(SetInt("x", 1));
        EXPECT_TRUE(std::filesystem::exists(m_Home / ("config/" + std::string(folder) + "/prefs"))) << folder;
    }
}

TEST_F(Preferences, ReportAWriteThatFailed)
{
    m_Home.Write("config/Blocked", "a file where the folder should be");
    Open("Blocked", "Racer");
    EXPECT_FALSE(SetInt("x", 1));
    Close();
    EXPECT_FALSE(SetString("x", "y"));
    EXPECT_EQ(GetInt("x", 5), 5);

    Restart();
    SetString("x", "old");
    // Runs in the child process of EXPECT_EXIT, so the size limit doesn't reach the other tests.
    // Ignoring SIGXFSZ makes a write past 1000 bytes fail instead of killing the child. Exit code
    // 0 means that the write was refused and the old value still reads back.
    const auto writeToFullDisk = [&] {
        const rlimit limit{1000, 1000};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(SetString("x", std::string(2000, 'n')) || GetString("x") != "old");
    };
    EXPECT_EXIT(writeToFullDisk(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(GetString("x"), "old");
    EXPECT_THAT(m_Log.GetMessages(), testing::IsEmpty());
}

TEST_F(Preferences, SurviveAKill)
{
    // SIGKILL allows no flushing and no destructors, so the value must have left the process by
    // the time SetInt returns. The parent then finds it through the store it already had open.
    EXPECT_EXIT((SetInt("Level", 9), std::raise(SIGKILL)), testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(GetInt("Level"), 9);
}

TEST_F(Preferences, LoseOnlyWhatIsDamagedAndThenMendTheFile)
{
    SetInt("First", 1);
    // Second is stored behind First, so damage before this offset loses both keys and damage from
    // here on loses Second alone.
    const size_t firstEnd = m_Home.Read(kFile).size();
    SetString("Second", "two");
    const std::string intact = m_Home.Read(kFile);

    const auto expectRecovery = [&](const std::string& damaged, bool keepsFirst) {
        m_Home.Write(kFile, damaged);
        Restart();
        EXPECT_EQ(GetInt("First", -1), keepsFirst ? 1 : -1);
        EXPECT_FALSE(HasKey("Second"));
        EXPECT_TRUE(SetInt("Third", 3));
        Restart();
        EXPECT_EQ(GetInt("Third"), 3);
        EXPECT_EQ(HasKey("First"), keepsFirst);
        // One message for two restarts: writing Third mended the file, so the second reading has
        // nothing to report.
        EXPECT_THAT(m_Log.Take(), testing::ElementsAre(testing::HasSubstr("damaged")));
    };
    for (size_t position = 0; position < intact.size(); ++position) {
        SCOPED_TRACE(position);
        std::string flipped = intact;
        flipped[position] ^= '\x80';
        expectRecovery(flipped, position >= firstEnd);
        // A cut exactly at firstEnd would leave a complete file with one record, and the expected
        // message would not appear.
        if (position > firstEnd)
            expectRecovery(intact.substr(0, position), true);
    }
}

TEST_F(Preferences, DoNotGrowWithTheirHistory)
{
    SetInt("Kept", 1);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(SetString("Save", std::string(1000, 's') + std::to_string(i)));
    // The 1000 saves add up to about 1 MB, so superseded values must have been discarded on the
    // way, without losing Kept.
    EXPECT_LT(m_Home.Read(kFile).size(), 300'000u);
    Restart();
    EXPECT_EQ(GetInt("Kept"), 1);
    EXPECT_TRUE(GetString("Save").ends_with("s999"));
}

TEST_F(Preferences, AreSharedByInstancesThatRunAtOnce)
{
    constexpr int kInstances = 3;
    constexpr int kKeys = 30;
    std::vector<std::jthread> instances;
    for (int instance = 0; instance < kInstances; ++instance) {
        instances.emplace_back([&, instance] {
            // A separate object per thread plays the part of a separate process. Thread 0 writes
            // keys 0, 3, 6 and so on, so no number is written twice, and a missing one means that
            // a rewrite dropped another instance's work.
            PreferenceFile file(m_Home / kFile);
            for (int key = instance; key < kKeys; key += kInstances) {
                EXPECT_TRUE(file.Set(std::to_string(key), key));
                EXPECT_TRUE(file.Set("Forces rewrites", std::string(40'000 + key, 'x')));
            }
        });
    }
    // Destroying the jthreads joins them, so all writes are done before the keys are read.
    instances.clear();
    for (int key = 0; key < kKeys; ++key)
        EXPECT_EQ(GetInt(std::to_string(key), -1), key);

    PreferenceFile other(m_Home / kFile);
    EXPECT_THAT(other.Find("7"), Pointee(Preference(7)));
    // `other` has already read key 7 and must still notice a deletion made through another store.
    DeleteAll();
    EXPECT_EQ(other.Find("7"), nullptr);
    EXPECT_THAT(m_Log.GetMessages(), testing::IsEmpty());
}

} // namespace
} // namespace Vorna
