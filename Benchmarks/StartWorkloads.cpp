#include "Benchmarks/Grid.h"
#include "Benchmarks/PlayedFigure.h"
#include "BuiltinResources/BuiltinResources.h"
#include "Samples/Data/SampleGame.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tools/Packer/GameFolder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

// Loading a level, and starting the player. The load is timed by the player's own script; the start is timed from
// outside, from before the process is made until it has been reaped, and its peak resident memory is what the kernel
// kept for it. The sample's first frame is timed from outside too, from before the process is made until its log says
// that the frame has been presented.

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

/// The median of several runs, or empty when one of them fails.
template <size_t kRuns, typename Measure> Figure TakeMedian(Measure measure)
{
    std::array<double, kRuns> times{};
    for (double& time : times) {
        const Figure figure = measure();
        if (!figure)
            return std::nullopt;
        time = *figure;
    }
    std::ranges::nth_element(times, times.begin() + kRuns / 2);
    return times[kRuns / 2];
}

/// False when the scripts do not compile, which the compiler has then explained, or the data cannot be written.
bool InstallSample(const GameFolder& folder)
{
    GameData game;
    const std::optional<GameScripts> scripts = GameScripts::Compile(game, folder.GetData(), Sample::ListScripts());
    if (!scripts)
        return false;
    Sample::AddGame(game, *scripts);
    if (!Sample::WriteGame(game, folder.GetData())) {
        std::fprintf(stderr, "The sample's data could not be written to %s\n", folder.GetData().c_str());
        return false;
    }
    folder.InstallRuntime();
    folder.InstallPlayer();
    return true;
}

/// The seconds from starting the sample to the first frame of its first level, with no preferences left by a start
/// before: they choose the window and the quality that the frame is drawn with.
Figure PlayToFirstFrame(const GameFolder& folder, const std::filesystem::path& preferences)
{
    constexpr std::string_view kPresented = "Presented the first frame of ";
    const std::filesystem::path log = folder.GetData() / "output_log.txt";
    std::filesystem::remove(log);
    std::filesystem::remove_all(preferences);

    const auto start = std::chrono::steady_clock::now();
    GameProcess player({folder.GetExecutable(), "-force-opengl"}, log);
    bool hasEnded = false;
    Eventually(
        [&] { return (hasEnded = !player.IsRunning()) || player.GetLog().find(kPresented) != std::string::npos; });
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (player.GetLog().find(kPresented) == std::string::npos) {
        std::fprintf(stderr, "The sample %s without presenting a frame, and said:\n%s%s",
                     hasEnded ? "ended" : "went on", player.GetLog().c_str(), player.GetOutput().c_str());
        return std::nullopt;
    }
    return elapsed.count();
}

} // namespace

Figure MeasureFirstFrame()
{
    // As on a machine that has never run the game: the driver builds every shader that the frame draws.
    const ScopedEnvironment coldCache("MESA_SHADER_CACHE_DISABLE", "true");
    const VirtualDesktop desktop;
    const GameFolder folder{desktop.GetFolder() / "game"};
    if (!InstallSample(folder))
        return std::nullopt;
    constexpr size_t kRuns = 5;
    return TakeMedian<kRuns>([&] { return PlayToFirstFrame(folder, desktop.GetConfigFolder()); });
}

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
    return TakeMedian<kRuns>([] {
        const std::optional<Run> run = PlayQuittingGame();
        return run ? Figure(run->milliseconds) : std::nullopt;
    });
}

Figure MeasureMemory()
{
    const std::optional<Run> run = PlayQuittingGame();
    return run ? Figure(run->megabytes) : std::nullopt;
}

} // namespace Vorna
