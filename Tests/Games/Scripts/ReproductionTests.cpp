/*
 * Records a run of a game with its input, plays the recording back and compares the two. Each play
 * gets an output folder and a mode through an instructions file in the folder that TEMP names. A
 * playback finds its logs in its own output folder, so the tests copy them there from the
 * recording beforehand. Per-frame log lines and captured images are the evidence that both runs
 * went alike, and a log cut short must end the player with an error.
 */
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Tests/Games/Runner/ScriptGame.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

namespace Vorna {
namespace {

/// The lines that the game logged each frame.
std::vector<std::string> GetRunLines(const std::string& playerLog)
{
    std::vector<std::string> lines;
    std::istringstream in(playerLog);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("Run: "))
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> GetImageNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to make two folders
    // comparable.
    std::ranges::sort(names);
    return names;
}

constexpr int kRequestCount = 11;

/// Plays the game while the reproduction's instructions say `mode`, answering each of its requests for input with
/// `answer` (or with the request itself, when that is empty), and gives the exit code and the log.
std::pair<int, std::string> PlayWhileReproducing(VirtualDesktop& desktop, ScriptGame& game,
                                                 const TemporaryFolder& temporary, const TemporaryFolder& output,
                                                 std::string_view mode, std::string_view answer,
                                                 int requestCount = kRequestCount)
{
    // Written before the player starts: the output folder on the first line, the mode on the
    // second.
    temporary.Write(kReproductionInstructionsName, output.GetPath() + "\n" + std::string(mode) + "\n");
    GameProcess player = game.Start({"-force-opengl"});
    const std::string window = desktop.WaitForWindow(TestGame::kTitle);
    for (int i = 0; i < requestCount; ++i) {
        // A request is awaited in both cases, so a fixed answer is also sent once per request and
        // in step with the game.
        std::string command = answer.empty() ? player.AwaitLog("Please: ") : std::string(answer);
        if (!answer.empty())
            player.AwaitLog("Please: ");
        for (size_t at = command.find("mousemove "); at != std::string::npos; at = command.find("mousemove ", at + 1))
            command.insert(at + 10, "--window " + window + " ");
        desktop.Xdotool(command);
    }
    // Waits for the player to end before collecting its log, so that the last lines are included.
    const int exitCode = player.Wait();
    return {exitCode, player.GetLog() + player.GetOutput()};
}

TEST(Reproduction, PlaysARecordedRunBackFrameByFrame)
{
    VirtualDesktop desktop;
    ScriptGame game(desktop, "Scripts/Stored/ReplaysARun.cs");
    const TemporaryFolder temporary, recording, playback;
    // Has to live through both plays, as each player started in this scope inherits the variable.
    const ScopedEnvironment temporaryVariable("TEMP", temporary.GetPath());

    const auto [recordedExit, recordedLog] =
        PlayWhileReproducing(desktop, game, temporary, recording, "-recordInput", {});
    EXPECT_EQ(recordedExit, 0);
    EXPECT_THAT(recordedLog, testing::HasSubstr("Verdict: passed"));
    playback.Write("Reproduction.log", recording.Read("Reproduction.log"));
    // Other input reaches the window now: none of it may count.
    const auto [playedExit, playedLog] =
        PlayWhileReproducing(desktop, game, temporary, playback, "-reproduceInput", "type zz key Tab click 1");
    EXPECT_EQ(playedExit, 0) << playedLog;

    const std::vector<std::string> recorded = GetRunLines(recording.Read("Player.log"));
    // Without this, two runs that logged nothing would compare as equal below.
    EXPECT_GT(recorded.size(), 100u);
    // The recording heard the clicks, the typing and the tab.
    EXPECT_THAT(recorded, testing::Contains(testing::HasSubstr("[ab|c]")));
    EXPECT_EQ(GetRunLines(playback.Read("Player.log")), recorded);

    const std::vector<std::string> images = GetImageNames(recording / "Images");
    EXPECT_THAT(images, testing::Contains("out000.png"));
    EXPECT_EQ(GetImageNames(playback / "Images"), images);
    // The names are known to match by now, so each picture has a counterpart to be compared with
    // byte for byte. Comparing inside EXPECT_TRUE makes a failure print the file's name and not
    // the contents of two pictures.
    for (const std::string& name : images)
        EXPECT_TRUE(recording.Read("Images/" + name) == playback.Read("Images/" + name)) << name;
}

TEST(Reproduction, PlaysARecordingWithItsRemapLogAndStopsAtALogCutShort)
{
    VirtualDesktop desktop;
    ScriptGame game(desktop, "Scripts/Stored/ReplaysARun.cs");
    const TemporaryFolder temporary, recording, whole, cut;
    const ScopedEnvironment temporaryVariable("TEMP", temporary.GetPath());

    EXPECT_EQ(PlayWhileReproducing(desktop, game, temporary, recording, "-recordInputAndRemapWWW", {}).first, 0);
    const std::string log = recording.Read("Reproduction.log");
    // Expects an entry in which both the address and its source are empty.
    EXPECT_THAT(recording.Read("WWWRemap.log"), testing::HasSubstr("absoluteUrl= \nsrcValue= \n"));
    whole.Write("Reproduction.log", log);
    whole.Write("WWWRemap.log", recording.Read("WWWRemap.log"));
    // With a request count of 0 no input is sent at all, so the run can pass on the recorded input
    // alone.
    const auto [wholeExit, wholeLog] = PlayWhileReproducing(desktop, game, temporary, whole, "-reproduceInput", {}, 0);
    EXPECT_EQ(wholeExit, 0) << wholeLog;

    // Cut inside the "Input" block of a frame in the middle.
    const size_t frame = log.find("Input\n", log.size() / 2);
    ASSERT_NE(frame, std::string::npos);
    // "Input" and its line break take 6 characters, so 9 keeps the heading and three characters of
    // what follows.
    cut.Write("Reproduction.log", log.substr(0, frame + 9));
    const auto [cutExit, cutLog] = PlayWhileReproducing(desktop, game, temporary, cut, "-reproduceInput", {}, 0);
    // The player must give up with exit code 1 and name the frame, and the script must not get as
    // far as its verdict.
    EXPECT_EQ(cutExit, 1);
    EXPECT_THAT(cutLog, testing::HasSubstr("\nFrame: "));
    EXPECT_THAT(cutLog, testing::Not(testing::HasSubstr("Verdict")));
}

} // namespace
} // namespace Vorna
