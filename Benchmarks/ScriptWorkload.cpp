#include "Benchmarks/PlayedFigure.h"

namespace Vorna {

Figure MeasureScripts()
{
    const PrivateHome home;
    TestGame game(home);
    if (!AddScriptedObject(game, "Spinners"))
        return std::nullopt;

    return PlayForFigure(game, {"-batchmode"});
}

} // namespace Vorna
