/*
 * Plays the packed sample game from outside, as a user would, on a virtual desktop. Each test
 * installs copies of the game with an extra script that logs what it sees, starts them as
 * processes, and waits for log lines before its next step. The guide's lines name the arrow keys
 * to hold, which the test sends back as real key events. One pair of tests joins several players
 * over the local network; the other plays alone with each renderer and then examines the recorded
 * sound.
 */
#include "Platform/System/File.h"
#include "Runtime/Utilities/Strings.h"
#include "Samples/Data/Movies.h"
#include "Samples/Data/SampleGame.h"
#include "Samples/Data/Sounds.h"
#include "Tests/Support/Game/TestGame.h"
#include "Tests/Support/NetworkPeers/MasterServerPeer.h"
#include "Tests/Support/Sound/SoundFixtures.h"
#include "Tests/Support/SoundConfig.h"
#include "Tools/Packer/GameFolder.h"

#include <unistd.h>

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

/// The sample as it is, but for a smaller window and one more script: the guide, or the partner who watches.
void InstallGuidedSample(const GameFolder& folder, const char* extra = "Guide")
{
    GameData game;
    std::vector<std::filesystem::path> files = Sample::ListScripts();
    // Any name but "Guide" selects the partner's script. The same name serves as object and class
    // name below, so it must match the class in that script.
    files.emplace_back(extra == std::string_view("Guide") ? VORNA_GUIDE : VORNA_PARTNER);
    const GameScripts scripts = GameScripts::Compile(game, folder.GetData(), files).value();
    scripts.AddBehaviour(Sample::AddGame(game, scripts).AddGameObject(extra), extra);
    game.GetManager(ClassID::PlayerSettings).Set("defaultScreenWidth", 320).Set("defaultScreenHeight", 180);
    ASSERT_TRUE(Sample::WriteGame(game, folder.GetData()));
    folder.InstallRuntime();
    folder.InstallPlayer();
}

void FollowGuideUntilWon(VirtualDesktop& desktop, GameProcess& player)
{
    // Each round waits for the guide's next line and takes what follows the prefix. A failure
    // recorded meanwhile also ends the loop, which otherwise runs until "won".
    for (std::string keys; (keys = player.AwaitLog("Guide: ")) != "won" && !testing::Test::HasFailure();) {
        ASSERT_NE(keys, "trouble") << player.GetLog();
        // A command without effect, to which the key commands are appended.
        std::string command = "sleep 0";
        for (const std::string key : {"Left", "Right", "Down", "Up"})
            command += (keys.find(key) != std::string::npos ? " keydown " : " keyup ") + key;
        desktop.Xdotool(command);
    }
}

class SampleGame : public testing::TestWithParam<std::string> {};

/// How the sample shares its first island: the file beside the game.
void ShareIsland(const GameFolder& folder, const std::string& how)
{
    ASSERT_TRUE(WriteStringToFile(how, (folder.root / "Multiplayer.txt").string()));
}

TEST(SharedSample, ShowsTheGuestTheHostsWizardAndTakesTheCrystalsHeGathersAlsoForALateGuest)
{
    VirtualDesktop desktop;
    WriteSoundConfig(desktop.GetConfigFolder());
    const GameFolder host{desktop.GetFolder() / "host"};
    InstallGuidedSample(host);
    const GameFolder guest{desktop.GetFolder() / "guest"};
    InstallGuidedSample(guest, "Partner");
    // The process ID spreads test processes over 1000 ports: 12345 gives 26345. The master server
    // test counts from 27000, so the two ranges do not meet.
    const std::string port = std::to_string(26000 + getpid() % 1000);
    ShareIsland(host, "host " + port);
    ShareIsland(guest, "join 127.0.0.1 " + port);

    GameProcess hostRun({host.GetExecutable(), "-force-opengl"}, host.GetData() / "output_log.txt");
    hostRun.AwaitLog("OpenGL:");
    // Key events go to the focused window, so the focus must be there before the guide is
    // followed.
    desktop.Xdotool("windowfocus --sync " + desktop.WaitForWindow(Sample::kTitle));
    // The guest is started only once the host is sharing, or there might be nobody to join.
    hostRun.AwaitLog("Sharing the island: host");
    GameProcess guestRun({guest.GetExecutable(), "-batchmode"}, guest.GetData() / "output_log.txt");
    // The guest must have seen the host's wizard before the crystals are gathered, since it is to
    // witness their going.
    guestRun.AwaitLog("Partner: companion");
    // A fatal assertion leaves only the helper it stands in; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(FollowGuideUntilWon(desktop, hostRun));
    guestRun.AwaitLog("Partner: crystals gone");
    EXPECT_THAT(hostRun.GetLog(), HasSubstr("A second wizard joins"));

    // One who joins once the crystals are gathered learns of their going from what the host buffered.
    const GameFolder late{desktop.GetFolder() / "late"};
    InstallGuidedSample(late, "Partner");
    ShareIsland(late, "join 127.0.0.1 " + port);
    GameProcess lateRun({late.GetExecutable(), "-batchmode"}, late.GetData() / "output_log.txt");
    lateRun.AwaitLog("Partner: crystals gone");
    desktop.Xdotool("key Escape");
}

