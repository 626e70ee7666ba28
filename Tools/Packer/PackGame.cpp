// pack-game [--direct3d] OUT FILE.cs...: makes a runnable game of scripts, OUT/Game beside OUT/Game_Data. Its one scene
// has one game object, which carries the class that is named like the first file.

#include "BuiltinResources/BuiltinResources.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Tools/Packer/GameFolder.h"
#include "Tools/Packer/GameScripts.h"

#include <cstdio>
#include <cstdlib>

namespace Vorna {
namespace {

constexpr int kUsageError = 2;

int Fail(const std::string& problem)
{
    std::fprintf(stderr, "pack: %s\n", problem.c_str());
    return EXIT_FAILURE;
}

int Pack(const GameFolder& folder, std::span<const std::filesystem::path> files, bool hasDirect3D)
{
    const std::string mainClass = files.front().stem();
    GameData game;
    DataFile& level = game.AddLevel(mainClass);
    game.GetManager(ClassID::PlayerSettings)
        .Set("productName", mainClass)
        .Set("defaultScreenWidth", 640)
        .Set("defaultScreenHeight", 480)
        .Set("defaultIsFullScreen", false)
        .Set("displayResolutionDialog", static_cast<int32_t>(ResolutionDialogMode::Never))
        .Set("runInBackground", true);
    NameBuiltinShaders(game);

    const std::optional<GameScripts> scripts = GameScripts::Compile(game, folder.GetData(), files);
    if (!scripts)
        return Fail("the scripts could not be compiled");
    if (!scripts->HasClass(mainClass))
        return Fail("the first file needs a class '" + mainClass + "' that derives from MonoBehaviour");
    scripts->AddBehaviour(level.AddGameObject(mainClass), mainClass);

    folder.InstallRuntime();
    folder.InstallPlayer();
    folder.SetHasDirect3D(hasDirect3D);
    return game.Write(folder.GetData().string()) ? EXIT_SUCCESS : Fail("the game's data could not be written");
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    const bool hasDirect3D = argumentCount > 1 && std::string_view(arguments[1]) == "--direct3d";
    const std::vector<std::filesystem::path> paths(arguments + 1 + hasDirect3D, arguments + argumentCount);
    if (paths.size() < 2 || paths.front().empty() || paths.front().string().starts_with('-')) {
        std::fputs("Usage: ./dev pack [--direct3d] OUT FILE.cs...\n", stderr);
        return Vorna::kUsageError;
    }
    try {
        return Vorna::Pack({std::filesystem::absolute(paths.front())}, std::span(paths).subspan(1), hasDirect3D);
    } catch (const std::filesystem::filesystem_error& error) {
        return Vorna::Fail(error.what());
    }
}
