#include "Benchmarks/PlayedFigure.h"
#include "Tools/Packer/GameScripts.h"

namespace Vorna {

Figure MeasureScripts()
{
    const PrivateHome home;
    TestGame game(home);
    const std::filesystem::path files[] = {VORNA_BENCHMARK_SCRIPTS "/Spinners.cs"};
    const std::optional<GameScripts> scripts = GameScripts::Compile(game.data, game.GetPath("Game_Data"), files);
    if (!scripts)
        return std::nullopt;
    scripts->AddBehaviour(game.firstLevel.AddGameObject("Spinners"), "Spinners");
    game.GetSettings().Set("runInBackground", true);

    return PlayForFigure(game, {"-batchmode"});
}

} // namespace Vorna