TEST(SharedSample, AGuestFindsTheHostThroughAMasterServerAndJoinsIt)
{
    VirtualDesktop desktop;
    WriteSoundConfig(desktop.GetConfigFolder());
    MasterServerPeer master;
    const GameFolder host{desktop.GetFolder() / "host"};
    InstallGuidedSample(host, "Partner");
    const GameFolder guest{desktop.GetFolder() / "guest"};
    InstallGuidedSample(guest, "Partner");
    const std::string port = std::to_string(27000 + getpid() % 1000);
    // The test itself runs the master server, and both players learn its port from their files.
    const std::string masterServer = "127.0.0.1 " + std::to_string(master.GetPort());
    ShareIsland(host, "host " + port + " master " + masterServer);
    ShareIsland(guest, "find " + masterServer);

    GameProcess hostRun({host.GetExecutable(), "-batchmode"}, host.GetData() / "output_log.txt");
    // Before this line the query below, and the guest's search, could find an empty list.
    hostRun.AwaitLog("The island is listed");
    const std::vector<MasterServerPeer::Row> rows = master.GetRows("CrystalIsles");
    // Fatal, because the next lines read the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Find("Game name")->Text(), "Crystal Isles");
    EXPECT_EQ(std::to_string(rows[0].Find("Port")->number), port);

    GameProcess guestRun({guest.GetExecutable(), "-batchmode"}, guest.GetData() / "output_log.txt");
    // The guest was given only the master server's address, so this port must have come from the
    // listing.
    guestRun.AwaitLog("Joining Crystal Isles at port " + port);
    guestRun.AwaitLog("Partner: companion");
    hostRun.AwaitLog("A second wizard joins");
}

TEST_P(SampleGame, IsWonWithTheArrowKeys)
{
    VirtualDesktop desktop;
    const std::string wavePath = desktop.GetFolder() / "mix.wav";
    WriteSoundConfig(desktop.GetConfigFolder(), wavePath);
    const GameFolder folder{desktop.GetFolder() / "game"};
    InstallGuidedSample(folder);
    // The parameter selects the renderer here, and is also the prefix of the log line awaited
    // below.
    folder.SetHasDirect3D(GetParam() == "Direct3D");

    GameProcess player({folder.GetExecutable()}, folder.GetData() / "output_log.txt");
    player.AwaitLog(GetParam() + ":");
    desktop.Xdotool("windowfocus --sync " + desktop.WaitForWindow(Sample::kTitle));
    ASSERT_NO_FATAL_FAILURE(FollowGuideUntilWon(desktop, player));
    player.AwaitLog("Guide: watched");

    desktop.Xdotool("key space");
    player.AwaitLog("Playing Sunset");
    desktop.Xdotool("key Escape");
    // The player has to end before its log is judged as a whole and the recorded mix is read.
    EXPECT_EQ(player.Wait(), EXIT_SUCCESS) << player.GetOutput();
    // The guide hears only what is logged once it is awake; whatever the engine itself logs, from the first load on,
    // names one of the engine's source files.
    EXPECT_THAT(player.GetLog(), AllOf(HasSubstr("Playing Moonlight"), HasSubstr("Won in"), Not(HasSubstr("trouble")),
                                       Not(ContainsRegex(R"(Filename: [^ ]+\.(cpp|h) )"))));
    // The sea murmurs throughout, a chime rang for the crystals, and the win movie's fanfare played.
    const WaveMix mix = ReadFloatWave(wavePath);
    ASSERT_EQ(mix.channels, 2);
    float energy = 0;
    for (const float sample : mix.samples)
        energy += sample * sample;
    // The root mean square over the samples of both channels; silence gives 0. An empty recording
    // gives 0 / 0, which is not a number and fails the comparison too.
    EXPECT_GT(std::sqrt(energy / float(mix.samples.size())), 0.01f);
    EXPECT_GT(mix.LoudestTone(0, Sample::kChimeFundamental), 0.05f);
    // Each note is checked by itself, so a fanfare that broke off early fails and names the
    // missing pitch.
    for (const float note : Sample::kFanfareNotes)
        EXPECT_GT(mix.LoudestTone(1, note), 0.05f) << note << " Hz";
}

// The parameter becomes the end of the test's name, as in
// "SampleGame.IsWonWithTheArrowKeys/OpenGL", so it may hold only characters allowed there.
INSTANTIATE_TEST_SUITE_P(, SampleGame, testing::Values("OpenGL", "Direct3D"),
                         [](const auto& test) { return test.param; });

} // namespace
} // namespace Vorna
