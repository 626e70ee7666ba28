/*
 * Measures script and GUI frames by playing a compiled script to its end, in batch mode or on a
 * virtual desktop with OpenGL. The home or desktop is declared before the game, so it outlives it.
 */
#include "Benchmarks/PlayedFigure.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

namespace Vorna {

Figure MeasureScripts()
{
    const PrivateHome home;
    TestGame game(home);
    if (!AddScriptedObject(game, "Spinners"))
        return std::nullopt;

    return PlayForFigure(game, {"-batchmode"});
}

Figure MeasureProfiledScripts()
{
    // The plain game has ended before the profiled one starts, so the two do not compete for the
    // processor.
    const Figure plain = MeasureScripts();
    const PrivateHome home;
    TestGame game(home);
    if (!plain || !AddScriptedObject(game, "ProfiledSpinners", "Spinners"))
        return std::nullopt;
    const Figure profiled = PlayForFigure(game, {"-batchmode"});
    if (!profiled)
        return std::nullopt;
    // A ratio, not a time: 12 ms over 10 ms gives 1.2.
    return *profiled / *plain;
}

Figure MeasureGUI()
{
    const PrivateHome home;
    TestGame game(home);
    if (!AddScriptedObject(game, "Panels"))
        return std::nullopt;
    return PlayForFigure(game, {"-batchmode"});
}

Figure MeasureGUIDrawing()
{
    const VirtualDesktop desktop;
    TestGame game(desktop);
    if (!AddScriptedObject(game, "Panels"))
        return std::nullopt;
    return PlayForFigure(game, {"-force-opengl"});
}

} // namespace Vorna
