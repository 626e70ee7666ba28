#include "Benchmarks/Grid.h"
#include "Benchmarks/PlayedFigure.h"
#include "BuiltinResources/BuiltinResources.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

// Loading a level, and starting the player. The load is timed by the player's own script; the start is timed from
// outside, from before the process is made until it has been reaped, and its peak resident memory is what the kernel
// kept for it.

namespace Vorna {
namespace {

constexpr std::string_view kMillisecondsLabel = "ms: ";
constexpr std::string_view kMegabytesLabel = "MB: ";

struct Run {
    double milliseconds;
    double megabytes;
};

/// A game of one script that quits in its first frame, played once in batch mode. The player is started from a copy
/// of this process, so that the peak memory of its reaped children is the player's alone, not that of the compiler
/// or of an earlier workload.
std::optional<Run> PlayQuittingGame()
{
    const PrivateHome home;
    TestGame game(home);
    if (!AddScriptedObject(game, "Quitter"))
        return std::nullopt;
    game.Install();

    ChildProcess timer([&] {
        const auto start = std::chrono::steady_clock::now();
        GameProcess player = game.Start({"-batchmode"});
        const int exitCode = player.Wait();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        if (exitCode != 0)
            std::printf("The player ended with %d, and said:\n%s", exitCode,
                        (player.GetLog() + player.GetOutput()).c_str());
        else
            std::printf("%s%f\n%s%f\n", kMillisecondsLabel.data(), elapsed.count(), kMegabytesLabel.data(),
                        usage.ru_maxrss / 1024.0);
    });
    const int exitCode = timer.Wait();
    const std::string& said = timer.GetOutput();
    const Figure milliseconds = ReadFigure(said, kMillisecondsLabel);
    const Figure megabytes = ReadFigure(said, kMegabytesLabel);
    if (exitCode != 0 || !milliseconds || !megabytes) {
        std::fprintf(stderr, "%s", said.c_str());
        return std::nullopt;
    }
    return Run{*milliseconds, *megabytes};
}

} // namespace

Figure MeasureLoading()
{
    const PrivateHome home;
    TestGame game(home);
    if (!AddScriptedObject(game, "Loader"))
        return std::nullopt;
    AddGrid(game, game.data.AddLevel("Grid"), kCrowd);
    NameBuiltinShaders(game.data);
    return PlayForFigure(game, {"-batchmode"}, "ms/load: ");
}

Figure MeasureStarting()
{
    // Starting a process varies from run to run more than a frame does.
    constexpr size_t kRuns = 5;
    std::array<double, kRuns> times{};
    for (double& time : times) {
        const std::optional<Run> run = PlayQuittingGame();
        if (!run)
            return std::nullopt;
        time = run->milliseconds;
    }
    std::ranges::nth_element(times, times.begin() + kRuns / 2);
    return times[kRuns / 2];
}

Figure MeasureMemory()
{
    const std::optional<Run> run = PlayQuittingGame();
    return run ? Figure(run->megabytes) : std::nullopt;
}

} // namespace Vorna
