#include "Benchmarks/PlayedFigure.h"

#include <charconv>
#include <cstdio>

namespace Vorna {
namespace {

constexpr std::string_view kFigureLabel = "ms/frame: ";

/// The number after the label in the player's output.
Figure ReadFigure(std::string_view output)
{
    const size_t label = output.find(kFigureLabel);
    if (label == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = output.substr(label + kFigureLabel.size());
    double figure = 0;
    if (std::from_chars(rest.data(), rest.data() + rest.size(), figure).ec != std::errc())
        return std::nullopt;
    return figure;
}

} // namespace

Figure PlayForFigure(TestGame& game, const std::vector<std::string>& options)
{
    GameProcess player = game.Start(options);
    const int exitCode = player.Wait();
    // The script's line goes to the log or to the output, as the player decides.
    const std::string said = player.GetLog() + player.GetOutput();
    const Figure figure = ReadFigure(said);
    if (exitCode != 0 || !figure)
        std::fprintf(stderr, "The player ended with %d, and said:\n%s", exitCode, said.c_str());
    return exitCode == 0 ? figure : std::nullopt;
}

} // namespace Vorna
