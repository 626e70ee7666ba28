/*
 * Lays out a playable game folder from data held in memory, starts the player in it, and follows
 * its log file. Settings and levels can be changed until the folder is written, which happens
 * once, at the first install or start.
 */
#include "Tests/Support/Game/TestGame.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Paths.h"
#include "Tools/Packer/GameFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace Vorna {
namespace {

namespace fs = std::filesystem;

/// No symbolic link: the player looks for its data beside the file itself.
void LinkOrCopy(const fs::path& source, const fs::path& destination)
{
    std::error_code error;
    fs::create_hard_link(source, destination, error);
    // A hard link cannot cross file systems, so the file is copied then.
    if (error)
        fs::copy_file(source, destination);
}

} // namespace

GameProcess::GameProcess(const std::vector<std::string>& command, std::string logPath)
    : ChildProcess(command), m_LogPath(std::move(logPath))
{
}

std::string GameProcess::GetLog() const
{
    return ReadWholeFile(m_LogPath);
}

std::string GameProcess::AwaitLog(std::string_view text)
{
    std::string log;
    size_t start = 0, end = 0;
    Eventually([&] {
        // Asked before the log is read: if the game has ended by now, the log that follows is
        // complete.
        const bool hasEnded = !IsRunning();
        log = GetLog();
        start = log.find(text, m_LogPosition);
        // When the text is not found this finds nothing either, so an end means that the whole
        // line is there.
        end = log.find('\n', start);
        return end != std::string::npos || hasEnded;
    });
    if (end == std::string::npos) {
        ADD_FAILURE() << "The game did not log \"" << text << "\":\n" << log << GetOutput();
        return {};
    }
    // Moves past the text only, not the line. After "Score: 12", awaiting "Score: " gives "12",
    // and the next call can still match within "12".
    m_LogPosition = start + text.size();
    return log.substr(m_LogPosition, end - m_LogPosition);
}

TestGame::TestGame(const PrivateHome& home, std::string_view executable)
    : m_Folder(home.GetFolder() / "game"),
      m_Executable(executable.empty() ? FindBuiltFile(VORNA_PLAYER, VORNA_BUILD_FOLDER) : executable)
{
    // Changes the data in memory only, so a test can override these values before installing.
    GetSettings()
        .Set("productName", kTitle)
        .Set("displayResolutionDialog", static_cast<int32_t>(ResolutionDialogMode::Never))
        .Set("defaultScreenWidth", 640)
        .Set("defaultScreenHeight", 480);
}

std::string TestGame::GetPath(std::string_view name) const
{
    return JoinPath(m_Folder, name);
}

std::string TestGame::GetDataPath(std::string_view name) const
{
    return JoinPath(GetPath("Game_Data"), name);
}

void TestGame::Install()
{
    if (std::exchange(m_IsInstalled, true))
        return;
    const GameFolder folder{m_Folder};
    folder.InstallRuntime();
    EXPECT_TRUE(data.Write(folder.GetData().string()));
    LinkOrCopy(m_Executable, folder.GetExecutable());
}

void TestGame::InstallDirect3D()
{
    Install();
    GameFolder{m_Folder}.SetHasDirect3D(true);
}

GameProcess TestGame::Start(const std::vector<std::string>& options)
{
    Install();
    const std::string logPath = GetDataPath("output_log.txt");
    std::vector<std::string> command = options;
    command.insert(command.begin(), GetPath("Game"));
    // Text from an earlier run would otherwise satisfy a wait for this one.
    fs::remove(logPath);
    return {command, logPath};
}

} // namespace Vorna
