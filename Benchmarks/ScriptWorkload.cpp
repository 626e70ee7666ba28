#include "Benchmarks/PlayedFigure.h"

namespace Vorna {

Figure MeasureScripts()
{
    const PrivateHome home;
    TestGame game(home);
    const std::optional<GameScripts> scripts = CompileScript(game, "Spinners.cs");
    if (!scripts)
        return std::nullopt;
    scripts->AddBehaviour(game.firstLevel.AddGameObject("Spinners"), "Spinners");
    game.GetSettings().Set("runInBackground", true);

    return PlayForFigure(game, {"-batchmode"});
}

} // namespace Vorna
