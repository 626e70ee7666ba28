/*
 * Starts the player under good and bad conditions and checks how it ends: its exit status, its log
 * or output, and the files it leaves behind. The tests prepare the game's folder first, by
 * removing, cutting or renaming files or by leaving a command for the probe, and only then start
 * the process. Normal ends give 0, start-up errors 1, and crashes the negative number of the
 * signal. The crash tests also look into the report folder that appears beside the executable.
 */
#include "Tests/Games/Shell/ProbedGame.h"

#include <csignal>
#include <gmock/gmock.h>

namespace Vorna {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

/// The names of the crash reports' folders beside the executable.
std::vector<std::string> ListCrashReports(const TestGame& game)
{
    std::vector<std::string> reports;
    // The order of the entries is unspecified. The callers expect exactly one report, so nothing
    // is sorted.
    for (const fs::directory_entry& entry : fs::directory_iterator(game.GetPath(""))) {
        if (std::string name = entry.path().filename(); name.starts_with("Crash_"))
            reports.push_back(std::move(name));
    }
    return reports;
}

TEST(StartUp, ThePlayerRunsInBatchModeUntilItIsToldToEnd)
{
    const PrivateHome home;
    TestGame game(home);
    // An unknown option must be passed over, and the case of a known one must not matter.
    GameProcess player = game.Start({"-unknown", "-BatchMode"});
    player.AwaitLog("Forcing null graphics device");
    // SIGTERM would simply kill a player that has no handler for it yet. SigCgt is the hexadecimal
    // mask of the signals a process catches, with signal n at bit n - 1, so SIGTERM (15) is tested
    // at bit 14.
    ASSERT_TRUE(Eventually([&] {
        std::ifstream status("/proc/" + std::to_string(player.GetId()) + "/status");
        std::string word;
        while (status >> word && word != "SigCgt:") {
        }
        // If the file ended without the word, this read fails and the condition is false, so
        // Eventually tries again.
        return status >> word && (std::stoull(word, nullptr, 16) >> (SIGTERM - 1) & 1);
    }));
    player.SendSignal(SIGTERM);

    EXPECT_EQ(player.Wait(), 0) << player.GetLog();
    EXPECT_THAT(player.GetLog(), AllOf(HasSubstr("Player: init engine\n"), HasSubstr("Cleanup player\n")));
    EXPECT_THAT(player.GetLog(), Not(HasSubstr("(Filename:"))) << "the end of every error and warning";
    EXPECT_EQ(player.GetOutput(), "");
}

TEST(StartUp, FallsBackOnTheFolderNamedDataAndWritesNoLogWhenToldNotTo)
{
    const PrivateHome home;
    ProbedGame game(home);
    // This also installs the game, so there is a folder to rename. The command moves along with it
    // and is found under the new name.
    game.Tell("quit");
    fs::rename(game.GetPath("Game_Data"), game.GetPath("Data"));
    // An empty folder of the expected name must not keep the player from using Data.
    fs::create_directory(game.GetPath("Game_Data"));
    std::ofstream(game.GetPath("Data/output_log.txt")) << "old";

    GameProcess player = game.Start({"-batchmode", "-NOLOG"});
    EXPECT_EQ(player.Wait(), 0);
    // Without a log file the messages go to the standard output, and the old file below stays
    // untouched.
    EXPECT_THAT(player.GetOutput(), HasSubstr("[Hero] quitting"));
    EXPECT_EQ(home.GetFolder().Read("game/Data/output_log.txt"), "old");
}

TEST(StartUp, SaysWhatIsMissingOrDamagedAndExitsWithOne)
{
    // With a value in cutTo the file is shortened to that many bytes; without one it is removed.
    struct Case {
        const char* file;
        std::optional<size_t> cutTo;
        const char* option;
        const char* message;
    };
    // "nothing" names a file that doesn't exist. fs::remove then just returns false, so those
    // cases run on an undamaged game and fail through their option alone.
    const Case kCases[] = {
        {"mainData", std::nullopt, "-batchmode",
         "Data folder not found\nDetails:\nThere should be 'Game_Data'\r\nfolder next to the executable\n"},
        {"mainData", 10, "-batchmode",
         "Failed to initialize player\nDetails:\nCould not preload global game manager #0"},
        {"vorna/mono-1-vc.dll", std::nullopt, "-batchmode", "Failed to load mono\n"},
        {"nothing", std::nullopt, "-force-d3d9-ref", "Failed to initialize Direct3D 9 REF device."},
        {"nothing", std::nullopt, "-force-opengl", "Failed to initialize graphics\n"},
    };
    for (const auto& [file, cutTo, option, message] : kCases) {
        const PrivateHome homeWithoutDisplay;
        TestGame game(homeWithoutDisplay);
        // The files must be there before one can be damaged. Each case has a fresh home, so no
        // damage carries over to the next.
        game.Install();
        if (cutTo)
            fs::resize_file(game.GetDataPath(file), *cutTo);
        else
            fs::remove(game.GetDataPath(file));

        GameProcess player = game.Start({option});
        EXPECT_EQ(player.Wait(), 1) << player.GetLog();
        EXPECT_THAT(player.GetOutput(), HasSubstr(message));
    }
}

TEST(StartUp, ShowsAFatalErrorInADialog)
{
    VirtualDesktop desktop;
    TestGame game(desktop);
    game.Install();
    fs::remove_all(game.GetPath("Game_Data"));
    GameProcess player = game.Start();
    // The player waits on the dialog and can exit only once it is closed.
    desktop.CloseWindow(desktop.WaitForWindow("Error"));
    EXPECT_EQ(player.Wait(), 1);
}

TEST(StartUp, ASecondInstanceRaisesTheFirstAndLeaves)
{
    VirtualDesktop desktop;
    ProbedGame game(desktop);
    GameProcess first = game.Start({"-single-instance"});
    // Even an empty request is answered, so from here on the first instance is known to be
    // running.
    game.Ask(first, "");
    desktop.RemoveFocus();
    // Once it has paused, the "resumed" below can only come from the second instance raising its
    // window.
    first.AwaitLog("[Hero] paused");

    ChildProcess second({game.GetPath("Game"), "-single-instance"});
    EXPECT_EQ(second.Wait(), 0);
    first.AwaitLog("[Hero] resumed");
}

TEST(Crash, LeavesTheWholeReportWhicheverThreadItIsOn)
{
    // Each command names the kind of crash and the thread it happens on.
    const std::pair<const char*, const char*> kCases[] = {{"crash write main", "an Access Violation"},
                                                          {"crash write engine", "an Access Violation"},
                                                          {"crash write foreign", "an Access Violation"},
                                                          {"crash overflow main", "a Stack Overflow"},
                                                          {"crash overflow engine", "a Stack Overflow"}};
    for (const auto& [command, description] : kCases) {
        SCOPED_TRACE(command);
        const PrivateHome home;
        ProbedGame game(home);
        // The command lies ready before the start, since a crashing player could not answer a
        // request.
        game.Tell(command);
        GameProcess player = game.Start({"-batchmode", "-silent-crashes"});
        // The negative number of a signal means that the process died of it. Writing the report
        // must not turn the crash into an ordinary exit.
        EXPECT_EQ(player.Wait(), -SIGSEGV) << player.GetLog();

        const std::vector<std::string> reports = ListCrashReports(game);
        // An assertion, because reports[0] is read next. It ends the whole test and not just this
        // case.
        ASSERT_EQ(reports.size(), 1u);
        const std::string report = "game/" + reports[0];
        const TemporaryFolder& folder = home.GetFolder();
        EXPECT_THAT(folder.Read(report + "/error.log"),
                    AllOf(StartsWith("Vorna Player [version: Vorna 2.6.1f3_31223]"), HasSubstr(description),
                          HasSubstr("== [end of error.log] ==")));
        // The four letters that open every minidump file.
        EXPECT_THAT(folder.Read(report + "/crash.dmp"), StartsWith("MDMP"));
        EXPECT_THAT(folder.Read(report + "/output_log.txt"), HasSubstr("[Hero] enabled"));
        EXPECT_NE(folder.Read(report + "/report.ini"), "");
    }
}

TEST(Crash, CarriesNoStaleLogWhenThereIsNoLog)
{
    const PrivateHome home;
    ProbedGame game(home);
    game.Tell("crash write main");
    // The log of a folder named Data outlives the start of the game.
    fs::rename(game.GetPath("Game_Data"), game.GetPath("Data"));
    // This file lies where the log of a run would be, so a crash handler that didn't heed -nolog
    // would copy it into the report.
    std::ofstream(game.GetPath("Data/output_log.txt")) << "from an earlier run";
    GameProcess player = game.Start({"-batchmode", "-silent-crashes", "-nolog"});
    // With -nolog a failure can be explained only by the output.
    EXPECT_EQ(player.Wait(), -SIGSEGV) << player.GetOutput();

    const std::vector<std::string> reports = ListCrashReports(game);
    ASSERT_EQ(reports.size(), 1u);
    const fs::path report = game.GetPath(reports[0]);
    EXPECT_TRUE(fs::exists(report / "error.log"));
    EXPECT_FALSE(fs::exists(report / "output_log.txt"));
    EXPECT_EQ(home.GetFolder().Read("game/Data/output_log.txt"), "from an earlier run");
}

} // namespace
} // namespace Vorna
