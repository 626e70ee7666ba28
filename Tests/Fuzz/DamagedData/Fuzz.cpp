#include "Tests/Fuzz/DamagedData/DamagedGame.h"
#include "Tests/Support/Desktop/VirtualDesktop.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Vorna {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kVariations = 1000;
constexpr int32_t kMostWorkers = 64;

fs::path gIntactGame;
std::string gFindingPrefix;
std::chrono::seconds gTimeLimit{0}; ///< None when 0.
uint32_t gWorkers = 1;
uint32_t gWorker = 0; ///< This process plays the variations whose number leaves this remainder.

TEST(DamagedData, EveryVariationPlaysOrStopsClearly)
{
    ASSERT_TRUE(fs::exists(gIntactGame / "Game")) << "usage: fuzz-damaged-data [-artifact_prefix=PREFIX] GAME_FOLDER";
    const PrivateHome home;
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t variation = gWorker; variation < kVariations; variation += gWorkers) {
        if (gTimeLimit.count() != 0 && std::chrono::steady_clock::now() - start > gTimeLimit) {
            std::cerr << ("The time is up at variation " + std::to_string(variation) + " of " +
                          std::to_string(kVariations) + '\n')
                      << std::flush;
            break;
        }
        const TemporaryFolder folder;
        const fs::path copy = folder / "game";
        const DataDamage damage = PlanDamage(gIntactGame, variation);
        // One write a line, so that the lines of several workers do not run into each other.
        std::cerr << ("Variation " + std::to_string(variation) + ": " + damage.Describe() + '\n') << std::flush;
        CopyDamaged(gIntactGame, copy, damage, variation);
        ExpectPlaysOrStopsClearly(copy, damage);
        if (HasFailure()) {
            const fs::path finding = gFindingPrefix + "variation-" + std::to_string(variation);
            fs::remove_all(finding);
            fs::copy(copy, finding, fs::copy_options::recursive);
            FAIL() << "Variation " << variation << " is kept in " << finding.string();
        }
    }
}

/// Shares the variations among the workers, one process each, and passes when every worker passes.
int RunWorkers()
{
    std::vector<pid_t> workers;
    for (uint32_t worker = 0; worker < gWorkers; ++worker) {
        const pid_t id = fork();
        if (id == 0) {
            gWorker = worker;
            std::_Exit(RUN_ALL_TESTS());
        }
        if (id < 0) {
            std::perror("fuzz-damaged-data: fork");
            break;
        }
        workers.push_back(id);
    }
    bool passed = workers.size() == gWorkers;
    for (const pid_t id : workers) {
        int status = 0;
        passed = waitpid(id, &status, 0) == id && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS && passed;
    }
    return passed ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace
} // namespace Vorna

/// Takes the options of a libFuzzer program, so that it runs the same way: the last folder named is the intact game, a
/// finding is kept under the artifact prefix, no variation starts after the total time, and -workers=N plays the
/// variations in N processes at once. The other options do not apply. All the variations take a few hours in one.
int main(int argumentCount, char** arguments)
{
    testing::InitGoogleTest(&argumentCount, arguments);
    for (int i = 1; i < argumentCount; ++i) {
        const std::string_view argument = arguments[i];
        const std::string_view value = argument.substr(argument.find('=') + 1);
        if (argument.starts_with("-artifact_prefix="))
            Vorna::gFindingPrefix = value;
        else if (argument.starts_with("-max_total_time="))
            Vorna::gTimeLimit = std::chrono::seconds(std::stoll(std::string(value)));
        else if (argument.starts_with("-workers="))
            Vorna::gWorkers = static_cast<uint32_t>(std::clamp(std::stoi(std::string(value)), 1, Vorna::kMostWorkers));
        else if (!argument.starts_with('-'))
            Vorna::gIntactGame = argument;
    }
    return Vorna::gWorkers == 1 ? RUN_ALL_TESTS() : Vorna::RunWorkers();
}
