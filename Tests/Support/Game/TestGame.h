#pragma once

#include "Tests/Support/Desktop/VirtualDesktop.h"
#include "Tools/DataBuilder/GameData.h"

namespace Vorna {

/// A run of a game's executable. It is killed when this is destroyed.
class GameProcess : public ChildProcess {
public:
    GameProcess(const std::vector<std::string>& command, std::string logPath);

    std::string GetLog() const;

    /// Waits for the text after what was awaited last, and gives the rest of its line. The test fails, with the log,
    /// when the game ends or patience runs out first.
    std::string AwaitLog(std::string_view text);

private:
    std::string m_LogPath;
    size_t m_LogPosition = 0;
};

/// A game for the real player, "Game" beside "Game_Data", in a test's home:
///
///     VirtualDesktop desktop;                // or a PrivateHome, for "-batchmode"
///     TestGame game(desktop);
///     game.firstLevel.AddGameObject("Cube");
///     GameProcess player = game.Start({"-force-opengl"});
///     const std::string window = desktop.WaitForWindow(TestGame::kTitle);
///
/// Unless its settings are changed it starts without the dialog, in a window of 640 x 480.
class TestGame {
public:
    static constexpr const char* kTitle = "Test Game";

    /// The executable is the player itself, unless another build of it is named.
    explicit TestGame(const PrivateHome& home, std::string_view executable = {});

    /// Of something beside the executable.
    std::string GetPath(std::string_view name) const;
    std::string GetDataPath(std::string_view name) const;

    StoredObject& GetSettings() { return data.GetManager(ClassID::PlayerSettings); }

    /// Lays out the folder from `data`, with the script runtime. Only the first call does anything, so that a test can
    /// change the files before it starts the game.
    void Install();
    /// The same, with the library that makes the player draw through Direct3D.
    void InstallDirect3D();

    /// Installs first. An earlier log is removed.
    GameProcess Start(const std::vector<std::string>& options = {});

    GameData data;
    DataFile& firstLevel = data.AddLevel("First");

private:
    std::string m_Folder;
    std::string m_Executable;
    bool m_IsInstalled = false;
};

} // namespace Vorna
