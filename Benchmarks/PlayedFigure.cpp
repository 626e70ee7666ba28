/*
 * Plays a game in a separate player process and reads one number from what it says.
 * AddScriptedObject compiles a script and puts it in the first level, after which PlayForFigure
 * starts the player, waits for its exit and searches the log and output through ReadFigure.
 */
#include "Benchmarks/PlayedFigure.h"

#include <charconv>
#include <cstdio>

namespace Vorna {

Figure ReadFigure(std::string_view output, std::string_view label)
{
    const size_t found = output.find(label);
    if (found == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = output.substr(found + label.size());
    double figure = 0;
    // from_chars skips no leading space, so the label has to end with the space before the number:
    // "ms: " finds 12.5 in "ms: 12.5", while "ms:" finds nothing.
    if (std::from_chars(rest.data(), rest.data() + rest.size(), figure).ec != std::errc())
        return std::nullopt;
    return figure;
}

std::optional<GameScripts> CompileScript(TestGame& game, std::string_view name)
{
    const std::filesystem::path folder(VORNA_BENCHMARK_SCRIPTS);
    const std::filesystem::path files[] = {folder / name, folder / "Figures.cs"};
    return GameScripts::Compile(game.data, game.GetPath("Game_Data"), files);
}

bool AddScriptedObject(TestGame& game, std::string_view className, std::string_view scriptName)
{
    const std::optional<GameScripts> scripts =
        CompileScript(game, std::string(scriptName.empty() ? className : scriptName) + ".cs");
    if (!scripts)
        return false;
    scripts->AddBehaviour(game.firstLevel.AddGameObject(className), className);
    game.GetSettings().Set("runInBackground", true);
    return true;
}

Figure PlayForFigure(TestGame& game, const std::vector<std::string>& options, std::string_view label)
{
    GameProcess player = game.Start(options);
    const int exitCode = player.Wait();
    // The script's line goes to the log or to the output, as the player decides.
    const std::string said = player.GetLog() + player.GetOutput();
    const Figure figure = ReadFigure(said, label);
    // A player can write its figure and still fail afterwards; that figure is printed with the
    // rest but not returned.
    if (exitCode != 0 || !figure)
        std::fprintf(stderr, "The player ended with %d, and said:\n%s", exitCode, said.c_str());
    return exitCode == 0 ? figure : std::nullopt;
}

} // namespace Vorna
