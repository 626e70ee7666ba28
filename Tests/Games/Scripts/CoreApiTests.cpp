/*
 * Builds small games around stored C# scripts and has a player run them, the script itself doing
 * most of the checking. The asset and level tests play in batch mode from a private home; the
 * others open a window on a virtual desktop. Where input is needed, the script logs a command
 * after "Please: ", the test runs it through xdotool, and the loop goes on to the next request
 * until the script's verdict is awaited.
 */
#include "Tests/Games/Runner/ScriptGame.h"
#include "Tests/Support/Desktop/ChildProcess.h"

#include <gtest/gtest.h>
#include <optional>

namespace Vorna {
namespace {

StoredObject& AddText(DataFile& file, const std::string& name, const std::string& text = {})
{
    return file.Add(ClassID::TextAsset).Set("m_Name", name).Set("m_Script", text);
}

TEST(CoreApi, LoadsResourcesAndBundles)
{
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/LoadsAssets.cs");
    DataFile& assets = game.data.GetSharedAssets();
    const StoredGameObject crate = assets.AddGameObject("Crate");
    game.scripts.AddBehaviour(crate, "Crate").fields.AddField({"weight", 12});
    game.data.AddResource("Props/Crate", crate);
    // The explicit length of 4 keeps the zero byte and the "!" after it. Built from the literal
    // alone, the string would end at "Up".
    game.data.AddResource("Props/Notes/Label", AddText(assets, "Label", {"Up\0!", 4}));
    // A path whose reference is empty, so the entry exists without an object behind it.
    game.data.AddResource("Props/Lost", {});
    // The name begins with "Props" but has no slash after it, so it lies beside that folder's
    // entries and not among them.
    game.data.AddResource("PropsList", AddText(assets, "List"));

    DataFile& pages = game.data.AddFile("Pages");
    AddText(pages, "Page 1");
    AddText(pages, "Page 2");

    StoredBundle bundle = game.data.AddBundle("Extras");
    bundle.AddAsset("Credits", AddText(bundle.file, "Credits"));
    // This text is set as the main asset without an AddAsset call, so it gets no name of its own
    // in the bundle's list, unlike "Credits".
    bundle.SetMainAsset(AddText(bundle.file, "Main"));
    game.Play({"-batchmode"});
}

TEST(CoreApi, LoadsLevelsOfEachKind)
{
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/LoadsLevels.cs");
    for (const char* name : {"Cave", "Hill"})
        game.data.AddLevel(name).AddGameObject(name);
    game.Play({"-batchmode"});
}

TEST(CoreApi, SavesScreenshotsWhereWindowsPathsPoint)
{
    VirtualDesktop desktop;
    ScriptGame game(desktop, "Scripts/Stored/SavesScreenshots.cs");
    GameProcess player = game.Start({"-force-opengl"});
    player.AwaitLog("The path 'C:\\one.png' begins with a drive letter");
    ScriptGame::ExpectToPass(player);
}

TEST(CoreApi, HearsRealKeysAndTheMouse)
{
    VirtualDesktop desktop;
    ScriptGame game(desktop, "Scripts/Stored/HearsInput.cs");
    GameProcess player = game.Start({"-force-opengl"});
    desktop.Xdotool("mousemove --window " + desktop.WaitForWindow(TestGame::kTitle) + " 100 80");

    // Must equal the number of requests the script logs: a higher count waits for a request that
    // never comes, a lower one leaves a request unanswered.
    constexpr int kCaseCount = 4;
    for (int i = 0; i < kCaseCount; ++i)
        desktop.Xdotool(player.AwaitLog("Please: "));
    ScriptGame::ExpectToPass(player);
}

/// As another program would: waits for text on the clipboard, then puts "Heard: " and that text there, and serves it
/// in the foreground for as long as `replier` lives.
void ReplyThroughClipboard(std::optional<ChildProcess>& replier)
{
    std::string heard;
    EXPECT_TRUE(Eventually([&] {
        ChildProcess reader({"xclip", "-out", "-selection", "clipboard"});
        // The output is taken over only after a zero exit, and empty text counts as not yet there,
        // so the attempt is repeated in both cases.
        return reader.Wait() == 0 && !(heard = reader.GetOutput()).empty();
    }));
    // The heard text travels as the argument $1, so quotes or dollar signs in it are not read as
    // shell code; the "sh" before it fills $0. An earlier replier is destroyed by emplace.
    replier.emplace(std::vector<std::string>{
        "sh", "-c", "printf 'Heard: %s' \"$1\" | xclip -quiet -selection clipboard", "sh", heard});
}

TEST(CoreApi, PlaysTheGUIWithTheMouseAndTheKeyboard)
{
    VirtualDesktop desktop;
    ScriptGame game(desktop, "Scripts/Stored/PlaysTheGUI.cs");
    GameProcess player = game.Start({"-force-opengl"});
    const std::string window = desktop.WaitForWindow(TestGame::kTitle);

    // Positions count from the window's top left. A request to reply through the clipboard is played by another
    // program: once the player has copied, it reads the clipboard and copies back what it heard.
    constexpr int kCaseCount = 12;
    constexpr std::string_view kReply = " reply-through-clipboard";
    // Lives outside the loop, so that the reply can still be pasted while later requests are
    // played.
    std::optional<ChildProcess> replier;
    for (int i = 0; i < kCaseCount; ++i) {
        std::string command = player.AwaitLog("Please: ");
        const bool replies = command.ends_with(kReply);
        if (replies)
            command.resize(command.size() - kReply.size());
        // Makes each move relative to the window: "mousemove 5 6 click 1" becomes "mousemove
        // --window W 5 6 click 1". The 10 is the length of "mousemove " with its space, and
        // searching on from at + 1 keeps the same match from being found again.
        for (size_t at = command.find("mousemove "); at != std::string::npos; at = command.find("mousemove ", at + 1))
            command.insert(at + 10, "--window " + window + " ");
        desktop.Xdotool(command);
        if (replies)
            ReplyThroughClipboard(replier);
    }
    ScriptGame::ExpectToPass(player);
}

} // namespace
} // namespace Vorna
