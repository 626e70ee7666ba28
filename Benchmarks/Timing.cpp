/*
 * Wraps a function in a Google Benchmark, runs it and returns the median that the reporter kept.
 */
#include "Benchmarks/Timing.h"

#include <benchmark/benchmark.h>

namespace Vorna {
namespace {

constexpr int kRunCount = 15;
constexpr double kSecondsPerRun = 0.05;

struct MedianKeeper : benchmark::BenchmarkReporter {
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // With repetitions the library reports the single runs and other aggregates too; the
            // figure stays empty if no median arrives.
            if (run.aggregate_name == "median")
                nanoseconds = run.GetAdjustedRealTime();
        }
    }

    Figure nanoseconds;
};

} // namespace

Figure TimeCall(const std::function<void()>& call)
{
    const auto repeat = [&](benchmark::State& state) {
        while (state.KeepRunning())
            call();
    };
    benchmark::RegisterBenchmark("call", repeat)->Repetitions(kRunCount)->MinTime(kSecondsPerRun);

    MedianKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter, "call");
    // The benchmark holds a reference to the caller's function, and the next TimeCall registers
    // the same name, so it has to go before returning.
    benchmark::ClearRegisteredBenchmarks();
    return reporter.nanoseconds;
}

} // namespace Vorna
